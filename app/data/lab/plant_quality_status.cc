/*
 * Reads the server's answer on what holds up the plant and sums it up.
 * PlantQualityStatus::fromJson walks the lists and gives each entry to the reader of its own
 * record, keeping the server's order. isClear() and exceededCount() keep no state of their own:
 * they look at the lists at each call, so they stay right when a list is changed.
 */
#include "data/lab/plant_quality_status.h"

#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>

#include <algorithm>

#include <nlohmann/json.hpp>

namespace app {

HeldTrip HeldTrip::fromJson(const fw::Json& value) {
  HeldTrip trip;
  trip.id = fw::json::text(value, "id");
  trip.tripNumber = fw::json::optionalTruncatedInteger(value, "tripNumber");
  trip.deliveryNoteNumber = fw::json::optionalNonEmptyString(value, "deliveryNoteNumber");
  // A held load without a status reads as "planned"; a time-limit row without one keeps an empty
  // text instead.
  trip.status = fw::json::text(value, "status", "planned");
  trip.mixCode = fw::json::optionalNonEmptyString(value, "mixCode");
  trip.reason = fw::json::optionalNonEmptyString(value, "reason");
  return trip;
}

TimeLimitRow TimeLimitRow::fromJson(const fw::Json& value) {
  TimeLimitRow row;
  row.tripId = fw::json::text(value, "tripId");
  row.tripNumber = fw::json::optionalTruncatedInteger(value, "tripNumber");
  row.deliveryNoteNumber = fw::json::optionalNonEmptyString(value, "deliveryNoteNumber");
  row.status = fw::json::text(value, "status");
  // The vehicle's name and plate sit one level down. A missing vehicle gives an empty object, so
  // both are simply absent and the row is still read.
  const fw::Json vehicle = fw::json::objectOrEmpty(value, "vehicle");
  row.vehicleName = fw::json::optionalNonEmptyString(vehicle, "name");
  row.vehiclePlate = fw::json::optionalNonEmptyString(vehicle, "plate");
  row.mixCode = fw::json::optionalNonEmptyString(value, "mixCode");
  // The limit's members lie in the row beside the others, so the row itself is passed on. Anything
  // but an object is replaced by an empty one, and a state that cannot be read becomes a default
  // TimeLimitState, so each row has one.
  row.timeLimit = TimeLimitState::fromJson(value.is_object() ? value : fw::Json::object()).value_or(TimeLimitState{});
  return row;
}

std::size_t PlantQualityStatus::exceededCount() const {
  return static_cast<std::size_t>(std::count_if(timeLimits.begin(), timeLimits.end(),
                                                [](const TimeLimitRow& row) { return row.timeLimit.exceeded; }));
}

// Time limits are judged by exceededCount(), not by an empty list: three loads in transit within
// their limits leave the plant clear, and one of them going over ends that.
bool PlantQualityStatus::isClear() const {
  return heldMixes.empty() && heldTrips.empty() && overdueCalibrations.empty() && outOfCalibration.empty() &&
         exceededCount() == 0;
}

PlantQualityStatus PlantQualityStatus::fromJson(const fw::Json& value) {
  PlantQualityStatus status;
  for (const fw::Json& mix : fw::json::listOfObjects(value, "heldMixes"))
    status.heldMixes.push_back(HeldMix::fromJson(mix));
  for (const fw::Json& trip : fw::json::listOfObjects(value, "heldTrips"))
    status.heldTrips.push_back(HeldTrip::fromJson(trip));
  for (const fw::Json& row : fw::json::listOfObjects(value, "timeLimits"))
    status.timeLimits.push_back(TimeLimitRow::fromJson(row));
  // Both equipment lists are nested under "calibration"; when it is missing, each lookup finds
  // nothing and listOf receives a JSON null.
  const fw::Json calibration = fw::json::objectOrEmpty(value, "calibration");
  status.overdueCalibrations = CalibrationWarning::listOf(fw::json::memberOrNull(calibration, "overdue"));
  status.outOfCalibration = CalibrationWarning::listOf(fw::json::memberOrNull(calibration, "outOfCalibration"));
  return status;
}

}  // namespace app
