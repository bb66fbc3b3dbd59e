/*
 * Derives the organisation's bases from its company sites and decides which base a position or a
 * truck belongs to. basesFrom filters and sorts the sites; baseAt picks one base for a point;
 * trucksInBase asks baseAt for each located vehicle, so both give the same answer for a position.
 * Results are copies, independent of the lists passed in.
 */
#include "data/fleet/fleet_base.h"

#include <map/geodesy.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/fleet/api_vehicle.h"
#include "data/fleet/sorted_by_name.h"
#include "data/tracking/vehicle_location.h"

namespace app {

namespace {
// Slack for the cheap distance test: a base of 250 m is passed over only beyond 250 * 1.01 + 1 =
// 253.5 m. It must stay wider than the spherical error plus the rounding to a metre, or points at
// the edge would be lost.
constexpr double kRoughMargin = 1.01;
template <class T, class Name>
void sortedByNameOf(std::vector<T>& items, Name name) {
  // Stable, so items whose names differ only in case keep their incoming order.
  std::stable_sort(items.begin(), items.end(),
                   [&](const T& a, const T& b) { return caseInsensitiveKey(name(a)) < caseInsensitiveKey(name(b)); });
}

}  // namespace

const BaseSize BaseSize::small{100};
const BaseSize BaseSize::medium{250};
const BaseSize BaseSize::large{500};
const std::array<BaseSize, 3> BaseSize::all{BaseSize{100}, BaseSize{250}, BaseSize{500}};

BaseSize BaseSize::nearest(double radiusM) {
  // For 175, medium is 75 away and small is 75 away too, which is not strictly closer, so medium
  // stays.
  BaseSize best = medium;
  for (const BaseSize& size : all)
    if (std::abs(size.radiusM - radiusM) < std::abs(best.radiusM - radiusM)) best = size;
  return best;
}

std::vector<FleetBase> basesFrom(const std::vector<CompanySite>& companySites) {
  std::vector<FleetBase> bases;
  for (const CompanySite& site : companySites) {
    if (site.type != "depot" || site.status != "active" || !site.latitude || !site.longitude) continue;
    const double latitude = *site.latitude;
    const double longitude = *site.longitude;
    // Comparisons with NaN are false, so NaN is refused here.
    if (!(latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180)) continue;
    const int radius = site.radiusM ? static_cast<int>(*site.radiusM) : kDefaultBaseRadiusM;
    // The whole site is copied along with the fields taken from it.
    bases.push_back({site.id, site.name, {latitude, longitude}, radius, site});
  }
  sortedByNameOf(bases, [](const FleetBase& b) -> const std::string& { return b.name; });
  return bases;
}

std::vector<ApiVehicle> trucksInBase(const FleetBase& base, const std::vector<ApiVehicle>& vehicles,
                                     const std::map<std::string, VehicleLocation>& locations,
                                     const std::vector<FleetBase>& bases) {
  std::vector<ApiVehicle> inBase;
  for (const ApiVehicle& vehicle : vehicles) {
    const auto found = locations.find(vehicle.id);
    if (found == locations.end()) continue;
    const VehicleLocation& location = found->second;
    // (0, 0) stands for no position here, although a base may have its centre there.
    if (location.latitude == 0 && location.longitude == 0) continue;
    // All bases are asked, not just `base`, so that a truck where circles overlap is listed under
    // one base only.
    const auto at = baseAt(bases, location.latitude, location.longitude);
    if (at && at->id == base.id) inBase.push_back(vehicle);
  }
  sortedByNameOf(inBase, [](const ApiVehicle& v) -> const std::string& { return v.name; });
  return inBase;
}

std::optional<FleetBase> baseAt(const std::vector<FleetBase>& bases, double latitude, double longitude) {
  const FleetBase* nearest = nullptr;
  double nearestDistance = 0;
  const bool finite = std::isfinite(latitude) && std::isfinite(longitude);
  for (const auto& base : bases) {
    // The spherical distance is within 0.6 % of the geodesic one: a point well outside by
    // it is outside, without the dearer iteration. (It has no answer for a point that is
    // not a number, which the geodesic distance counts as 0.)
    if (finite &&
        fw::map::geodesy::haversineDistance(base.center, {latitude, longitude}) > base.radiusM * kRoughMargin + 1)
      continue;
    const auto distance = fw::map::geodesy::vincentyDistance(base.center, {latitude, longitude});
    // 250.4 m rounds to 250 and is inside a base of 250 m; 250.5 m rounds to 251 and is outside.
    const double metres = distance && std::isfinite(*distance) ? std::round(*distance) : 0;
    if (metres > base.radiusM) continue;
    // Rounded metres are compared: centres 12.2 m and 12.4 m away tie at 12, and the earlier base
    // wins.
    if (!nearest || metres < nearestDistance) {
      nearest = &base;
      nearestDistance = metres;
    }
  }
  if (!nearest) return std::nullopt;
  return *nearest;
}

}  // namespace app
