#pragma once

#include <async/broadcast.h>
#include <async/lifetime.h>
#include <async/task.h>
#include <glibmm/datetime.h>
#include <gtkmm/box.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <router/router.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "data/production/production_board_rules.h"
#include "data/production/production_data.h"

namespace app {

class OrderProgressBar;

// The plant's day board: for the chosen day (now at first) the day's figures, the
// materials that matter, the quality banner, the orders with their progress, the pump
// bookings, every truck trip and the issued delivery notes, with the actions that move
// the day on (step a trip, divert it, split an order, approve it, issue a quick delivery
// note, plan or request an order). One action runs at a time behind the busy flag, which
// disables every action control and skips the 30 s reload; each action reloads the day
// that is chosen when it ends. Narrow below 600 pixels, wide from 600: the day navigation
// moves from a band under the app bar into it, "More figures" starts open and the menu
// gives way to the quality and ranking buttons. Inside an EmbeddedSection the bar has no
// title and no back button.
//
// Widget names: production-board, prod-bar (its title prod-bar-title, back prod-bar-back),
// prod-open-talk, prod-open-stats, prod-more-actions (entries prod-more-quality,
// prod-more-rendement), qc-open-quality, rep-open-driver-performance, prod-day-band,
// prod-day-nav, prod-day-prev, prod-day (button prod-day-button), prod-day-next,
// prod-new-order, prod-loading, load-failed, prod-list, prod-refreshing, kpi-<label key>,
// prod-more-figures, prod-averages, prod-material-<id>, prod-orders-heading, prod-nothing,
// prod-order-<id>, prod-order-customer, prod-order-title, prod-order-line,
// prod-awaiting-<id>, prod-approve-<id>, prod-bar-<id>, prod-order-volume,
// prod-split-<id>, prod-quick-bl-<id>, prod-trucks-heading, prod-issued-heading,
// prod-issued-<trip id>; the split dialog prod-split-dialog with prod-split-capacity,
// prod-split-first, prod-split-cadence, prod-split-preview, prod-split-cancel and
// prod-split-generate; the over-allocation dialog div-over (buttons no and yes).
class ProductionBoardScreen : public Gtk::Box {
 public:
  static constexpr int kWideFrom = 600;
  static constexpr std::chrono::milliseconds kReloadEvery{30'000};

  // The container and the router must outlive the screen.
  ProductionBoardScreen(fw::ProviderContainer& container, fw::Router& router);
  ~ProductionBoardScreen() override;

  // The chosen day and its text "yyyy-MM-dd", the key of the day's providers.
  const Glib::DateTime& chosen() const { return chosen_; }
  const std::string& date() const { return date_; }
  bool busy() const { return busy_; }
  bool wide() const { return wide_; }
  bool embedded() const { return embedded_; }

  // The day navigation, the date picker and the calendar strip.
  void choose(Glib::DateTime day);
  void previousDay();
  void nextDay();
  // Pull-to-refresh: reloads the pump bookings and the day; the indicator spins until
  // the new day has arrived or failed.
  void pullToRefresh();

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override;
  void on_hierarchy_changed(Gtk::Widget* previousTopLevel) override;

 private:
  void build();
  void buildBar(const std::string& language, const BoardGates& gates);
  Gtk::Widget& dayNavigation(const std::string& language);
  void buildBoard(const ProductionDay& day, const std::string& language, const BoardGates& gates);
  Gtk::Widget& orderCard(const BoardOrder& order, const ProductionDay& day, const std::string& language,
                         const BoardGates& gates);
  Gtk::Widget& issuedRow(const BoardTrip& trip, const std::string& zone, const std::string& language);
  Gtk::Widget& materialCard(const BoardMaterial& material, const std::string& language);
  Gtk::Widget& kpiTile(const std::string& labelKey, const std::string& value, const char* colour = nullptr);
  OrderProgressBar& progressBar(const BoardOrder& order, const ProductionDay& day);
  void detachProgressBars();
  void setBusy(bool busy);
  void reloadDay(const std::string& day);
  void say(const std::string& text);
  void armTick();
  void tick();
  void openNote(const std::string& tripId);
  void relayout();

  // The actions (production_board_actions.cc).
  static fw::Task<void> runAction(ProductionBoardScreen* self, fw::LifetimeToken alive,
                                  std::function<fw::Task<void>()> action);
  void approveOrder(const BoardOrder& order);
  static fw::Task<void> divertTrip(ProductionBoardScreen* self, fw::LifetimeToken alive, BoardTrip trip,
                                   ProductionDay day);
  static fw::Task<void> splitOrder(ProductionBoardScreen* self, fw::LifetimeToken alive, BoardOrder order,
                                   std::string zone);
  static fw::Task<void> quickBl(ProductionBoardScreen* self, fw::LifetimeToken alive, BoardOrder order,
                                bool canOperate);
  static fw::Task<void> newOrder(ProductionBoardScreen* self, fw::LifetimeToken alive);
  static fw::Task<void> awaitPulled(ProductionBoardScreen* self, fw::LifetimeToken alive, std::string day);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  Glib::DateTime chosen_;
  std::string date_;
  bool busy_ = false;
  bool wide_ = false;
  bool embedded_ = false;
  bool refreshing_ = false;
  std::optional<bool> moreFiguresOpen_;                         // as the user left it; else as the layout says
  std::optional<std::pair<std::string, ProductionDay>> shown_;  // the last day on screen, by its text

  Gtk::Box barSlot_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Box band_{Gtk::ORIENTATION_HORIZONTAL, 0};
  Gtk::Overlay overlay_;
  Gtk::Box bodySlot_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::ScrolledWindow scroller_;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 12};
  fw::ui::ActionButton fab_;
  // Kept across rebuilds by order, so that a bar's motion survives a reload.
  std::map<std::string, std::unique_ptr<OrderProgressBar>> bars_;
  fw::Subscription tick_;
  fw::Subscription relayout_;
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

}  // namespace app
