#include "data/lab/plant_quality_status.h"

#include <json/json_members.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "data/lab/lab_readers.h"

namespace app {

HeldTrip HeldTrip::fromJson(const fw::Json& value) {
  HeldTrip trip;
  trip.id = lab::text(value, "id");
  trip.tripNumber = lab::integer(value, "tripNumber");
  trip.deliveryNoteNumber = lab::optionalText(value, "deliveryNoteNumber");
  trip.status = lab::text(value, "status", "planned");
  trip.mixCode = lab::optionalText(value, "mixCode");
  trip.reason = lab::optionalText(value, "reason");
  return trip;
}

TimeLimitRow TimeLimitRow::fromJson(const fw::Json& value) {
  TimeLimitRow row;
  row.tripId = lab::text(value, "tripId");
  row.tripNumber = lab::integer(value, "tripNumber");
  row.deliveryNoteNumber = lab::optionalText(value, "deliveryNoteNumber");
  row.status = lab::text(value, "status");
  const fw::Json vehicle = lab::object(value, "vehicle");
  row.vehicleName = lab::optionalText(vehicle, "name");
  row.vehiclePlate = lab::optionalText(vehicle, "plate");
  row.mixCode = lab::optionalText(value, "mixCode");
  row.timeLimit = TimeLimitState::fromJson(value.is_object() ? value : fw::Json::object()).value_or(TimeLimitState{});
  return row;
}

std::size_t PlantQualityStatus::exceededCount() const {
  return static_cast<std::size_t>(std::count_if(timeLimits.begin(), timeLimits.end(),
                                                [](const TimeLimitRow& row) { return row.timeLimit.exceeded; }));
}

bool PlantQualityStatus::isClear() const {
  return heldMixes.empty() && heldTrips.empty() && overdueCalibrations.empty() && outOfCalibration.empty() &&
         exceededCount() == 0;
}

PlantQualityStatus PlantQualityStatus::fromJson(const fw::Json& value) {
  PlantQualityStatus status;
  for (const fw::Json& mix : lab::objects(value, "heldMixes")) status.heldMixes.push_back(HeldMix::fromJson(mix));
  for (const fw::Json& trip : lab::objects(value, "heldTrips")) status.heldTrips.push_back(HeldTrip::fromJson(trip));
  for (const fw::Json& row : lab::objects(value, "timeLimits"))
    status.timeLimits.push_back(TimeLimitRow::fromJson(row));
  const fw::Json calibration = lab::object(value, "calibration");
  status.overdueCalibrations = CalibrationWarning::listOf(fw::json::memberOrNull(calibration, "overdue"));
  status.outOfCalibration = CalibrationWarning::listOf(fw::json::memberOrNull(calibration, "outOfCalibration"));
  return status;
}

}  // namespace app
