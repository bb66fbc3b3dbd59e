#pragma once

#include <optional>
#include <string>

#include "json/json.h"

namespace app {

// One entry of a trip's truck and driver ledger: the new and previous truck and driver,
// when the change was made and, for a swap on an assigned trip, why. The five optional
// texts are trimmed, and an empty one is absent.
struct TripAssignment {
  std::string id;
  std::string changedAt;  // ISO 8601, as sent
  std::optional<std::string> vehicleId;
  std::optional<std::string> previousVehicleId;
  std::optional<std::string> driverId;
  std::optional<std::string> previousDriverId;
  std::optional<std::string> reason;

  // Anything but an object reads as an empty object; never throws.
  static TripAssignment fromJson(const fw::Json& value);

  bool operator==(const TripAssignment&) const = default;
};

}  // namespace app
