/*
 * Turns the texts typed in the edit form into checked values and into a JSON object of what
 * differs from the stored record. The parsers build on each other: a rate is a capacity with an
 * upper limit, and a capacity is a parsed number that is not negative. They give none both for an
 * empty text and for an unreadable one, so checkError() has to pass before the result of
 * changedFields() is sent; otherwise a mistyped number would go out as null and clear the stored
 * value.
 */
#include "features/fleet/vehicle_page/vehicle_edit_fields.h"

#include <glib.h>

#include <charconv>
#include <cmath>

#include "components/fleet_values.h"
#include "data/wire/decimal_text.h"
#include "text/trimmed_text.h"

namespace app::vehicle_edit {

namespace {

// The record's text next to the typed one: a changed text is sent trimmed, an emptied one
// as null.
void diffText(fw::Json& changes, const char* key, const std::optional<std::string>& stored, const std::string& typed) {
  const std::string text = fw::trimmedText(typed);
  if (text == stored.value_or("")) return;
  changes[key] = text.empty() ? fw::Json(nullptr) : fw::Json(text);
}

template <class T>
fw::Json orNull(const std::optional<T>& value) {
  return value ? fw::Json(*value) : fw::Json(nullptr);
}

std::optional<double> parsedNumber(const std::string& text) {
  const std::string trimmed = fw::trimmedText(text);
  if (trimmed.empty()) return std::nullopt;
  return fleetNumber(trimmed);
}

}  // namespace

std::string trimNumber(double value) {
  // Below 1e15 a double holds whole numbers exactly and the cast to 64 bits cannot overflow;
  // infinities and NaN are kept away from the cast. 1500.0 gives "1500", while 6.25 goes to
  // shortestReal().
  if (std::isfinite(value) && value == std::round(value) && std::fabs(value) < 1e15)
    return std::to_string(static_cast<std::int64_t>(value));
  return wire::shortestReal(value);
}

std::optional<std::int64_t> parsedYear(const std::string& text) {
  const std::string digits = fw::trimmedText(text);
  if (digits.empty()) return std::nullopt;
  std::int64_t year = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), year);
  // from_chars stops at the first character that does not fit, so the end test refuses "20a4", and
  // the error test refuses a number too large for 64 bits. It would accept a minus sign, hence the
  // extra test.
  if (error != std::errc() || end != digits.data() + digits.size() || digits[0] == '-') return std::nullopt;
  return year;
}

std::optional<double> parsedCapacity(const std::string& text) {
  const std::optional<double> value = parsedNumber(text);
  if (!value || *value < 0) return std::nullopt;
  return value;
}

std::optional<double> parsedRate(const std::string& text) {
  const std::optional<double> value = parsedCapacity(text);
  if (!value || *value > kMaxRate) return std::nullopt;
  return value;
}

std::optional<std::string> checkError(const Input& input) {
  const std::string name = fw::trimmedText(input.name);
  // Counted in characters, not bytes: 120 letters "é" take 240 bytes and still pass.
  if (name.empty() || g_utf8_strlen(name.c_str(), -1) > 120) return "vehNameReq";
  if (!fw::trimmedText(input.year).empty()) {
    const std::optional<std::int64_t> year = parsedYear(input.year);
    if (!year || *year < 1900 || *year > 2100) return "vehYearInvalid";
  }
  if (!fw::trimmedText(input.capacity).empty() && !parsedCapacity(input.capacity)) return "vehCapacityInvalid";
  for (const std::string* rate : {&input.rentalDay, &input.rentalVolume})
    if (!fw::trimmedText(*rate).empty() && !parsedRate(*rate)) return "vehRateInvalid";
  return std::nullopt;
}

fw::Json changedFields(const VehicleDetail& record, const Input& input) {
  fw::Json changes = fw::Json::object();
  const std::string name = fw::trimmedText(input.name);
  if (name != record.name) changes["name"] = name;
  diffText(changes, "plate", record.plate, input.plate);
  diffText(changes, "code", record.code, input.code);
  diffText(changes, "category", record.category, input.category);
  diffText(changes, "make", record.make, input.make);
  diffText(changes, "model", record.model, input.model);
  diffText(changes, "color", record.color, input.color);
  diffText(changes, "notes", record.notes, input.notes);
  const std::optional<std::int64_t> year = parsedYear(input.year);
  if (year != record.year) changes["year"] = orNull(year);
  const std::optional<double> capacity = parsedCapacity(input.capacity);
  // A new capacity takes the shown unit along, and a cleared one clears the unit: going from 5 "t"
  // to blank sends null for both. On a vehicle with neither on record, typing 5 while "m³" shows
  // sends both, even if the unit was not picked.
  if (capacity != record.capacityValue) {
    changes["capacityValue"] = orNull(capacity);
    const std::optional<std::string> unit = capacity ? std::optional(input.capacityUnit) : std::nullopt;
    if (unit != record.capacityUnit) changes["capacityUnit"] = orNull(unit);
  } else if (input.capacityUnit != record.capacityUnit.value_or("")) {
    // An untouched choice on a vehicle without a unit is only the sheet's default; a
    // unit the user picked for a set capacity is meant.
    if (record.capacityUnit || (input.unitChosen && capacity)) changes["capacityUnit"] = input.capacityUnit;
  }
  const std::optional<double> day = parsedRate(input.rentalDay);
  if (day != record.rentalDayRate) changes["rentalDayRate"] = orNull(day);
  const std::optional<double> volume = parsedRate(input.rentalVolume);
  if (volume != record.rentalVolumeRate) changes["rentalVolumeRate"] = orNull(volume);
  return changes;
}

}  // namespace app::vehicle_edit
