#pragma once

#include <optional>
#include <string>
#include <utility>

namespace app {

// A coordinate as typed: trimmed, every "," read as ".", then a decimal number; none when
// the text is empty or is no number. "36,7538" reads 36.7538.
std::optional<double> parseSiteCoord(const std::string& text);

// A latitude and longitude pasted or typed into one coordinate field, as the two texts to
// write into the latitude and longitude fields; none when the text is not a pair. Two
// numbers (optional minus, optional decimals after a point) split on ";", on a comma
// followed by a blank, or on a bare comma only when both carry a decimal point: one
// number typed with a decimal comma ("36,75") is never taken for a pair.
std::optional<std::pair<std::string, std::string>> splitPair(const std::string& text);

// The message key of a site draft's validation result.
std::string siteValidationErrorKey(const std::string& error);

}  // namespace app
