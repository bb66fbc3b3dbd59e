#include "data/fleet/vehicle_driver_ref.h"

#include <nlohmann/json.hpp>

#include "data/wire/wire_values.h"

namespace app {

std::optional<VehicleDriverRef> VehicleDriverRef::tryParse(const fw::Json& value) {
  if (!value.is_object()) return std::nullopt;
  std::string id = wire::text(value, "id");
  if (id.empty()) return std::nullopt;
  return VehicleDriverRef{std::move(id), wire::text(value, "name"), wire::nullableText(value, "phone")};
}

}  // namespace app
