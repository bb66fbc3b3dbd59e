#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/fleet/api_vehicle.h"
#include "data/tracking/vehicle_location.h"

// How the staff dashboard reads a fleet and its last positions. A location map that is
// none stands for positions that are unavailable (their load failed with nothing held).
namespace app {

using FleetLocations = std::map<std::string, VehicleLocation>;

// The speed above which a position counts as moving, in km/h.
inline constexpr double kDashboardMovingKmh = 5;

// A location that exists, is not stale and is not at (0, 0).
bool isFreshPosition(const VehicleLocation* location);
// Not stale, not at (0, 0), and faster than kDashboardMovingKmh.
bool isMovingPosition(const VehicleLocation& location);

// The four counters and the number of vehicles without a tracker. Online, Moving and
// Offline are none while positions are unavailable. Moving counts tracked vehicles whose
// location is not stale and is fast enough, wherever it lies (also at (0, 0)); Offline
// counts tracked vehicles whose location is missing or stale.
struct FleetCounters {
  int total = 0;
  std::optional<int> online;
  std::optional<int> moving;
  std::optional<int> offline;
  int withoutTracker = 0;

  bool operator==(const FleetCounters&) const = default;
};

FleetCounters fleetCountersOf(const std::vector<ApiVehicle>& vehicles, const FleetLocations* locations);

// The status chip of a tracked vehicle: moving or stopped for a fresh position, offline
// otherwise. Its translation key is the one the chip shows.
enum class DashboardChip { moving, stopped, offline };
std::string_view chipKeyOf(DashboardChip chip);

// One card of the vehicle activity: the tracked vehicles, in list order.
struct ActivityRow {
  std::string vehicleId;
  std::string title;     // the truck label
  std::string subtitle;  // translated
  DashboardChip chip = DashboardChip::offline;

  bool operator==(const ActivityRow&) const = default;
};

// The subtitle reads "dashPositionsUnavailable" while positions are unavailable; else
// "lastUpdate: " and the fix time in the organisation's zone (between the left-to-right
// isolate marks) when the location has one; else "emptyLocation" without a location,
// else "notMapped".
std::vector<ActivityRow> activityRowsOf(const std::vector<ApiVehicle>& vehicles, const FleetLocations* locations,
                                        std::string_view zone, std::string_view language);

// One vehicle on the mini map: every vehicle, with or without a tracker, whose location
// is not at (0, 0); live when it is not stale.
struct DashboardMarker {
  double latitude = 0;
  double longitude = 0;
  bool live = false;

  bool operator==(const DashboardMarker&) const = default;
};

// The markers in list order; the map is centred on the first.
std::vector<DashboardMarker> dashboardMarkersOf(const std::vector<ApiVehicle>& vehicles,
                                                const FleetLocations* locations);

}  // namespace app
