#include "data/fleet/api_vehicle.h"

#include <nlohmann/json.hpp>

#include "data/fleet/truck_label.h"
#include "json/json_members.h"

namespace app {

ApiVehicle ApiVehicle::fromJson(const fw::Json& object) {
  using namespace fw::json;
  ApiVehicle v;
  static_cast<VehicleProperties&>(v) = VehicleProperties::fromJson(object);
  v.organizationId = firstText(object, {"organizationId", "orgId"});
  v.plate = text(object, "plate");
  v.device = DeviceInfo::ofVehicleRow(object);
  if (const fw::Json* driver = member(object, "driver")) v.driver = VehicleDriverRef::tryParse(*driver);
  return v;
}

std::string ApiVehicle::displayName() const { return truckLabel(name, plate, id); }

}  // namespace app
