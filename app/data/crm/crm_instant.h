#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace app {

// The current time of the CRM's derived values and writes, in milliseconds since the
// epoch; injected so that a test fixes it.
using CrmClock = std::function<std::int64_t()>;

// An ISO 8601 date or date-time of a CRM record as microseconds since the epoch. The CRM
// writes its times in UTC, so a text without an offset is read as UTC (not as the
// desktop's zone); a text with one keeps it. None when it does not parse.
std::optional<std::int64_t> crmInstantUs(std::string_view text);

// A possibly unset time lies strictly before `nowMs`; false when it does not parse.
bool crmBefore(const std::optional<std::string>& text, std::int64_t nowMs);

}  // namespace app
