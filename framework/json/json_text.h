#pragma once

#include <string>

#include "json/json.h"

namespace fw {

// The text form of a JSON value, independent of the process locale:
// - integers without decimals: 5 -> "5", -12 -> "-12";
// - reals in their shortest form that reads back to the same value, always with a
//   decimal part or an exponent: 2019.0 -> "2019.0", 0.1 -> "0.1", 1e21 -> "1e+21",
//   1e-7 -> "1e-7", -0.0 -> "-0.0"; plain digits up to 1e21, exponent form from there,
//   and below 1e-6; NaN and the infinities as "NaN", "Infinity", "-Infinity";
// - strings as they are (no quotes), bools as "true" / "false";
// - null as the empty text, so that a missing value never shows as "null";
// - arrays and objects as compact JSON.
std::string textOf(const Json& value);

// The text form of an id as the server sent it: a string as it is, an integer without
// decimals, a real through textOf; null (or a missing member read as null) is empty.
// An id that is a bool, an array or an object is not an id: empty.
std::string idText(const Json& value);

}  // namespace fw
