#pragma once

#include <async/broadcast.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/overlay.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>
#include <ui/text_field.h>

#include <sigc++/connection.h>
#include <chrono>
#include <string>

#include "data/production/plant_customers.h"
#include "data/sync/one_shot_timers.h"

namespace fw {
class Router;
namespace ui {
class ListRow;
}
}  // namespace fw

namespace app {

// The plant's customers: a search field whose text is asked 350 ms after the last change,
// the list (spinner, load failure with retry, "No customer found." or one card a customer,
// built as they scroll into view), and "New customer" for users who may add one. A card
// opens the customer's history as a page of its own; a customer without id opens nothing.
// Inside the planning home's EmbeddedSection it has no title bar.
// Widget names: planning-clients, planning-clients-bar, planning-clients-search,
// planning-clients-new, planning-clients-loading, load-failed, planning-clients-none,
// planning-clients-list, client-<id> (client-<id>-avatar, client-<id>-orders).
class PlanningClientsScreen : public Gtk::Box {
 public:
  static constexpr std::chrono::milliseconds kDebounce{350};

  // The container and the router must outlive the screen.
  PlanningClientsScreen(fw::ProviderContainer& container, fw::Router& router, OneShotTimers timers = mainLoopTimers());
  ~PlanningClientsScreen() override;

  fw::ui::TextField& search() { return search_; }
  const std::string& query() const { return query_; }
  // Asks for a new customer and, when one comes back, loads every search again.
  fw::Task<void> create();

 private:
  void build();
  void onTyped();
  void placeBar();
  fw::ui::ListRow* card(const PlantCustomer& customer, const std::string& language);
  void openHistory(const PlantCustomer& customer);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  OneShotTimers timers_;
  std::string query_;
  fw::Subscription debounce_;
  fw::ui::AppBar bar_;
  Gtk::Overlay overlay_;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Box searchRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::TextField search_;
  Gtk::Box slot_{Gtk::ORIENTATION_VERTICAL, 0};
  fw::ui::ActionButton new_;
  fw::WidgetRef ref_;
  sigc::connection placed_[2];
};

}  // namespace app
