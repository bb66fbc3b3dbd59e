/*
 * Reads a vehicle's detail from JSON and derives its display name.
 */
#include "data/fleet/vehicle_detail.h"

#include <nlohmann/json.hpp>

#include "data/fleet/truck_label.h"
#include "json/json_members.h"

namespace app {

VehicleDetail VehicleDetail::fromJson(const fw::Json& object) {
  using namespace fw::json;
  VehicleDetail v;
  // Fills only the inherited part, since the base reader returns a VehicleProperties; the plate is
  // added afterwards.
  static_cast<VehicleProperties&>(v) = VehicleProperties::fromJson(object);
  v.plate = optionalTrimmedText(object, "plate");
  return v;
}

std::string VehicleDetail::displayName() const { return truckLabel(name, plate, id); }

}  // namespace app
