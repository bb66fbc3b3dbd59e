#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The one way every screen writes a number, an amount, a quantity with its unit, a
// distance, a speed and a duration. Locale-free: the process locale plays no part, digits
// are ASCII in every language, roundings are made on the exact binary value with halves
// away from zero, and nothing is ever shown as "-0". French takes a decimal comma,
// English and Arabic a point. In Arabic each result is wrapped in directional isolates,
// so that the number and its unit stay together and in order inside right-to-left text;
// in English and French no mark is added.
namespace app {

// A whole number, no grouping: "12", "-3".
std::string formatNumber(std::int64_t value, std::string_view language);

// At most `maxDecimals` decimals, trailing zeros dropped: 46.5 -> "46,5" (fr), "46.5"
// (en); 3.0 -> "3".
std::string formatDecimal(double value, int maxDecimals, std::string_view language);

// Exactly `decimals` decimals, halves away from zero: 4 -> "4,0" (fr), 3.76 -> "3.8" (en),
// for a value read on a fixed scale such as a rating.
std::string formatFixedDecimal(double value, int decimals, std::string_view language);

// formatDecimal without the isolates, for a caller that isolates a longer text of its own.
std::string plainDecimal(double value, int maxDecimals, std::string_view language);

// An amount of money: the whole part grouped by three with U+202F, a decimal comma and
// two decimals unless they are "00", then a blank and the currency ("1 234,50 DA",
// "-1 500 DA"). The dinar, however a record names it ("DA", "DZD", nothing), is written
// "DA" ("دج" in Arabic); any other currency code as given. In Arabic, one first-strong isolate.
std::string formatAmount(double value, std::string_view language, std::string_view currency = {});

// A quantity and its unit: formatDecimal of the value (at most three decimals), a blank
// and the unit's label in `language` ("7,5 m³", "12 pces", "12 قطعة"); a unit this table
// does not know is written as given, a blank unit leaves the number alone. In Arabic the
// pair is one first-strong isolate, so that the unit stays after its number.
std::string formatQuantity(double value, std::string_view unit, std::string_view language, int maxDecimals = 3);

// The label of a unit in `language`: "pcs", "pc", "kg", "t", "m3"/"m³", "l"/"L", "m",
// "mm", "km", "km/h", "min", "s", "h", "max", "MPa" and "kN" have their own; any other unit is returned trimmed.
std::string unitLabel(std::string_view unit, std::string_view language);

// A distance in kilometres: below 1 km in whole metres ("850 m"), else with one decimal
// ("12,5 km" in French).
std::string formatDistance(double kilometres, std::string_view language);

// A speed in whole kilometres an hour: "43 km/h".
std::string formatSpeed(double kmh, std::string_view language);

// A duration in whole minutes: "45 min", "2 h", "1 h 05 min"; a negative one as zero.
std::string formatDuration(std::int64_t minutes, std::string_view language);

// The number of `value` rounded to `decimals` digits after the point, halves away from
// zero, with a point and no trailing-zero removal: (12.345, 1) -> "12.3", (0.25, 1) ->
// "0.3". Not finite: "NaN", "Infinity", "-Infinity". The digits every formatter above
// starts from.
std::string roundedDecimalDigits(double value, int decimals);

}  // namespace app
