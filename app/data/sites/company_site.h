#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "json/json.h"

namespace app {

// A place of the company itself: a plant, a depot (the fleet's bases), a garage, an office
// or another place. Every key has a fallback: reading never fails.
struct CompanySite {
  std::string id;
  std::string organizationId;
  std::string name;
  std::string type = "other";
  std::optional<std::int64_t> radiusM;  // metres, rounded halves away from zero; numbers only
  std::optional<std::string> address;
  std::optional<double> latitude;
  std::optional<double> longitude;
  std::string status = "active";
  std::optional<std::string> notes;
  bool hasGeofence = false;
  std::optional<std::string> geofenceId;  // the text form of a non-empty "geofenceId"
  std::int64_t vehicleCount = 0;          // "_count"."vehicles"
  std::optional<std::int64_t> version;

  static CompanySite fromJson(const fw::Json& object);

  bool operator==(const CompanySite&) const = default;
};

}  // namespace app
