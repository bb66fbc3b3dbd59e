#include "data/driver_live/driver_live.h"

#include <map/geodesy.h>
#include <text/trimmed_text.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>

#include "json/json_lists.h"
#include "json/json_members.h"
#include "json/json_numbers.h"
#include "json/json_text.h"

namespace app {

namespace driver_json {

std::optional<double> finiteNumberOf(const fw::Json* value) {
  if (!value || !(value->is_number() || value->is_string())) return std::nullopt;
  const std::optional<double> number = fw::json::realOf(value);
  if (!number || !std::isfinite(*number)) return std::nullopt;
  return number;
}

bool flagOf(const fw::Json* value, bool fallback) {
  if (!value) return fallback;
  if (value->is_boolean()) return value->get<bool>();
  std::string text = fw::textOf(*value);
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  if (text == "true" || text == "1") return true;
  if (text == "false" || text == "0") return false;
  return fallback;
}

std::optional<std::pair<double, double>> positionOf(const fw::Json& object) {
  const auto latitude = finiteNumberOf(fw::json::member(object, "latitude"));
  const auto longitude = finiteNumberOf(fw::json::member(object, "longitude"));
  if (!latitude || *latitude < -90 || *latitude > 90) return std::nullopt;
  if (!longitude || *longitude < -180 || *longitude > 180) return std::nullopt;
  return std::make_pair(*latitude, *longitude);
}

}  // namespace driver_json

bool DriverLive::fresh() const { return !stale && !(latitude == 0 && longitude == 0); }

double DriverLive::gapMetersTo(double toLatitude, double toLongitude) const {
  const fw::map::LatLng from{latitude, longitude};
  const fw::map::LatLng to{toLatitude, toLongitude};
  return fw::map::geodesy::vincentyDistance(from, to).value_or(fw::map::geodesy::haversineDistance(from, to));
}

std::optional<DriverLive> DriverLive::tryFrom(const fw::Json& object) {
  DriverLive driver;
  driver.driverId = fw::trimmedText(fw::json::text(object, "driverId"));
  if (driver.driverId.empty()) return std::nullopt;
  const auto position = driver_json::positionOf(object);
  if (!position) return std::nullopt;
  driver.latitude = position->first;
  driver.longitude = position->second;
  driver.name = fw::json::text(object, "name");
  driver.stale = driver_json::flagOf(fw::json::member(object, "stale"), false);
  driver.fixAt = fw::json::text(object, "fixAt");
  if (const fw::Json* vehicle = fw::json::objectMember(object, "vehicle")) {
    std::string vehicleId = fw::trimmedText(fw::json::text(*vehicle, "id"));
    if (!vehicleId.empty()) driver.vehicleId = std::move(vehicleId);
  }
  return driver;
}

std::vector<DriverLive> DriverLive::parseAll(const fw::Json& data) {
  std::vector<DriverLive> drivers;
  for (const fw::Json& row : fw::json::listOfObjects(data, "drivers"))
    if (auto driver = tryFrom(row)) drivers.push_back(std::move(*driver));
  return drivers;
}

std::optional<SourceAgreement> compareDriverToTruck(const std::optional<DriverLive>& driver,
                                                    const std::optional<VehicleLocation>& truck) {
  if (!driver || !truck || !driver->fresh()) return std::nullopt;
  if (truck->latitude == 0 && truck->longitude == 0) return std::nullopt;
  if (truck->stale) return std::nullopt;
  SourceAgreement agreement;
  agreement.gapMeters = driver->gapMetersTo(truck->latitude, truck->longitude);
  agreement.disagree = agreement.gapMeters > SourceAgreement::kDisagreeMeters;
  return agreement;
}

std::map<std::string, DriverLive> indexDriversByVehicle(const std::vector<DriverLive>& drivers) {
  std::map<std::string, DriverLive> byVehicle;
  for (const DriverLive& driver : drivers)
    if (driver.vehicleId && !driver.vehicleId->empty()) byVehicle.insert_or_assign(*driver.vehicleId, driver);
  return byVehicle;
}

}  // namespace app
