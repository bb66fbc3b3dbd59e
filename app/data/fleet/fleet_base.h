#pragma once

#include <map/lat_lng.h>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/sites/company_site.h"

namespace app {

struct ApiVehicle;
struct VehicleLocation;

// A base of the organisation: an active depot whose circle tells which positions are at
// it. The company site is kept for the editor (its version, geofence and other fields).
struct FleetBase {
  std::string id;
  std::string name;
  fw::map::LatLng center;
  int radiusM = 250;
  CompanySite site;

  bool operator==(const FleetBase&) const = default;
};

inline constexpr int kDefaultBaseRadiusM = 250;

// The three sizes a base is edited with.
struct BaseSize {
  int radiusM;

  static const BaseSize small;
  static const BaseSize medium;
  static const BaseSize large;
  static const std::array<BaseSize, 3> all;  // small, medium, large

  // The size whose radius is closest, from medium through small, medium, large, replacing
  // the choice only when strictly closer: 175 and 375 give medium.
  static BaseSize nearest(double radiusM);

  bool operator==(const BaseSize&) const = default;
};

// The active depots with both coordinates within ±90 and ±180 (bounds included, NaN
// refused, (0, 0) allowed), 250 m where the site has no radius, by name
// case-insensitively.
std::vector<FleetBase> basesFrom(const std::vector<CompanySite>& companySites);

// Of the bases whose circle holds the point (the geodesic distance to the centre, rounded
// to the metre, at most the radius; one that cannot be computed counts as 0), the one
// with the nearest centre, the earlier on a tie; none when no circle holds it.
std::optional<FleetBase> baseAt(const std::vector<FleetBase>& bases, double latitude, double longitude);

// The vehicles whose latest location (not (0, 0)) lies in `base` as baseAt over all
// `bases` answers it, so a truck in two overlapping bases counts for the nearer; by name
// case-insensitively.
std::vector<ApiVehicle> trucksInBase(const FleetBase& base, const std::vector<ApiVehicle>& vehicles,
                                     const std::map<std::string, VehicleLocation>& locations,
                                     const std::vector<FleetBase>& bases);

}  // namespace app
