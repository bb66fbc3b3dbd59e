#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/fleet/vehicle_detail.h"
#include "json/json.h"

namespace app::vehicle_edit {

// What the vehicle edit sheet's fields hold, as typed.
struct Input {
  std::string name, plate, code, category, make, model, year, color, capacity, rentalDay, rentalVolume, notes;
  std::string capacityUnit;
  // Whether the user picked the unit (an untouched choice is the record's, or "m³").
  bool unitChosen = false;
};

inline constexpr double kMaxRate = 100'000'000;

// A number as the sheet's fields show it: 6.0 as "6", otherwise the shortest text that
// reads back as the same number ("6.25"); never with the desktop's decimal comma.
std::string trimNumber(double value);

// The trimmed text read as a year (digits only), a capacity of 0 or more, a rate from 0
// to 100,000,000; a comma counts as the decimal point. None for an empty text or one that
// does not read as such a number.
std::optional<std::int64_t> parsedYear(const std::string& text);
std::optional<double> parsedCapacity(const std::string& text);
std::optional<double> parsedRate(const std::string& text);

// The key of the first failed check of Save: "vehNameReq", "vehYearInvalid",
// "vehCapacityInvalid", "vehRateInvalid"; none when every field passes.
std::optional<std::string> checkError(const Input& input);

// The fields that differ from `record`, in the order "name", "plate", "code",
// "category", "make", "model", "color", "notes", "year", "capacityValue",
// "capacityUnit", "rentalDayRate", "rentalVolumeRate"; a cleared text or number as null.
// A unit the user picked is sent whenever a capacity is set and it differs from the
// record's, also on a vehicle that has no unit on record.
fw::Json changedFields(const VehicleDetail& record, const Input& input);

}  // namespace app::vehicle_edit
