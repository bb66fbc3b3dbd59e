#pragma once

#include <gtkmm/box.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>
#include <ui/icon_button.h>

#include <optional>
#include <string>

#include "components/view_slot.h"
#include "data/supply/stock_item.h"
#include "data/supply/supply_summary.h"

namespace fw {
class Router;
}

namespace app::supply {

// What waits on the user across purchasing and stock ("/supply/dashboard"): one tile per
// counter the server reports and the user may act on, then the items below their
// threshold. The refresh button, a pull on the list and F5 reload both; the counters
// shown stay while a new summary loads, and the low-stock card has its own spinner and
// its own error view.
// Widget names: supply-dashboard, supply-dashboard-bar, supply-dashboard-refresh,
// supply-dashboard-list, supply-dash-banner, supply-dash-grid, supply-kpi-<key>,
// supply-dash-no-counters, supply-low-stock, supply-low-stock-chip, supply-low-stock-rows,
// supply-alert-<index>, supply-low-stock-empty, supply-low-stock-loading, supply-error.
class SupplyDashboardScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  SupplyDashboardScreen(fw::ProviderContainer& container, fw::Router& router);

  // Drops both loads, so that they load again.
  void reload();

 private:
  void build();
  Gtk::Widget& countersPart(const std::optional<SupplySummary>& summary, const std::string& language, int width);
  Gtk::Widget& lowStockCard(const std::string& language);
  Gtk::Widget& alertRow(const StockAlert& alert, std::size_t index, const std::string& language, bool mayOpenRequests);
  void onAllocated(Gtk::Allocation& allocation);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  fw::ui::AppBar bar_;
  fw::ui::IconButton refresh_;
  ViewSlot body_;
  std::optional<SupplySummary> shown_;  // the last summary shown, kept while a new one loads
  int gridWidth_ = -1;
  fw::WidgetRef ref_;
};

}  // namespace app::supply
