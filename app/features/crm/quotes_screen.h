#pragma once

#include <async/lifetime.h>
#include <async/task.h>

#include <optional>
#include <string>
#include <vector>

#include "components/fleet_field.h"
#include "components/fleet_form_rules.h"
#include "data/crm/crm_client.h"
#include "features/crm/crm_list_screen.h"
#include "json/json.h"

namespace fw {
class Router;
}

namespace app {

// The screen of "/more/quotes": the organisation's quotes one status at a time or all,
// filtered by the server (each status its own list, shown at once when held), in the
// server's order. Managers write a new quote from it. Without CRM access, or on a 403,
// the locked view. Widget names: crm-quotes-screen, crm-quotes-bar, crm-quotes-refresh,
// crm-quote-filter-all, crm-quote-filter-<status>, crm-quotes-list, crm-quotes-intro,
// crm-quote-<id> around each quote's row, crm-add-quote.
class QuotesScreen : public CrmListScreen {
 public:
  // The statuses of the chips after "All", in their order.
  static constexpr const char* kChipStatuses[] = {"expired", "rejected", "accepted", "sent", "draft"};

  // The container and the router must outlive the screen.
  QuotesScreen(fw::ProviderContainer& container, fw::Router& router);

  const std::optional<std::string>& filter() const { return filter_; }
  void setFilter(std::optional<std::string> status);

 private:
  void buildContent(const std::string& language) override;
  void buildChips(const std::string& language);
  void buildList(const std::string& language);
  void refresh() override;
  void add() override;
  static fw::Task<void> newQuote(QuotesScreen* self, std::optional<std::string> orgId, fw::LifetimeToken alive);

  std::optional<std::string> filter_;
  std::optional<std::string> orgId_;
};

}  // namespace app
