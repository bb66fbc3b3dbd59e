#pragma once

#include <map/lat_lng.h>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/driver_live/driver_live.h"
#include "data/fleet/api_vehicle.h"
#include "data/fleet/vehicle_type.h"
#include "data/tracking/vehicle_location.h"

namespace app {

// What the live map knows of a truck's position.
enum class TruckStatus { live, stale, noPosition };

// noPosition without a location or at exactly (0, 0); stale on the server's flag (no age
// threshold of our own); live otherwise.
TruckStatus truckStatusOf(const VehicleLocation* location);

// A shown vehicle with a usable position.
struct LocatedTruck {
  ApiVehicle vehicle;
  VehicleLocation location;

  fw::map::LatLng position() const { return {location.latitude, location.longitude}; }
  bool operator==(const LocatedTruck&) const = default;
};

// Everything the live map derives from the vehicles and their positions on a build.
struct LiveMapView {
  std::vector<ApiVehicle> shown;      // all vehicles, or those of the filtered type
  std::vector<LocatedTruck> located;  // shown vehicles with a position, in their order
  int freshCount = 0;
  int staleCount = 0;
  std::optional<LocatedTruck> selected;    // the last located entry of the selected id
  std::vector<LocatedTruck> drawingOrder;  // located without the selected, then the selected
  std::vector<fw::map::LatLng> livePoints;
  bool operator==(const LiveMapView&) const = default;
};

LiveMapView deriveLiveMap(const std::vector<ApiVehicle>& vehicles,
                          const std::map<std::string, VehicleLocation>& locations,
                          std::optional<VehicleType> typeFilter, const std::optional<std::string>& selectedId);

// `view`, derived by deriveLiveMap, made in place what deriveLiveMap gives for the same
// vehicles, filter and selection with `locations` instead: only positions and locations
// change, with no copy of a vehicle. False when a shown vehicle gained or lost its
// position, leaving `view` to be derived anew.
bool relocateLiveMap(LiveMapView& view, const std::map<std::string, VehicleLocation>& locations);

// The number of vehicles of each type over every vehicle given, in the enumeration's order.
std::array<int, 8> vehicleTypeCounts(const std::vector<ApiVehicle>& vehicles);

// The positions of every vehicle of `type` (every vehicle for none) with a position,
// stale or not, in list order.
std::vector<fw::map::LatLng> livePointsOf(const std::vector<ApiVehicle>& vehicles,
                                          const std::map<std::string, VehicleLocation>& locations,
                                          std::optional<VehicleType> type);

// The truck list's order: by status (live, stale, no position), then by the lower-cased
// label compared byte by byte.
std::vector<ApiVehicle> sortedForTruckList(std::vector<ApiVehicle> vehicles,
                                           const std::map<std::string, VehicleLocation>& locations);

// "<refreshIn> 0<n> <secs>".
std::string countdownText(int countdown, const std::string& language);

// The refresh cycle's clock: a tick every second counts down from 8 and, on the eighth,
// asks for a refresh of the positions and phones, and of the vehicles every eighth time.
class RefreshCycle {
 public:
  static constexpr int kSeconds = 8;
  static constexpr int kVehiclesEvery = 8;

  struct Step {
    bool positions = false;
    bool vehicles = false;
  };

  Step tick();
  int countdown() const { return countdown_; }
  int refreshCount() const { return refreshCount_; }

 private:
  int countdown_ = kSeconds;
  int refreshCount_ = 0;
};

// Where the map opens without a remembered camera.
struct InitialCamera {
  fw::map::LatLng center;
  double zoom = 10;
  bool fit = false;  // fit the live points with the trucks' insets
};
inline constexpr fw::map::LatLng kDefaultMapCenter{36.8667, 7.7167};
InitialCamera initialCamera(const std::optional<fw::map::LatLng>& cameraCenter, std::optional<double> cameraZoom,
                            const std::vector<fw::map::LatLng>& livePoints);

// The indices of the trucks whose screen points lie less than 40 px from the tapped one,
// the tapped one included, in order. `points` are the located trucks' screen positions,
// none when the camera could not convert them.
inline constexpr double kOverlapPixels = 40;
std::vector<std::size_t> overlappingTrucks(std::size_t tapped,
                                           const std::optional<std::vector<fw::map::PixelPoint>>& points);

// The telemetry of the selected truck's card, label and value, in the card's order.
struct TelemetryItem {
  std::string label;
  std::string value;
};
std::vector<TelemetryItem> telemetryItems(const VehicleLocation& location, const std::string& language);

// The nearest located vehicle to a point by the geodesic distance, the first on a tie.
struct NearestVehicle {
  std::string name;
  double kilometres = 0;
};
std::optional<NearestVehicle> nearestVehicle(fw::map::LatLng point, const std::vector<ApiVehicle>& vehicles,
                                             const std::map<std::string, VehicleLocation>& locations);
// A point's latitude and longitude with five decimals each, "36.86670, 7.71670".
std::string coordinatesText(double latitude, double longitude);
// A driver's phone as the map draws it: far when it lies more than 200 m from its truck's
// tracker.
struct PhoneMarker {
  DriverLive driver;
  bool far = false;
};
// The phones to draw, in order: none at (0, 0); under a type filter only those linked to a
// vehicle of that type.
std::vector<PhoneMarker> phoneMarkers(const std::vector<DriverLive>& drivers, const std::vector<ApiVehicle>& vehicles,
                                      const std::map<std::string, VehicleLocation>& locations,
                                      std::optional<VehicleType> typeFilter);

// True for a point of interest the map may draw: inside the world and not at (0, 0).
bool drawablePoint(double latitude, double longitude);

}  // namespace app
