#include "data/fleet/vehicle_properties.h"

#include <nlohmann/json.hpp>

#include "json/json_members.h"
#include "json/json_numbers.h"

namespace app {

VehicleProperties VehicleProperties::fromJson(const fw::Json& object) {
  using namespace fw::json;
  VehicleProperties v;
  v.id = text(object, "id");
  v.name = text(object, "name");
  v.code = optionalTrimmedText(object, "code");
  v.category = optionalTrimmedText(object, "category");
  v.make = optionalTrimmedText(object, "make");
  v.model = optionalTrimmedText(object, "model");
  v.year = optionalInteger(object, "year");
  v.color = optionalTrimmedText(object, "color");
  v.notes = optionalTrimmedText(object, "notes");
  v.capacityValue = optionalReal(object, "capacityValue");
  v.capacityUnit = optionalTrimmedText(object, "capacityUnit");
  v.rentalDayRate = optionalReal(object, "rentalDayRate");
  v.rentalVolumeRate = optionalReal(object, "rentalVolumeRate");
  v.operationalStatus = optionalTrimmedText(object, "operationalStatus");
  return v;
}

}  // namespace app
