#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>
#include <ui/icon_button.h>
#include <ui/progress_line.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "components/alerts_bell_action.h"
#include "components/fleet_availability_card.h"
#include "components/plan_stat_tile.h"
#include "components/view_slot.h"
#include "data/concrete/domain/concrete_plan.h"
#include "data/concrete/domain/plan_keys.h"
#include "data/concrete/service/concrete_providers.h"

namespace fw {
class Router;
}

namespace app {

// The folder of the fonts that the printed day is set in: the bundle's.
extern const fw::Provider<std::string> planPrintFontDirProvider;

// The share of the requested volume that is delivered, clamped to 0..1; 0 when nothing
// (or less) is requested.
double planProgress(const PlanAggregates& aggregates);

// A trip chip: "#", the trip number, the truck's plate (else its name, else "—") and the
// planned volume in `language`.
std::string planTripChipText(const ConcreteTrip& trip, std::string_view language);

// One order of the plan day with its trips; a click opens the order's screen. Widget
// names: plan-order-<id> (the card), plan-order-status, plan-order-number,
// plan-order-customer, plan-order-requester, plan-order-line, plan-order-progress,
// plan-order-totals, plan-order-trips with one plan-trip-chip each; the order's
// pending-concreteOrders-<id> badge.
class PlanOrderCard : public Gtk::Button {
 public:
  // The container must outlive the card.
  PlanOrderCard(fw::ProviderContainer& container, const ConcreteOrder& order, const std::vector<ConcreteTrip>& trips,
                const std::string& language);
};

// The dispatcher's day at "/more/plan": the date bar, the status chips, the day's
// totals, the fleet's availability, the day's counts and one card per order; the bell,
// the catalogue, the printed day and a refresh in the bar; "Add order" for those who may
// request. The shown day and filter live with the screen; each day and filter is a plan
// day value of its own, kept after the screen goes. Widget names: plan-screen, plan-bar,
// plan-catalogue, plan-print, plan-refresh, plan-date-bar, plan-day-back, plan-day-pick,
// plan-day-text, plan-day-forward, plan-day-today, plan-pull, plan-board, plan-chip-<status|all>,
// plan-strip, plan-stat-trucks, plan-stat-orders, plan-stat-pump, plan-orders,
// plan-add-order; the date picker plan-day-dialog.
class ConcretePlanScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  ConcretePlanScreen(fw::ProviderContainer& container, fw::Router& router);
  ~ConcretePlanScreen() override;

  const std::string& date() const { return date_; }
  const std::string& status() const { return status_; }
  PlanDayRequest request() const;
  // One calendar day back or forward; nothing when the shown day does not parse.
  void stepDay(int days);
  void showToday();
  void showDay(std::string day);
  void showStatus(std::string status);
  void openCatalogue();
  void openOrderSheet();

  static fw::Task<void> pickDay(ConcretePlanScreen* self);
  static fw::Task<void> print(ConcretePlanScreen* self);
  // The pull on the board: refreshes the shown day and waits for its new value.
  static fw::Task<void> pullRefresh(ConcretePlanScreen* self);

 private:
  void build();
  void buildChips(const std::string& language);
  void fillBoard(const PlanDay& day, const std::string& language);
  void refresh();
  void say(const std::string& text);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::string date_;
  std::string status_;
  std::optional<std::string> orgId_;
  std::optional<PlanDay> shown_;  // the value of the shown request, which the print button follows
  // The last value of every request shown: a day recomputed from scratch (a revision
  // moved, a refresh) keeps its board until the new value comes.
  std::unordered_map<PlanDayRequest, PlanDay> seen_;
  AlertsBellAction bell_;
  fw::ui::IconButton catalogue_;
  fw::ui::IconButton print_;
  fw::ui::IconButton refresh_;
  fw::ui::AppBar* bar_ = nullptr;
  ViewSlot body_;
  Gtk::Box dateBar_{Gtk::ORIENTATION_HORIZONTAL, 4};
  fw::ui::IconButton back_;
  Gtk::Button pick_;
  Gtk::Label dayText_;
  fw::ui::IconButton forward_;
  fw::ui::ActionButton today_;
  fw::ui::ProgressLine pull_;
  bool pulling_ = false;
  ViewSlot content_;
  // The board is kept across builds, so that the fleet card keeps its state and timer.
  Gtk::ScrolledWindow board_;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 12};
  Gtk::ScrolledWindow chipScroller_;
  Gtk::Box chips_{Gtk::ORIENTATION_HORIZONTAL, 8};
  PlanAggregateStrip strip_;
  FleetAvailabilityCard fleet_;
  Gtk::Box tiles_{Gtk::ORIENTATION_HORIZONTAL, 8};
  PlanStatTile trucks_;
  PlanStatTile orders_;
  PlanStatTile pumps_;
  ViewSlot list_;
  Gtk::Overlay overlay_;
  fw::ui::ActionButton add_;
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

}  // namespace app
