#pragma once

#include <async/lifetime.h>
#include <async/task.h>

#include <optional>
#include <string>

#include "components/fleet_form_rules.h"
#include "data/crm/crm_lead.h"
#include "features/crm/crm_list_screen.h"
#include "json/json.h"

namespace fw {
class Router;
}

namespace app {

// The screen of "/more/leads": the prospects' work queue, searched as typed (each trimmed
// text its own list) and narrowed to one status; managers add leads from it, also while
// the server cannot be reached (the new lead then reads as pending until it is sent).
// Without CRM access, or on a 403, the locked view. Widget names: crm-leads-screen,
// crm-leads-bar, crm-leads-refresh, crm-lead-search, crm-lead-filter-all,
// crm-lead-filter-<status>, crm-leads-list, crm-leads-intro, crm-lead-<id> around each
// crm-lead-card-<id>, crm-add-lead.
class LeadsScreen : public CrmListScreen {
 public:
  // The container and the router must outlive the screen.
  LeadsScreen(fw::ProviderContainer& container, fw::Router& router);

  const std::optional<std::string>& statusFilter() const { return status_; }
  void setStatusFilter(std::optional<std::string> status);

  // The body of the new-lead request from the form's values: the keys with a value, in
  // the form's order.
  static fw::Json leadBody(const FleetFormResult& values);

 private:
  void buildContent(const std::string& language) override;
  void buildChips(const std::string& language);
  void buildList(const std::string& language);
  void refresh() override;
  void add() override;
  static fw::Task<void> addFlow(LeadsScreen* self, fw::LifetimeToken alive);

  std::optional<std::string> status_;
  std::optional<std::string> orgId_;
  std::string query_;
};

}  // namespace app
