#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/tracking/vehicle_location.h"
#include "json/json.h"

namespace app {

// One driver's latest phone position as the server reports it.
struct DriverLive {
  std::string driverId;  // trimmed, never empty
  std::string name;      // untrimmed, may be empty
  double latitude = 0;   // -90 to 90
  double longitude = 0;  // -180 to 180
  bool stale = false;
  std::string fixAt;  // as sent, may be empty
  std::optional<std::string> vehicleId;

  // Not marked stale and not exactly at (0, 0).
  bool fresh() const;
  // The geodesic distance in metres to the point (Vincenty on WGS 84). For the nearly
  // antipodal pairs where that iteration finds no answer, the spherical distance.
  double gapMetersTo(double latitude, double longitude) const;

  // None without a driver id or with a position that is not a number within its range;
  // the other members are read leniently.
  static std::optional<DriverLive> tryFrom(const fw::Json& object);
  // The readable drivers of the list under "drivers", in order; another shape gives none.
  static std::vector<DriverLive> parseAll(const fw::Json& data);

  bool operator==(const DriverLive&) const = default;
};

// A driver's phone against his truck's tracker.
struct SourceAgreement {
  double gapMeters = 0;
  bool disagree = false;  // more than kDisagreeMeters apart

  static constexpr double kDisagreeMeters = 200;

  bool operator==(const SourceAgreement&) const = default;
};

// None when either is missing, the driver is not fresh, or the truck is at (0, 0) or
// stale.
std::optional<SourceAgreement> compareDriverToTruck(const std::optional<DriverLive>& driver,
                                                    const std::optional<VehicleLocation>& truck);

// The drivers by the vehicle they are linked to; of two on one vehicle, the later wins.
std::map<std::string, DriverLive> indexDriversByVehicle(const std::vector<DriverLive>& drivers);

namespace driver_json {
// A JSON number, or a text that parses as a real once trimmed (without the process
// locale); none for anything else and for a result that is not finite.
std::optional<double> finiteNumberOf(const fw::Json* value);
// A truth value as it is; absent or null gives `fallback`; anything else as lower-cased
// text: "true" and "1" are true, "false" and "0" false, the rest `fallback`.
bool flagOf(const fw::Json* value, bool fallback);
// Latitude and longitude read as finite numbers within their ranges, or none.
std::optional<std::pair<double, double>> positionOf(const fw::Json& object);
}  // namespace driver_json

}  // namespace app
