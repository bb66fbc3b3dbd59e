#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace app {

// A tracker's serial as read from its label: every white space character (any Unicode
// space) and "-" removed; accepted when more than 5 characters remain and at least half
// of them are the ASCII digits "0" to "9" (digits of other scripts do not count); none
// otherwise.
std::optional<std::string> sanitize(std::string_view raw);

}  // namespace app
