#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"

// The value rules of the GPS installation answers, beside the framework's readers: an
// integer is truncated toward zero, and an unreadable one is 0.
namespace app::gps_rules {

// `absent` for an absent or null member; otherwise an integer as it is, another number
// truncated, else the text form read as a decimal integer, and 0 when none of that works.
std::int64_t integerOr(const fw::Json& object, std::string_view key, std::int64_t absent);
// An optional integer as JSON: the number, or null.
fw::Json integerOrNull(const std::optional<std::int64_t>& value);
// The "target" object of the status and readiness answers: {"host", "port", "protocol"},
// the port null when absent.
fw::Json targetJson(const std::string& host, const std::optional<std::int64_t>& port, const std::string& protocol);
// "—" without a host; the host alone without a port; else "host:port".
std::string targetLabel(const std::string& host, const std::optional<std::int64_t>& port);

}  // namespace app::gps_rules
