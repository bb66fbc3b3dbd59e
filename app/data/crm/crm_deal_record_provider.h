#pragma once

#include <state/family.h>
#include <state/future_provider.h>

#include <string>

#include "data/crm/crm_records.h"

namespace app {

// What a user without CRM access gets for any deal id: a bare deal (empty id and title,
// "prospect", "new_business", version 0), no account and empty lists.
const CrmDealRecord& emptyCrmDealRecord();

// One deal's record by its id. Without CRM access the empty record, with nothing sent.
// Reloads on each local revision of "crmActivities"; each record is kept once loaded, for
// the life of the container, until it is invalidated.
extern const fw::FutureProviderFamily<CrmDealRecord, std::string> crmDealRecordProvider;

// One quote with its lines by its id. Without CRM access a placeholder (empty id and
// number, "draft", no lines, the lines not loaded), with nothing sent. Quotes live only on
// the server: no local revision is followed; kept until invalidated.
extern const fw::FutureProviderFamily<CrmQuote, std::string> crmQuoteProvider;

}  // namespace app
