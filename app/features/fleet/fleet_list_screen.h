#pragma once

#include <async/broadcast.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>
#include <ui/icon.h>

#include <memory>
#include <optional>
#include <string>

#include "components/alerts_bell_action.h"
#include "components/offline_banner.h"
#include "components/stale_bar.h"
#include "features/fleet/fleet_list_body.h"

namespace fw {
class Router;
}

namespace app {

// The screen of "/vehicles": without "vehicles.read" or "vehicles.read_assigned" a lock
// page and nothing else; otherwise the title with the alerts bell and the search field,
// the offline banner, a stale bar while a reload failed over a list still held, and the
// list: loading, an error with a retry, the body, or an empty view. The add button shows
// where the user may open "/vehicles/new". From its first showing until it closes, the
// positions of the organisation of the moment are reloaded every 30 s. The search field's
// clear icon shows while the trimmed search is not empty.
// Widget names: fleet-screen, fleet-bar, fleet-search, fleet-locked, fleet-no-permission,
// fleet-no-permission-desc, fleet-add, fleet-loading, fleet-error, fleet-empty, and the
// body's names.
class FleetListScreen : public Gtk::Box {
 public:
  static constexpr std::chrono::seconds kPositionRefresh{30};

  // The container and the router must outlive the screen.
  FleetListScreen(fw::ProviderContainer& container, fw::Router& router);
  ~FleetListScreen() override;

  // The page of the route "/vehicles".
  static Gtk::Widget* page(fw::ProviderContainer& container, fw::Router& router);

  // The search text as the body gets it: the field's text trimmed.
  const std::string& query() const { return query_; }
  // Clears every filter (the sort stays) and the search.
  void clearAll();

 private:
  enum class Showing { none, locked, loading, error, body, empty };

  void build();
  void place(Showing what, Gtk::Widget* content);
  // Puts the body in the slot, if the last build wanted it there.
  void showBody();
  void clearSlot();
  void onSearchChanged();
  void refreshPositions();
  void armRefresh();

  fw::ProviderContainer& container_;
  fw::Router& router_;
  fw::ui::AppBar bar_;
  AlertsBellAction bell_;
  Gtk::Entry search_;
  OfflineBanner offline_;
  StaleBar stale_;
  Gtk::Overlay overlay_;
  Gtk::Box slot_{Gtk::ORIENTATION_VERTICAL, 0};
  fw::ui::ActionButton add_;
  FleetListBody body_;
  Showing showing_ = Showing::none;
  bool wantsBody_ = false;
  std::string emptyKey_;
  std::string query_;
  fw::Subscription refresh_;
  fw::WidgetRef ref_;
};

}  // namespace app
