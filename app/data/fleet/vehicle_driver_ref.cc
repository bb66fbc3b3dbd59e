/*
 * Reads the driver embedded in a vehicle's JSON, giving none when he cannot be identified.
 */
#include "data/fleet/vehicle_driver_ref.h"

#include <nlohmann/json.hpp>

#include "json/json_members.h"

namespace app {

std::optional<VehicleDriverRef> VehicleDriverRef::tryParse(const fw::Json& value) {
  if (!value.is_object()) return std::nullopt;
  std::string id = fw::json::text(value, "id");
  if (id.empty()) return std::nullopt;
  // Only the id is required; a missing phone does not drop the driver.
  return VehicleDriverRef{std::move(id), fw::json::text(value, "name"), fw::json::optionalTrimmedText(value, "phone")};
}

}  // namespace app
