#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"

// The value rules of the GPS installation answers, beside the general ones of
// data/wire: integers default to 0 and a real is truncated toward zero.
namespace app::gps_rules {

// An integer as it is, another number truncated, else the text form read as a decimal
// integer; 0 when none of that works (also when absent).
std::int64_t integer(const fw::Json& object, std::string_view key);
// As `integer`, with `absent` standing in for an absent or null member.
std::int64_t integerOr(const fw::Json& object, std::string_view key, std::int64_t absent);
// None when absent or null or unreadable, else as `integer`.
std::optional<std::int64_t> optionalInteger(const fw::Json& object, std::string_view key);
// The text, or `absent` when the member is absent or null.
std::string textOr(const fw::Json& object, std::string_view key, std::string_view absent);
// An optional integer as JSON: the number, or null.
fw::Json integerOrNull(const std::optional<std::int64_t>& value);
// The "target" object of the status and readiness answers: {"host", "port", "protocol"},
// the port null when absent.
fw::Json targetJson(const std::string& host, const std::optional<std::int64_t>& port, const std::string& protocol);
// "—" without a host; the host alone without a port; else "host:port".
std::string targetLabel(const std::string& host, const std::optional<std::int64_t>& port);

}  // namespace app::gps_rules
