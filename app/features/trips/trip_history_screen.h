#pragma once

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>
#include <state/widget_ref.h>
#include <ui/centred_column.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "data/tracking/history_position.h"

namespace fw {
class Router;
}

namespace app {

class TripLabelCard;
class VehicleMiniMap;

// The screen of "/trips": one vehicle's last 24 hours, the period fixed when the screen
// opens. Without "gps.history.read" a lock view and nothing loaded; otherwise the
// vehicles (loading, an error with a retry, or an empty view) and then, in a centred
// scrolling column: the vehicle drop-down, a stale bar while a failed refresh leaves
// positions held, the map of the track, the trip summary, the trip purpose card and the
// first 30 positions, one of which may be selected to centre the map.
// Widget names: trips-screen, trips-bar, trips-locked, trips-no-permission,
// trips-no-permission-desc, trips-vehicles-loading, trips-vehicles-error,
// trips-vehicles-empty, trips-body, trips-vehicle (and its -combo), stale-bar,
// trail-<vehicle>-<fix time or "all">, trips-summary, trips-summary-title,
// trips-summary-totals, trips-summary-period, trips-summary-loading, trips-summary-error,
// trips-summary-empty, trip-label-<vehicle>, trips-positions-loading,
// trips-positions-error, trips-positions-empty, trips-position-<i> with -title,
// -subtitle and, when selected, -selected.
class TripHistoryScreen : public Gtk::Box {
 public:
  static constexpr int kHistoryLimit = 200;
  static constexpr std::size_t kPositionRows = 30;
  static constexpr int kMapHeight = 180;
  static constexpr double kDefaultLatitude = 36.7538;
  static constexpr double kDefaultLongitude = 3.0588;

  // The container and the router must outlive the screen.
  TripHistoryScreen(fw::ProviderContainer& container, fw::Router& router);
  ~TripHistoryScreen() override;

  const std::string& from() const { return from_; }
  const std::string& to() const { return to_; }
  const std::optional<std::string>& selectedVehicleId() const { return selectedVehicleId_; }
  const std::optional<HistoryPosition>& selectedPosition() const { return selectedPosition_; }
  VehicleMiniMap* map() const { return map_; }

 private:
  void build();
  void place(Gtk::Widget* content);
  void buildBody(const std::string& vehicleId, const std::string& label, const std::string& zone,
                 const std::string& language);
  void selectVehicle(const std::string& vehicleId);
  void togglePosition(const HistoryPosition& position);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::string from_;
  std::string to_;
  std::optional<std::string> selectedVehicleId_;
  std::optional<HistoryPosition> selectedPosition_;
  Gtk::Box slot_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::ScrolledWindow* scroller_ = nullptr;
  fw::ui::CentredColumn* column_ = nullptr;
  std::unique_ptr<TripLabelCard> labelCard_;
  VehicleMiniMap* map_ = nullptr;
  bool filling_ = false;
  std::exception_ptr loggedVehicles_;
  std::exception_ptr loggedTrips_;
  std::exception_ptr loggedHistory_;
  fw::WidgetRef ref_;
};

}  // namespace app
