/*
 * Turns the fleet's vehicles and their last known locations into plain values for the map to draw.
 * deriveLiveMap filters the vehicles, joins them to their locations by id and fills a LiveMapView;
 * relocateLiveMap later moves that same view to new locations, as long as the same trucks still
 * have a position. The other functions work from the same vehicles and locations, or from single
 * points, and keep nothing between calls. Only RefreshCycle has state of its own, advanced by its
 * ticks.
 */
#include "features/live_map/live_map_model.h"

#include <map/geodesy.h>

#include <algorithm>
#include <cmath>

#include "base/i18n/number_format.h"
#include "base/i18n/tr.h"
#include "data/wire/decimal_text.h"

namespace app {

namespace {

// The pointer leads into the map itself, so it holds only while that entry stays there; an unknown
// id gives null, which callers test before use.
const VehicleLocation* locationOf(const std::map<std::string, VehicleLocation>& locations, const std::string& id) {
  const auto it = locations.find(id);
  return it == locations.end() ? nullptr : &it->second;
}

// Only A to Z change. Bytes of accented or Arabic letters in UTF-8 lie outside that range and pass
// through untouched, so the result doesn't depend on the process locale.
std::string lowered(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

TruckStatus truckStatusOf(const VehicleLocation* location) {
  if (!location || !location->hasPosition()) return TruckStatus::noPosition;
  return location->stale ? TruckStatus::stale : TruckStatus::live;
}

// With A live and selected, B without a position and C stale, `shown` is A B C, `located` is A C,
// the counts are one fresh and one stale, and `drawingOrder` is C A. A selected id that is
// filtered out or has no position leaves `selected` empty.
LiveMapView deriveLiveMap(const std::vector<ApiVehicle>& vehicles,
                          const std::map<std::string, VehicleLocation>& locations,
                          std::optional<VehicleType> typeFilter, const std::optional<std::string>& selectedId) {
  LiveMapView view;
  view.shown.reserve(vehicles.size());
  view.located.reserve(vehicles.size());
  for (const ApiVehicle& v : vehicles)
    if (!typeFilter || vehicleType(v) == *typeFilter) view.shown.push_back(v);
  std::optional<std::size_t> selectedAt;
  for (const ApiVehicle& v : view.shown) {
    const VehicleLocation* location = locationOf(locations, v.id);
    if (!location || !location->hasPosition()) continue;
    // Taken before the push, so the size is the index this entry is about to get. When an id
    // occurs twice, the later entry wins.
    if (selectedId && v.id == *selectedId) selectedAt = view.located.size();
    view.located.push_back({v, *location});
    if (location->stale)
      ++view.staleCount;
    else
      ++view.freshCount;
  }
  view.livePoints.reserve(view.located.size());
  view.drawingOrder.reserve(view.located.size());
  for (std::size_t i = 0; i < view.located.size(); ++i) {
    view.livePoints.push_back(view.located[i].position());
    // An empty optional is unequal to every index, so with no selection each entry is copied here
    // and none is left out.
    if (i != selectedAt) view.drawingOrder.push_back(view.located[i]);
  }
  if (selectedAt) {
    view.selected = view.located[*selectedAt];
    view.drawingOrder.push_back(*view.selected);
  }
  return view;
}

// Locations are overwritten while the trucks are still being compared, so after a false return
// `view` may mix new locations with old counts and points and must not be drawn.
bool relocateLiveMap(LiveMapView& view, const std::map<std::string, VehicleLocation>& locations) {
  std::size_t next = 0;
  for (const ApiVehicle& v : view.shown) {
    const VehicleLocation* location = locationOf(locations, v.id);
    const bool located = location && location->hasPosition();
    // Entries are the shown vehicles with a position, in the same order.
    const bool wasLocated = next < view.located.size() && view.located[next].vehicle.id == v.id;
    // `next` points at the first entry not yet matched. With A B C shown and A C located, B
    // gaining a position finds C at `next`, so the two flags differ and the view has to be derived
    // again.
    if (located != wasLocated) return false;
    if (located) view.located[next++].location = *location;
  }
  // Entries left over were matched by no shown vehicle, so the lists no longer fit each other.
  if (next != view.located.size()) return false;
  // The loop runs to the end without stopping, so a repeated id settles on its last entry, the
  // same choice deriveLiveMap makes.
  std::optional<std::size_t> selectedAt;
  if (view.selected)
    for (std::size_t i = 0; i < view.located.size(); ++i)
      if (view.located[i].vehicle.id == view.selected->vehicle.id) selectedAt = i;
  view.freshCount = 0;
  view.staleCount = 0;
  std::size_t drawn = 0;
  for (std::size_t i = 0; i < view.located.size(); ++i) {
    const LocatedTruck& entry = view.located[i];
    if (entry.location.stale)
      ++view.staleCount;
    else
      ++view.freshCount;
    view.livePoints[i] = entry.position();
    // `drawn` falls one behind `i` once the selected entry is passed. For A B C with B selected
    // the drawing order is A C B: A goes to slot 0, C to slot 1, and slot 2 is left for B after
    // the loop.
    if (i != selectedAt) view.drawingOrder[drawn++].location = entry.location;
  }
  if (selectedAt) {
    view.selected->location = view.located[*selectedAt].location;
    view.drawingOrder[drawn].location = view.selected->location;
  }
  return true;
}

std::array<int, 8> vehicleTypeCounts(const std::vector<ApiVehicle>& vehicles) {
  std::array<int, 8> counts{};
  // The type's numeric value is the index and isn't checked, so every VehicleType must lie between
  // 0 and 7; a ninth type needs a larger array here and in the header.
  for (const ApiVehicle& v : vehicles) ++counts[static_cast<std::size_t>(vehicleType(v))];
  return counts;
}

std::vector<fw::map::LatLng> livePointsOf(const std::vector<ApiVehicle>& vehicles,
                                          const std::map<std::string, VehicleLocation>& locations,
                                          std::optional<VehicleType> type) {
  std::vector<fw::map::LatLng> points;
  for (const ApiVehicle& v : vehicles) {
    if (type && vehicleType(v) != *type) continue;
    const VehicleLocation* location = locationOf(locations, v.id);
    if (location && location->hasPosition()) points.push_back({location->latitude, location->longitude});
  }
  return points;
}

// The list comes in by value and the sorted copy is returned, so the caller's order stays as it
// was. Vehicles with equal status and label keep their incoming order, which stops rows from
// swapping between refreshes.
std::vector<ApiVehicle> sortedForTruckList(std::vector<ApiVehicle> vehicles,
                                           const std::map<std::string, VehicleLocation>& locations) {
  std::stable_sort(vehicles.begin(), vehicles.end(), [&](const ApiVehicle& a, const ApiVehicle& b) {
    const auto sa = truckStatusOf(locationOf(locations, a.id));
    const auto sb = truckStatusOf(locationOf(locations, b.id));
    // Relies on the order in which TruckStatus declares its values; reordering them reorders the
    // list.
    if (sa != sb) return sa < sb;
    return lowered(a.displayName()) < lowered(b.displayName());
  });
  return vehicles;
}

// The zero is fixed text, not padding, so the number must have one digit. RefreshCycle keeps it
// between 1 and 8.
std::string countdownText(int countdown, const std::string& language) {
  return tr("refreshIn", language) + " 0" + std::to_string(countdown) + " " + tr("secs", language);
}

// From 8, seven ticks bring the countdown to 1 and the eighth sets it back to 8 and asks for
// positions, so 0 is never shown. Vehicles are asked for when the refresh count is a multiple of
// 8, first on tick 64.
RefreshCycle::Step RefreshCycle::tick() {
  if (countdown_ > 1) {
    --countdown_;
    return {};
  }
  ++refreshCount_;
  countdown_ = kSeconds;
  return {true, refreshCount_ % kVehiclesEvery == 0};
}

// Centre and zoom are chosen apart: a remembered zoom is used even without a remembered centre.
// With neither, one live point opens at that point with zoom 15, and any other number at the
// default centre with zoom 10.
InitialCamera initialCamera(const std::optional<fw::map::LatLng>& cameraCenter, std::optional<double> cameraZoom,
                            const std::vector<fw::map::LatLng>& livePoints) {
  InitialCamera camera;
  const bool one = livePoints.size() == 1;
  camera.center = cameraCenter ? *cameraCenter : one ? livePoints.front() : kDefaultMapCenter;
  camera.zoom = cameraZoom ? *cameraZoom : one ? 15 : 10;
  camera.fit = !cameraCenter && livePoints.size() >= 2;
  return camera;
}

std::vector<std::size_t> overlappingTrucks(std::size_t tapped,
                                           const std::optional<std::vector<fw::map::PixelPoint>>& points) {
  // Without usable points the tapped truck stands alone, so the result is never empty.
  if (!points || tapped >= points->size()) return {tapped};
  std::vector<std::size_t> near;
  const fw::map::PixelPoint at = (*points)[tapped];
  // The tapped point is at distance 0 from itself and so is included by the same test. A point 24
  // px across and 32 px down is exactly 40 px away and stays out.
  for (std::size_t i = 0; i < points->size(); ++i)
    if (std::hypot((*points)[i].x - at.x, (*points)[i].y - at.y) < kOverlapPixels) near.push_back(i);
  return near;
}

std::vector<TelemetryItem> telemetryItems(const VehicleLocation& location, const std::string& language) {
  const std::string unknown = tr("unknownValue", language);
  std::vector<TelemetryItem> items;
  items.push_back({tr("detSpeed", language), formatSpeed(location.speedKmh, language)});
  items.push_back(
      {tr("detEngine", language), location.ignition ? tr(*location.ignition ? "engOn" : "engOff", language) : unknown});
  items.push_back({tr("trackerBattery", language),
                   location.batteryLevel
                       ? std::to_string(static_cast<long long>(std::llround(*location.batteryLevel))) + "%"
                       : unknown});
  items.push_back({tr("satellites", language), location.satellites ? std::to_string(*location.satellites) : unknown});
  items.push_back({tr("odometer", language), location.totalDistanceM
                                                 ? formatQuantity(*location.totalDistanceM / 1000, "km", language, 1)
                                                 : unknown});
  return items;
}

std::optional<NearestVehicle> nearestVehicle(fw::map::LatLng point, const std::vector<ApiVehicle>& vehicles,
                                             const std::map<std::string, VehicleLocation>& locations) {
  std::optional<NearestVehicle> nearest;
  for (const ApiVehicle& v : vehicles) {
    const VehicleLocation* location = locationOf(locations, v.id);
    if (!location || !location->hasPosition()) continue;
    const fw::map::LatLng at{location->latitude, location->longitude};
    // Vincenty's iteration may fail to converge for nearly opposite points on the globe; the
    // spherical distance then stands in.
    const double metres =
        fw::map::geodesy::vincentyDistance(point, at).value_or(fw::map::geodesy::haversineDistance(point, at));
    const double km = metres / 1000;
    if (!nearest || km < nearest->kilometres) nearest = NearestVehicle{v.displayName(), km};
  }
  return nearest;
}

std::string coordinatesText(double latitude, double longitude) {
  return wire::fixedDecimals(latitude, 5) + ", " + wire::fixedDecimals(longitude, 5);
}

std::vector<PhoneMarker> phoneMarkers(const std::vector<DriverLive>& drivers, const std::vector<ApiVehicle>& vehicles,
                                      const std::map<std::string, VehicleLocation>& locations,
                                      std::optional<VehicleType> typeFilter) {
  std::vector<PhoneMarker> out;
  for (const DriverLive& d : drivers) {
    // Both values must be zero: a phone on the equator or on the prime meridian is still drawn.
    if (d.latitude == 0 && d.longitude == 0) continue;
    if (typeFilter) {
      if (!d.vehicleId) continue;
      // Under a filter, a phone linked to a vehicle that isn't in `vehicles` is dropped too, as
      // its type can't be matched.
      const bool ofType = std::any_of(vehicles.begin(), vehicles.end(), [&](const ApiVehicle& v) {
        return v.id == *d.vehicleId && vehicleType(v) == *typeFilter;
      });
      if (!ofType) continue;
    }
    std::optional<VehicleLocation> truck;
    if (d.vehicleId)
      if (const VehicleLocation* l = locationOf(locations, *d.vehicleId)) truck = *l;
    const auto agreement = compareDriverToTruck(d, truck);
    // Without a comparison result the phone counts as not far.
    out.push_back({d, agreement && agreement->disagree});
  }
  return out;
}

// A NaN fails the range comparisons and gives false.
bool drawablePoint(double latitude, double longitude) {
  if (latitude == 0 && longitude == 0) return false;
  return latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180;
}

}  // namespace app
