#pragma once

#include <optional>
#include <vector>

#include "data/crm/crm_activity.h"
#include "data/crm/crm_change.h"
#include "data/crm/crm_client.h"
#include "data/crm/crm_deal.h"
#include "data/crm/crm_deal_line.h"
#include "data/crm/crm_lead.h"
#include "data/crm/crm_person.h"
#include "data/crm/crm_quote.h"

namespace app {

// A lead with its log, deals and contact persons.
struct CrmLeadRecord {
  CrmLead lead;
  std::vector<CrmActivity> log;
  std::vector<CrmDeal> deals;
  std::vector<CrmPerson> contacts;
};

// A client with its log and change journal. `online` is false for a record composed from
// the offline store, which keeps no journal.
struct CrmClientRecord {
  CrmClient client;
  std::vector<CrmActivity> log;
  std::vector<CrmChange> changes;
  bool online = true;
};

// A deal with its account, log, quotes, contacts and lines.
struct CrmDealRecord {
  CrmDeal deal;
  std::optional<CrmClient> client;
  std::optional<CrmLead> lead;
  std::vector<CrmActivity> log;
  std::vector<CrmQuote> quotes;
  std::vector<CrmPerson> contacts;
  std::vector<CrmDealLine> lines;
  double linesVolume = 0;
  double linesTotal = 0;

  // The server's total of the lines is at least one unit away from the deal's expected
  // amount, for a deal with lines and an amount above 0.
  bool sheetDisagrees() const {
    const double expected = deal.expectedAmount.value_or(0.0);
    const double gap = linesTotal - expected;
    return !lines.empty() && expected > 0 && (gap < 0 ? -gap : gap) >= 1.0;
  }
};

// A lead turned into a client.
struct CrmConversion {
  CrmLead lead;
  CrmClient client;
};

}  // namespace app
