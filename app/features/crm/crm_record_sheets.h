#pragma once

#include <gtkmm/widget.h>

#include <optional>
#include <string>

#include "data/crm/crm_records.h"

namespace fw {
class ProviderContainer;
}

// The one place where lists open the CRM's record sheets and the log sheet. Records whose
// sheets are not in this version open a sheet that names the record.
namespace app {

void openCrmClientRecord(Gtk::Widget& context, fw::ProviderContainer& container, const CrmClient& client);
// A lead known only by its id is loaded by its sheet; `knownName` is what the list shows
// of it meanwhile.
void openCrmLeadRecord(Gtk::Widget& context, fw::ProviderContainer& container, const CrmLead& lead,
                       const std::string& knownName = {});
void openCrmDealRecord(Gtk::Widget& context, fw::ProviderContainer& container, const CrmDeal& deal);

// The log sheet for a conversation with `client` (and the lead, when on one), preset to
// `kind` and `contactPhone`.
void openCrmLogSheet(Gtk::Widget& context, fw::ProviderContainer& container, const CrmClient& client,
                     const std::string& kind, std::optional<std::string> contactPhone,
                     std::optional<std::string> leadId);

}  // namespace app
