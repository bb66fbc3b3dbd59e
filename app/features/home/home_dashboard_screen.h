#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>
#include <ui/centred_column.h>

#include <optional>
#include <string>
#include <vector>

#include "components/alerts_bell_action.h"
#include "components/fleet_availability_card.h"
#include "components/offline_banner.h"
#include "components/rise_in.h"
#include "components/stale_bar.h"
#include "data/home/fleet_dashboard.h"
#include "features/home/kpi.h"

namespace fw {
class Router;
}

namespace app {

// The staff start screen of the home tab: a one-page summary of the organisation that
// validatedOrgId gives. Under the bar ("myFleet" with the alerts bell), the offline
// banner and a stale strip while a failed reload holds a list, the body follows the
// vehicle list: loading, an error with a retry, an empty view ("emptyOrgs" for an account
// without organisation, else "emptyVehicles"), or the content within 720 wide: the fleet
// availability, the notice on unavailable positions, the brand, the overview with its two
// rows of counters, the papers line, the trucks without tracker, the mini map, the
// vehicle activity and the map and device buttons. It keeps no state and runs no timer.
// Widget names: home-dashboard, home-bar, home-loading, home-error, home-empty,
// home-content, home-positions-unavailable, home-brand, home-overview, home-kpi-total,
// home-kpi-online, home-kpi-moving, home-kpi-offline (and their parts), home-papers,
// home-no-tracker, home-map, home-map-line, home-fleet-map, home-activity,
// home-activity-<vehicle id>, home-live-map, home-add-device.
class HomeDashboardScreen : public Gtk::Box {
 public:
  static constexpr int kMaxWidth = 720;
  static constexpr int kAvailabilityRows = 6;
  static constexpr int kMapHeight = 170;
  static constexpr double kMapZoom = 9;

  // The container and the router must outlive the screen.
  HomeDashboardScreen(fw::ProviderContainer& container, fw::Router& router);
  ~HomeDashboardScreen() override;

 protected:
  void on_map() override;

 private:
  enum class Showing { none, loading, error, empty, content };

  void buildContent();
  void build();
  void place(Showing what, Gtk::Widget* view);
  void showContent(const std::vector<ApiVehicle>& vehicles, const FleetLocations* locations,
                   const std::string& language);
  void showCounters(const FleetCounters& counters, const std::string& language);
  void showNoTracker(int count, const std::string& language);
  void showMap(const std::vector<DashboardMarker>& markers, bool unavailable, const std::string& language);
  void showActivity(std::vector<ActivityRow> rows, const std::string& language);
  void showButtons(const std::string& language);
  std::function<void()> tapTo(const char* route);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  fw::ui::AppBar bar_;
  AlertsBellAction bell_;
  OfflineBanner offline_;
  StaleBar stale_;
  Gtk::Box slot_{Gtk::ORIENTATION_VERTICAL, 0};
  Showing showing_ = Showing::none;
  bool contentWaits_ = false;
  std::string emptyKey_;

  Gtk::ScrolledWindow scroller_;
  fw::ui::CentredColumn column_{kMaxWidth, 14};
  FleetAvailabilityCard availability_;
  Gtk::Label unavailable_;
  Gtk::Box brand_{Gtk::ORIENTATION_VERTICAL, 2};
  Gtk::Label brandName_;
  Gtk::Label brandTag_;
  Gtk::Label brandSubtitle_;
  Gtk::Box overview_{Gtk::ORIENTATION_VERTICAL, 4};
  Gtk::Box eyebrowSlot_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Box firstRow_{Gtk::ORIENTATION_HORIZONTAL, 12};
  Gtk::Box secondRow_{Gtk::ORIENTATION_HORIZONTAL, 12};
  Kpi total_{"home-kpi-total"};
  Kpi online_{"home-kpi-online"};
  Kpi moving_{"home-kpi-moving"};
  Kpi offlineCount_{"home-kpi-offline"};
  RiseIn firstRise_{firstRow_, std::chrono::milliseconds(0)};
  RiseIn secondRise_{secondRow_, std::chrono::milliseconds(80)};
  Gtk::Box papers_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Button noTracker_;
  Gtk::Label noTrackerText_;
  std::function<void()> noTrackerTap_;
  Gtk::Box map_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Box mapSlot_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Button fleetMap_;
  Gtk::Box fleetMapRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label fleetMapTitle_;
  Gtk::Label fleetMapAll_;
  Gtk::Label activityTitle_;
  Gtk::Box activity_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Box buttons_{Gtk::ORIENTATION_HORIZONTAL, 12};
  fw::ui::ActionButton liveMap_;
  fw::ui::ActionButton addDevice_;

  // What the rebuilt parts last showed, so that an equal value leaves them alone.
  std::optional<std::vector<DashboardMarker>> shownMarkers_;
  std::optional<std::vector<ActivityRow>> shownRows_;
  std::string shownLanguage_;
  bool activityTaps_ = false;
  fw::WidgetRef ref_;
};

}  // namespace app
