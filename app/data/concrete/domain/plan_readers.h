#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"

// The one reading that the concrete records add to the framework's member readers:
// "optional text" is the member when it is a JSON string of at least one character, and
// none otherwise (a number, a list and "" give none; a string of blanks is kept). The
// other readings of these records are the framework's own: text (fw::json::text), number
// (fw::json::number), optional number (fw::json::optionalNumber), count and optional
// integer (fw::json::truncatedNumber, fw::json::optionalTruncatedNumber: a JSON number
// truncated toward zero, none past the 64-bit range) and flag (fw::json::flag).
namespace app {

std::optional<std::string> nonEmptyString(const fw::Json& object, std::string_view key);

}  // namespace app
