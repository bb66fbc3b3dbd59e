#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/overlay.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>

#include <optional>
#include <string>
#include <vector>

#include "data/fleet/driver.h"

namespace fw {
class Router;
}

namespace fw::ui {
class AppBar;
}

namespace app {

// The organisation's drivers at "/more/drivers": a search over name and id (trimmed,
// lower-cased), an add button with "drivers.create" (enabled only with an organisation),
// and one card per driver with his account e-mail and vehicles, an edit button with
// "drivers.update", a delete button with "drivers.delete" or else a read-only mark. A
// press on a card opens his file with "drivers.read". Adds and edits run in the driver
// dialog; a delete is asked first. Each outcome shows in the snack bar.
// Widget names: drivers-screen, drivers-bar, drivers-search, drivers-add, drivers-list,
// driver-<id> (with driver-<id>-title, -subtitle, -edit, -delete, -readonly).
class DriversScreen : public Gtk::Box {
 public:
  static constexpr int kMaxWidth = 680;

  // The container and the router must outlive the screen.
  DriversScreen(fw::ProviderContainer& container, fw::Router& router);
  ~DriversScreen() override;

  // The query as applied: trimmed and lower-cased.
  const std::string& query() const { return query_; }

  // The drivers whose lower-cased name or id holds `query`, in their order.
  static std::vector<Driver> matching(const std::vector<Driver>& drivers, const std::string& query);

 private:
  void build();
  Gtk::Widget& cardOf(const Driver& driver, bool canUpdate, bool canDelete, bool canRead);
  void display(Gtk::Widget& content);
  void openDialog(std::optional<Driver> driver);
  void askToDelete(const Driver& driver);
  static fw::Task<void> dialogFlow(DriversScreen* self, fw::LifetimeToken alive, std::string orgId,
                                   std::optional<Driver> driver);
  static fw::Task<void> deleteFlow(DriversScreen* self, fw::LifetimeToken alive, Driver driver);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  Gtk::Entry search_;  // before the bar, which holds it
  fw::ui::AppBar& bar_;
  Gtk::Overlay overlay_;
  Gtk::Box slot_{Gtk::ORIENTATION_VERTICAL, 0};
  fw::ui::ActionButton add_;
  std::string query_;
  std::optional<std::string> orgId_;
  std::string language_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
