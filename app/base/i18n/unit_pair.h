#pragma once

#include <string>
#include <string_view>

namespace app {

// A number its caller has already written (grouped, or two numbers around a "/") and the
// label of its unit, kept together as formatQuantity keeps them: "12 345 m³", "8 / 20 m³";
// in Arabic one first-strong isolate, so that the unit stays after its number.
std::string withUnit(const std::string& number, std::string_view unit, std::string_view language);

}  // namespace app
