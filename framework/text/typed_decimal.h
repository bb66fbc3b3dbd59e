#pragma once

#include <optional>
#include <string_view>

namespace fw {

// A decimal number as a user types it: trimmed, "," read as "." (so "12,5" and "12.5" are
// both twelve and a half), then an optional sign, digits with an optional fraction and
// an optional exponent. None for an empty text, anything else ("abc", "1.2.3", "NaN",
// "inf", "0x1A") and a number too large for a double. Locale-free: the desktop's decimal
// point is never consulted.
std::optional<double> typedDecimal(std::string_view text);

}  // namespace fw
