#pragma once

#include <async/broadcast.h>
#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scale.h>
#include <state/widget_ref.h>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/fleet/api_vehicle.h"
#include "data/tracking/history_params.h"
#include "data/tracking/history_position.h"

namespace fw {
class Router;
namespace map {
class MapView;
class MarkerLayer;
}  // namespace map
namespace ui {
class AppBar;
}
}  // namespace fw

namespace app {

class VehicleMapPinImages;

// The screen of "/trips/playback": one vehicle's route over a range of organisation days
// replayed on a full-screen map. Without "gps.history.read" the role lock alone. Otherwise
// the vehicles (loading, an error with a retry, "no vehicles") and a board: the map with
// the route and the pin at the cursor, the vehicle picker, the map buttons on the end side,
// and the route's notice, its loading line or the dock (time and speed chips, the details
// toggle, the slider, play, previous, next, the speeds; the details panel with the points'
// strip and, with "gps.events.read", the stops and speed events). While playing, a tick
// every 200 ms moves the cursor by 1 % of the route per speed unit; a tick moves the pin,
// the slider, the chips and the strip's current chip only. Hidden or closed, no tick runs.
// Widget names: playback-screen, playback-bar, playback-range, playback-locked,
// playback-loading, playback-error, playback-empty, playback-board, pb-map-<id>-<from>,
// playback-vehicle, pb-buttons, pb-fit, pb-layer, pb-zoom-in, pb-zoom-out,
// pb-route-loading, pb-notice (a LiveEmpty), role-aware-error, pb-dock, pb-time, pb-speed,
// pb-details, pb-slider, pb-play, pb-previous, pb-next, pb-speed-1/4/16, pb-panel,
// route-truncated, pb-coords, pb-address, pb-strip, pb-point-<i>, route-movement.
class RoutePlaybackScreen : public Gtk::Box {
 public:
  static constexpr std::chrono::milliseconds kTick{200};
  static constexpr std::int64_t kLimit = 2000;
  static constexpr double kDefaultLatitude = 36.8667;
  static constexpr double kDefaultLongitude = 7.7167;
  static constexpr unsigned kRouteColour = 0x1E3A8A;

  // The container and the router must outlive the screen.
  RoutePlaybackScreen(fw::ProviderContainer& container, fw::Router& router, std::optional<std::string> vehicleId);
  ~RoutePlaybackScreen() override;

  double progress() const { return progress_; }
  bool playing() const { return playing_; }
  int speed() const { return speed_; }
  bool satellite() const { return satellite_; }
  bool detailsShown() const { return detailsShown_; }
  const std::optional<std::string>& selectedVehicleId() const { return selectedId_; }
  std::string from() const;
  std::string to() const;
  HistoryParams params(const std::string& vehicleId) const;
  fw::map::MapView* map() const { return map_; }
  const std::shared_ptr<fw::map::MarkerLayer>& pinLayer() const { return pin_; }
  std::size_t builds() const { return builds_; }

  // The controls' actions, also for tests.
  void selectPoint(std::size_t index, std::size_t count);
  void setPlaying(bool play);
  void setSpeed(int speed);
  void selectVehicle(const std::string& vehicleId);
  void applyRange(std::chrono::year_month_day start, std::chrono::year_month_day end);
  void fitTrail();

 protected:
  void on_unmap() override;

 private:
  void build();
  void place(Gtk::Widget* content);
  void buildBoard(const std::vector<ApiVehicle>& vehicles, const std::string& language);
  void buildMap(const std::string& key);
  void buildDock(Gtk::Box& dock, const std::string& vehicleId, const std::string& label, bool truncated,
                 const std::string& language);
  void buildButtons(Gtk::Box& column, const std::string& language);
  void onTick();
  void showCursor();
  void scheduleFit(const std::string& vehicleId);
  static fw::Task<void> chooseRange(RoutePlaybackScreen* self, fw::LifetimeToken alive);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  double progress_ = 0.3;
  bool playing_ = false;
  int speed_ = 1;
  std::optional<std::string> selectedId_;
  bool satellite_ = false;
  bool detailsShown_ = true;
  bool mapReady_ = false;
  std::optional<std::string> lastFittedKey_;
  std::chrono::year_month_day startDate_;
  std::chrono::year_month_day endDate_;
  std::string tz_;
  std::string zone_;
  std::string language_;
  std::vector<HistoryPosition> points_;
  std::string pinLabel_;
  int pinType_ = 0;

  fw::ui::AppBar* bar_ = nullptr;
  Gtk::Box slot_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Overlay* board_ = nullptr;
  fw::map::MapView* map_ = nullptr;
  std::string mapKey_;
  std::shared_ptr<fw::map::MarkerLayer> pin_;
  std::shared_ptr<VehicleMapPinImages> pinImages_;
  Gtk::Label* timeChip_ = nullptr;
  Gtk::Label* speedChip_ = nullptr;
  Gtk::Scale* slider_ = nullptr;
  Gtk::Button* play_ = nullptr;
  Gtk::Button* previous_ = nullptr;
  Gtk::Button* next_ = nullptr;
  Gtk::Label* coords_ = nullptr;
  Gtk::Label* address_ = nullptr;
  std::vector<Gtk::Button*> chips_;
  std::size_t shownIndex_ = 0;
  bool sliding_ = false;
  std::size_t builds_ = 0;
  fw::Subscription tick_;
  std::exception_ptr logged_;
  Gtk::Widget* rangeButton_ = nullptr;
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

}  // namespace app
