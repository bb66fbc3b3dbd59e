#pragma once

#include <string>

// Numbers written for the wire and for form fields. Locale-free: a French desktop
// changes no decimal point.
namespace app::wire {

// `value` with exactly `decimals` digits after the point, rounded on its exact binary
// value with halves away from zero: 12.345 -> "12.3", 0.25 -> "0.3", -0.25 -> "-0.3",
// 2.0 -> "2.0" (one decimal), -0.04 -> "-0.0". Not finite: "NaN", "Infinity", "-Infinity".
std::string fixedDecimals(double value, int decimals);

// The shortest decimal text that reads back as `value`, with a decimal part or an
// exponent (36.7 -> "36.7", 3.0 -> "3.0").
std::string shortestReal(double value);

}  // namespace app::wire
