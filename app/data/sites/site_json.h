#pragma once

#include <cstdint>
#include <string_view>

#include "json/json.h"

namespace app::site_json {

// The reading rule that both site models add to the framework's member readers.

// "_count"[key] when "_count" is an object and the value is a number, truncated; else 0.
std::int64_t countOf(const fw::Json& object, std::string_view key);

}  // namespace app::site_json
