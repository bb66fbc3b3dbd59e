#include "features/crm/crm_record_sheets.h"

#include "features/crm/crm_placeholder_sheet.h"

namespace app {

void openCrmClientRecord(Gtk::Widget& context, fw::ProviderContainer& container, const CrmClient& client) {
  showCrmPlaceholderSheet(context, container, client.name, "crmComingSoonRecord");
}

void openCrmLeadRecord(Gtk::Widget& context, fw::ProviderContainer& container, const CrmLead& lead,
                       const std::string& knownName) {
  std::string name = lead.companyName && !lead.companyName->empty() ? *lead.companyName : lead.name;
  if (name.empty()) name = knownName;
  showCrmPlaceholderSheet(context, container, name, "crmComingSoonRecord");
}

void openCrmDealRecord(Gtk::Widget& context, fw::ProviderContainer& container, const CrmDeal& deal) {
  showCrmPlaceholderSheet(context, container, deal.title, "crmComingSoonRecord");
}

void openCrmLogSheet(Gtk::Widget& context, fw::ProviderContainer& container, const CrmClient& client,
                     const std::string& kind, std::optional<std::string> contactPhone,
                     std::optional<std::string> leadId) {
  (void)kind;
  (void)contactPhone;
  (void)leadId;
  showCrmPlaceholderSheet(context, container, client.name, "crmComingSoonLog");
}

}  // namespace app
