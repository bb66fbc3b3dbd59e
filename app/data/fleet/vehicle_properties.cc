#include "data/fleet/vehicle_properties.h"

#include <nlohmann/json.hpp>

#include "data/wire/wire_values.h"

namespace app {

VehicleProperties VehicleProperties::fromJson(const fw::Json& object) {
  using namespace wire;
  VehicleProperties v;
  v.id = text(object, "id");
  v.name = text(object, "name");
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
  return v;
}

}  // namespace app
