#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>
#include <ui/icon_button.h>

#include <optional>
#include <string>

#include "data/driver_live/driver_live.h"
#include "data/fleet/api_vehicle.h"
#include "data/tracking/vehicle_location.h"

namespace fw {
class Router;
}

namespace app {

// The page of one vehicle, at "/vehicles/<id>": without "vehicles.read" or
// "vehicles.read_assigned" a lock and nothing else. Otherwise its name (and plate) in the
// title with edit, share and playback where the user may use them; then, by the state of
// the fleet list, loading, an error with a retry, "Not found." or the column: the tracker
// and driver cards, the place card, a stale bar while a failed reload keeps the last
// position, the location's failure, the map card (mini map and "Track" unless the truck
// has no tracker, the vehicle file, attaching a paper's photo) and the information card (the position sources,
// coordinates and address row, the live values unless there is no tracker, the identity
// values, the rates for "vehicles.read" or "vehicles.update", the telemetry). Pulled down
// past its top it reloads what it shows.
// Widget names: vehicle-screen, vehicle-bar (-title), vehicle-bar-plate, vehicle-edit,
// vehicle-share, vehicle-playback, vehicle-locked (-title, -message), vehicle-loading,
// vehicle-error, vehicle-not-found, vehicle-scroller, vehicle-column, vehicle-stale,
// vehicle-location-state, vehicle-map-card, vehicle-track, vehicle-open-file,
// vehicle-attach-photo,
// vehicle-info-card, vehicle-info-stale, vehicle-coords, vehicle-stat-<label key>, and
// those of the cards and blocks.
class VehicleDetailScreen : public Gtk::Box {
 public:
  static constexpr double kDefaultLatitude = 36.7538;
  static constexpr double kDefaultLongitude = 3.0588;
  static constexpr int kMapHeight = 180;
  static constexpr double kMapZoom = 12;

  // The container and the router must outlive the screen.
  VehicleDetailScreen(fw::ProviderContainer& container, fw::Router& router, std::string vehicleId);
  ~VehicleDetailScreen() override;

  // What the pull-down does: reloads the vehicle, its position, papers, place, the
  // installations and the licences, and completes once the list has reloaded.
  static fw::Task<void> refresh(fw::ProviderContainer* container, std::string vehicleId);
  void edit();
  // "Attach a document photo": one photo from the camera, then the paper create sheet of
  // this vehicle with that photo attached. Nothing without an organisation.
  static fw::Task<void> attachPhoto(VehicleDetailScreen* self);

 private:
  // Everything the column is drawn from; the column is built again only when it changes.
  struct Shown {
    std::string language;
    std::string zone;
    ApiVehicle vehicle;
    std::optional<VehicleLocation> location;
    bool locationHasError = false;
    std::string locationErrorCode;
    std::optional<DriverLive> phone;
    bool rates = false;
    bool operator==(const Shown&) const = default;
  };
  enum class State { none, locked, loading, error, missing, column };

  void build();
  void setTitle(const std::optional<ApiVehicle>& vehicle, const std::string& language);
  void place(State state, Gtk::Widget* content);
  void showColumn(const Shown& shown);
  Gtk::Widget& mapCard(const Shown& shown, bool noTracker);
  Gtk::Widget& infoCard(const Shown& shown, bool noTracker);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::string id_;
  Gtk::Label plate_;
  fw::ui::AppBar bar_;
  fw::ui::IconButton edit_;
  fw::ui::IconButton share_;
  fw::ui::IconButton playback_;
  Gtk::Box body_{Gtk::ORIENTATION_VERTICAL, 0};
  State state_ = State::none;
  std::optional<Shown> shown_;
  std::optional<VehicleLocation> lastKnown_;  // the last position read, kept over a failed reload
  std::optional<ApiVehicle> vehicle_;
  std::string title_;
  // The column's parts that stay while the page shows the vehicle.
  Gtk::Box* trackerSlot_ = nullptr;
  Gtk::Box* driverSlot_ = nullptr;
  Gtk::Box* stateSlot_ = nullptr;
  Gtk::Box* mapSlot_ = nullptr;
  Gtk::Box* infoSlot_ = nullptr;
  Gtk::Box* trailSlot_ = nullptr;
  std::optional<ApiVehicle> driverFor_;
  std::optional<std::string> trailFor_;  // the driver whose trail the page shows
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
