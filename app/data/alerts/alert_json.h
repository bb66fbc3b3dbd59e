#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "json/json.h"

namespace app::alert_json {

// The index of the wire text that the value equals exactly; none for another text or a
// value that is not a text.
std::optional<std::size_t> wireIndexOf(const fw::Json& value, std::span<const std::string_view> wires);

// A typed parameter: every "," replaced by "." and the whole text (blanks around it
// allowed) read as one decimal number with optional sign, fraction and exponent, or as
// "NaN" or "Infinity"; none for anything else, the empty text included. Locale-free.
std::optional<double> decimalNumber(std::string text);

// The form in which a parameter is shown: an integral value as its digits (80.0 -> "80"),
// another finite one in its shortest form (12.5), an infinite one as "∞" or "-∞", which
// decimalNumber does not read back.
std::string wholeForm(double value);

}  // namespace app::alert_json
