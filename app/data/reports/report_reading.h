#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"

// The tolerant reading of the reports' answers: a wrong kind never fails, it gives the
// rule's default. A member that is absent reads as null. Kept apart from the stricter
// readers of the other answers.
namespace app::report_reading {

// A JSON number, else the text of the value read as a real once trimmed (decimal or
// exponent form, no hexadecimal, no locale); 0 when neither. "NaN" and "Infinity" are no
// numbers here.
double num(const fw::Json& object, std::string_view key);
// num rounded to the nearest whole number, halves away from zero.
int intOf(const fw::Json& object, std::string_view key);
// None for an absent or null member; else as num, but none where num gives 0 for want of
// a number.
std::optional<double> numOrNull(const fw::Json& object, std::string_view key);
// The member's text (a string as it is, a number in its plain form); empty when absent.
std::string textOrEmpty(const fw::Json& object, std::string_view key);
// The member when it is a non-empty JSON string; none for anything else.
std::optional<std::string> textOrNone(const fw::Json& object, std::string_view key);
// Each item of a JSON array as text; an empty list for anything else.
std::vector<std::string> strings(const fw::Json& object, std::string_view key);
// True only for the JSON true.
bool trueFlag(const fw::Json& object, std::string_view key);
// The objects of a JSON array, other items skipped; an empty list for anything else.
std::vector<const fw::Json*> objects(const fw::Json& object, std::string_view key);

}  // namespace app::report_reading
