#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/overlay.h>
#include <gtkmm/popover.h>
#include <gtkmm/scrolledwindow.h>
#include <router/router.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/icon_button.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/concrete/domain/concrete_plan.h"

namespace app {

// The order statuses that wait for the planner's decision.
bool waitsForApproval(std::string_view status);

// The entries of the order menu as values ("history", "edit", "duplicate", "cancel"), in
// order, for an order and the user's planning rights.
std::vector<std::string> orderMenuValues(const ConcreteOrder& order, bool canManage, bool canSchedule);

// The appointment of an order: a start that parses as the language's day and time on the
// organisation's clock ("03/01/2027 10:00", one left-to-right piece in Arabic); else the
// day alone; else "—".
std::string appointmentText(const std::optional<std::string>& start, const std::optional<std::string>& date,
                            std::string_view zone, std::string_view language);

// The page of one concrete order at "/more/plan/<id>": the order and its totals, the
// approval when it waits for a decision, its menu (history, edit, duplicate, cancel), one
// DeliveryCard per trip and "Add delivery". Every write refreshes the order and the plan
// days and says "Saved." or what went wrong. Widget names: order-screen, order-bar,
// order-refresh, order-menu (entries order-menu-<value>), order-body, plan-approve,
// plan-waiting-approval, order-status, order-number, order-customer, order-summary,
// order-requester, order-appointment, order-requested-also, order-site, order-pump,
// order-instructions, order-deliveries-title, plan-add-delivery.
class ConcreteOrderScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  ConcreteOrderScreen(fw::ProviderContainer& container, fw::Router& router, std::string orderId);

  const std::string& orderId() const { return orderId_; }
  // What the order menu and a trip's menu would do with a chosen value.
  void onOrderAction(const std::string& value);
  void onTripAction(const ConcreteTrip& trip, const std::string& value);

 private:
  void build();
  Gtk::Widget& body(const PlanOrderDetail& detail, const std::string& language);
  Gtk::Widget& orderCard(const ConcreteOrder& order, const std::string& language);
  void buildMenu(const ConcreteOrder& order, const std::string& language);
  void refresh();
  void say(const std::string& text);
  void sayKey(const char* key);

  // Awaits the write; then refreshes the order and the days and says `savedKey`, or says
  // what went wrong.
  static fw::Task<void> run(ConcreteOrderScreen* self, fw::LifetimeToken alive, std::function<fw::Task<void>()> write,
                            const char* savedKey = "planSaved");
  static fw::Task<void> decide(ConcreteOrderScreen* self, fw::LifetimeToken alive, ConcreteOrder order);
  static fw::Task<void> orderAction(ConcreteOrderScreen* self, fw::LifetimeToken alive, ConcreteOrder order,
                                    std::string value);
  static fw::Task<void> tripAction(ConcreteOrderScreen* self, fw::LifetimeToken alive, ConcreteTrip trip,
                                   std::string value);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::string orderId_;
  std::optional<PlanOrderDetail> shown_;  // the last value, which the menu and the button follow
  fw::ui::IconButton refresh_;
  Gtk::MenuButton menu_;
  Gtk::Popover menuPopover_;
  Gtk::Box menuEntries_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Overlay overlay_;
  Gtk::Box slot_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::ScrolledWindow* body_ = nullptr;  // the scrolling body while it is in `slot_`
  double scrolled_ = 0;                   // where the last body was scrolled to
  fw::ui::ActionButton add_;
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

}  // namespace app
