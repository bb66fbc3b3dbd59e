#pragma once

#include <async/broadcast.h>
#include <gtkmm/box.h>
#include <gtkmm/switch.h>
#include <map/lat_lng.h>
#include <state/widget_ref.h>

#include <chrono>
#include <exception>
#include <string>
#include <vector>

namespace fw {
class Router;
namespace ui {
class AppBar;
}
}  // namespace fw

namespace app {

class VehicleMiniMap;

// The screen of "/vehicles/:id/live": one vehicle followed live. The title names the
// vehicle; under it the vehicles (loading, an error with a retry, "Not found."), then a
// scrolling column: the notices of a failed location (the stale bar over a kept position,
// "not mapped", "no fix" or an error with a retry), the mini map with the first 30 points
// of the last 24 hours and the last position, and the details card (status, speed, the
// tracker, a link to the live map). While shown, every 8 s the history window's end moves
// to now and the location is asked again (the trail shown stays while the next window
// loads, and an answer that changes nothing shown rebuilds nothing); nothing runs while
// hidden or once closed.
// Widget names: live-vehicle-screen, live-vehicle-bar, live-vehicle-loading,
// live-vehicle-error, live-vehicle-not-found, live-vehicle-body, stale-bar,
// live-vehicle-not-mapped, live-vehicle-no-fix, live-vehicle-location-error,
// vehicle-mini-map, live-vehicle-details, live-vehicle-dot, live-vehicle-status,
// live-vehicle-switch, live-vehicle-speed, live-vehicle-engine, live-vehicle-trail-note,
// live-vehicle-map-button.
class LiveVehicleScreen : public Gtk::Box {
 public:
  static constexpr std::chrono::milliseconds kRefresh{8000};
  static constexpr int kHistoryLimit = 200;
  static constexpr std::size_t kTrailPoints = 30;
  static constexpr int kMapHeight = 200;
  static constexpr double kZoom = 10;
  static constexpr double kDefaultLatitude = 36.7538;
  static constexpr double kDefaultLongitude = 3.0588;
  static constexpr unsigned kLiveColour = 0xFF00B8A9;
  static constexpr unsigned kStaleColour = 0xFF6B7280;

  // The container and the router must outlive the screen.
  LiveVehicleScreen(fw::ProviderContainer& container, fw::Router& router, std::string id);

  const std::string& historyFrom() const { return histFrom_; }
  const std::string& historyTo() const { return histTo_; }
  VehicleMiniMap* map() const { return map_; }
  bool switchOn() const { return switchOn_; }

 protected:
  void on_map() override;
  void on_unmap() override;

 private:
  void build();
  void place(Gtk::Widget* content);
  void arm();
  void tick();
  fw::ui::AppBar* bar_ = nullptr;

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::string id_;
  std::string histFrom_;
  std::string histTo_;
  bool switchOn_ = true;
  Gtk::Box slot_{Gtk::ORIENTATION_VERTICAL, 0};
  VehicleMiniMap* map_ = nullptr;
  std::vector<fw::map::LatLng> trail_;  // the trail last loaded
  std::string shown_;                   // what the column shows, as build() wrote it
  fw::Subscription tick_;
  std::exception_ptr loggedVehicles_;
  std::exception_ptr loggedLocation_;
  fw::WidgetRef ref_;
};

}  // namespace app
