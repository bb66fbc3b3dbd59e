#pragma once

#include <string_view>

namespace app {

// The abbreviated name of `month` (1 to 12) in `language` ("fr" and "ar" have their own,
// anything else reads English): "Jan", "janv.", "يناير".
std::string_view shortMonthName(int month, std::string_view language);

}  // namespace app
