/*
 * Derives the dashboard's counters, activity cards and map markers from the vehicle list and a map
 * of last positions keyed by vehicle id. Each of the three walks the vehicles in list order and
 * looks up their locations through locationOf. A null map means positions are unavailable, which
 * the counters and subtitles tell apart from a vehicle that merely has no location. The functions
 * hold no state and return new values.
 */
#include "data/home/fleet_dashboard.h"

#include "base/i18n/tr.h"
#include "base/time/org_time.h"

namespace app {

namespace {

const VehicleLocation* locationOf(const FleetLocations* locations, const std::string& vehicleId) {
  // The result points into the map, so it is valid only while the map and that entry live.
  if (!locations) return nullptr;
  auto found = locations->find(vehicleId);
  return found == locations->end() ? nullptr : &found->second;
}

bool hasTracker(const ApiVehicle& vehicle) { return vehicle.device.has_value(); }

DashboardChip chipOf(const VehicleLocation* location) {
  // This test also covers a null location, which makes the dereference below valid.
  if (!isFreshPosition(location)) return DashboardChip::offline;
  return isMovingPosition(*location) ? DashboardChip::moving : DashboardChip::stopped;
}

// The first matching case wins. A stale location with a fix time still shows its last update,
// though its chip is offline.
std::string subtitleOf(const VehicleLocation* location, bool unavailable, std::string_view zone,
                       std::string_view language) {
  if (unavailable) return tr("dashPositionsUnavailable", language);
  if (location && !location->fixTime.empty())
    return tr("lastUpdate", language) + ": " + formatOrgIsolated(location->fixTime, zone, language);
  if (!location) return tr("emptyLocation", language);
  return tr("notMapped", language);
}

}  // namespace

bool isFreshPosition(const VehicleLocation* location) {
  return location && !location->stale && location->hasPosition();
}

bool isMovingPosition(const VehicleLocation& location) {
  // The limit itself is not moving: 5 km/h is stopped, 5.1 is moving.
  return !location.stale && location.hasPosition() && location.speedKmh > kDashboardMovingKmh;
}

FleetCounters fleetCountersOf(const std::vector<ApiVehicle>& vehicles, const FleetLocations* locations) {
  FleetCounters counters;
  counters.total = static_cast<int>(vehicles.size());
  int online = 0, moving = 0, offline = 0;
  for (const ApiVehicle& vehicle : vehicles) {
    const VehicleLocation* location = locationOf(locations, vehicle.id);
    // Counted before the tracker test, so a fresh position counts as online even for a vehicle
    // without a tracker.
    if (isFreshPosition(location)) ++online;
    if (!hasTracker(vehicle)) {
      ++counters.withoutTracker;
      continue;
    }
    // isMovingPosition is not used here because it rejects (0, 0), which this counter accepts. At
    // 30 km/h there, a tracked vehicle counts as moving but not as online, and its chip is
    // offline.
    if (location && !location->stale && location->speedKmh > kDashboardMovingKmh) ++moving;
    // A location at (0, 0) that is not stale is not offline either, so online and offline need not
    // add up to the total.
    if (!location || location->stale) ++offline;
  }
  // Without a map each tracked vehicle would have been counted offline, so the three counters stay
  // none instead.
  if (locations) {
    counters.online = online;
    counters.moving = moving;
    counters.offline = offline;
  }
  return counters;
}

std::string_view chipKeyOf(DashboardChip chip) {
  switch (chip) {
    case DashboardChip::moving:
      return "movingChip";
    case DashboardChip::stopped:
      return "stoppedChip";
    case DashboardChip::offline:
      // Leaves the switch for the shared return, which also covers a value outside the enum.
      break;
  }
  return "offlineChip";
}

std::vector<ActivityRow> activityRowsOf(const std::vector<ApiVehicle>& vehicles, const FleetLocations* locations,
                                        std::string_view zone, std::string_view language) {
  std::vector<ActivityRow> rows;
  for (const ApiVehicle& vehicle : vehicles) {
    if (!hasTracker(vehicle)) continue;
    const VehicleLocation* location = locationOf(locations, vehicle.id);
    // Passes the missing map as a flag, since a null location alone could also mean that this one
    // vehicle has none.
    rows.push_back(
        {vehicle.id, vehicle.displayName(), subtitleOf(location, !locations, zone, language), chipOf(location)});
  }
  return rows;
}

std::vector<DashboardMarker> dashboardMarkersOf(const std::vector<ApiVehicle>& vehicles,
                                                const FleetLocations* locations) {
  std::vector<DashboardMarker> markers;
  for (const ApiVehicle& vehicle : vehicles) {
    const VehicleLocation* location = locationOf(locations, vehicle.id);
    // Stale positions stay on the map and are only marked as not live.
    if (location && location->hasPosition())
      markers.push_back({location->latitude, location->longitude, !location->stale});
  }
  return markers;
}

}  // namespace app
