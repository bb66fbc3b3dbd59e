/*
 * Starts the record and log sheets from plain callers that are not coroutines. Each opener spawns
 * the sheet's task and returns without handing back a result, so a caller cannot tell from it how
 * the sheet ended.
 */
#include "features/crm/crm_record_sheets.h"

#include <async/spawn.h>

#include "features/crm/client_record_sheet.h"
#include "features/crm/crm_log_sheet.h"
#include "features/crm/deal_record_sheet.h"
#include "features/crm/lead_record_sheet.h"

namespace app {

namespace {

// Drops the activity the log sheet yields, so a logged entry and a sheet closed without one end
// alike for the spawned task.
fw::Task<void> loggedOrClosed(fw::Task<std::optional<CrmActivity>> logging) { co_await std::move(logging); }

}  // namespace

void openCrmClientRecord(Gtk::Widget& context, fw::ProviderContainer& container, const CrmClient& client) {
  fw::spawn(showCrmClientRecordSheet(context, container, client), "crm client record: ");
}

void openCrmLeadRecord(Gtk::Widget& context, fw::ProviderContainer& container, const CrmLead& lead,
                       const std::string& knownName) {
  CrmLead opening = lead;
  // Only an empty name is filled in; a lead that has one keeps it whatever `knownName` says. The
  // change is made on a copy, so the caller's lead stays as it was.
  if (opening.name.empty()) opening.name = knownName;
  fw::spawn(showCrmLeadRecordSheet(context, container, std::move(opening)), "crm lead record: ");
}

void openCrmDealRecord(Gtk::Widget& context, fw::ProviderContainer& container, const CrmDeal& deal) {
  fw::spawn(showCrmDealRecordSheet(context, container, deal), "crm deal sheet: ");
}

void openCrmLogSheet(Gtk::Widget& context, fw::ProviderContainer& container, const CrmClient& client,
                     const std::string& kind, std::optional<std::string> contactPhone,
                     std::optional<std::string> leadId) {
  // The sheet refreshes the lists itself once it has logged.
  fw::spawn(
      loggedOrClosed(showCrmLogSheet(context, container, client, kind, std::move(contactPhone), std::move(leadId))),
      "crm log sheet: ");
}

}  // namespace app
