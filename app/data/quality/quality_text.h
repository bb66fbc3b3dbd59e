#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"

// The one reading rule of the quality replies and the list rule they share.
namespace app::quality_text {

// The member's text form trimmed; none when absent, null or empty after trimming.
std::optional<std::string> member(const fw::Json& object, std::string_view key);
// The same with a default for no value.
std::string member(const fw::Json& object, std::string_view key, std::string fallback);
// The objects of the reply's list under `key` that have an id by the text rule, in order;
// none when the reply is no object or the member no list.
std::vector<fw::Json> recordsOf(const fw::Json& reply, std::string_view key);
// The reply's object under `key` when it has an id by the text rule; nullptr otherwise.
const fw::Json* recordOf(const fw::Json& reply, std::string_view key);

}  // namespace app::quality_text
