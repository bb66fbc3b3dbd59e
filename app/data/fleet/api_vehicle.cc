#include "data/fleet/api_vehicle.h"

#include <nlohmann/json.hpp>

#include "data/fleet/truck_label.h"
#include "data/wire/wire_values.h"

namespace app {

ApiVehicle ApiVehicle::fromJson(const fw::Json& object) {
  using namespace wire;
  ApiVehicle v;
  v.id = text(object, "id");
  v.organizationId = firstText(object, {"organizationId", "orgId"});
  v.name = text(object, "name");
  v.plate = text(object, "plate");
  v.device = DeviceInfo::ofVehicleRow(object);
  v.code = nullableText(object, "code");
  v.category = nullableText(object, "category");
  v.make = nullableText(object, "make");
  v.model = nullableText(object, "model");
  v.year = nullableInt(object, "year");
  v.color = nullableText(object, "color");
  v.notes = nullableText(object, "notes");
  v.capacityValue = nullableDouble(object, "capacityValue");
  v.capacityUnit = nullableText(object, "capacityUnit");
  v.rentalDayRate = nullableDouble(object, "rentalDayRate");
  v.rentalVolumeRate = nullableDouble(object, "rentalVolumeRate");
  v.operationalStatus = nullableText(object, "operationalStatus");
  if (const fw::Json* driver = member(object, "driver")) v.driver = VehicleDriverRef::tryParse(*driver);
  return v;
}

std::string ApiVehicle::displayName() const { return truckLabel(name, plate, id); }

}  // namespace app
