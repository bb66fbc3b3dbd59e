#pragma once

#include <async/lifetime.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>
#include <ui/icon_button.h>

#include <optional>
#include <string>

#include "data/production/customer_history.h"
#include "data/production/plant_customers.h"

namespace fw {
class Router;
namespace ui {
class ListRow;
}
}  // namespace fw

namespace app {

// The month shown first: the current month of the computer's clock.
HistoryMonth currentHistoryMonth();

// One customer's truck trips of a month: the customer's name as title, the phone and tax
// number with a call button when there is a phone, the month row (no limit either way),
// then the month's total "{n} BL · {m} m³" and one card a trip, latest first. Only a card
// with a delivery-note number opens the trip's delivery note.
// Widget names: customer-history, customer-history-bar, customer-history-identity,
// customer-history-call, customer-history-previous, customer-history-month,
// customer-history-next, customer-history-loading, load-failed, customer-history-empty,
// customer-history-list, customer-history-total, history-note-<index> (from 0 in the
// list's order).
class CustomerHistoryScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  CustomerHistoryScreen(fw::ProviderContainer& container, fw::Router& router, PlantCustomer customer,
                        HistoryMonth month = currentHistoryMonth());

  const HistoryMonth& month() const { return month_; }

 private:
  void build();
  void showMonth(HistoryMonth month);
  fw::ui::ListRow* card(const HistoryNote& note, std::size_t index);
  void call();

  fw::ProviderContainer& container_;
  fw::Router& router_;
  PlantCustomer customer_;
  HistoryMonth month_;
  fw::ui::AppBar bar_;
  Gtk::Box identity_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label identityText_;
  fw::ui::IconButton call_;
  Gtk::Box monthRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::IconButton previous_;
  Gtk::Label monthLabel_;
  fw::ui::IconButton next_;
  Gtk::Box slot_{Gtk::ORIENTATION_VERTICAL, 0};
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

}  // namespace app
