#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace app {

// The check of a driver's name in the driver dialog: "driversNameReq" unless the name,
// trimmed of white space, is 1 to 100 UTF-16 code units long (a character above U+FFFF
// counts twice). One key for a missing and a too long name.
std::optional<std::string> driverNameError(std::string_view name);

}  // namespace app
