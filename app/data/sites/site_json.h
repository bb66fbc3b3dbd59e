#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"

namespace app::site_json {

// The reading rules that both site models share.

// The member's text form when that is not empty ("geofenceId" 42 gives "42").
std::optional<std::string> nonEmptyText(const fw::Json& object, std::string_view key);
// "_count"[key] when "_count" is an object and the value is a number, truncated; else 0.
std::int64_t countOf(const fw::Json& object, std::string_view key);

}  // namespace app::site_json
