#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"

namespace fw {

// Lenient readers for the models' `fromJson`: a server that leaves a member out, sends
// null or sends a value of another kind never makes a model fail to load. `object` may be
// anything; only a JSON object has members, so every other value reads as "missing".
//
// Texts: a string as it is; a number as its text form (textOf), because ids and codes
// arrive as numbers from some endpoints and as strings from others; anything else
// (missing, null, bool, array, object) is empty, or none for the optional reader.
std::string readString(const Json& object, std::string_view key);
std::optional<std::string> readOptionalString(const Json& object, std::string_view key);

// Integers: an integer as it is; a real by its integer part (towards zero), when it is
// finite and fits; anything else, a numeric string included, is 0 or none.
std::int64_t readInt(const Json& object, std::string_view key);
std::optional<std::int64_t> readOptionalInt(const Json& object, std::string_view key);

// Reals: any JSON number; anything else is 0 or none.
double readDouble(const Json& object, std::string_view key);
std::optional<double> readOptionalDouble(const Json& object, std::string_view key);

// Flags: true only for JSON true. The optional reader gives none unless the value is a
// JSON bool.
bool readBool(const Json& object, std::string_view key);
std::optional<bool> readOptionalBool(const Json& object, std::string_view key);

// The rows of a list reply: the reply itself when it is a bare list, else the list under
// `ownKey` (the endpoint's own name for it, such as "vehicles"; skipped when empty), else
// under "data", else under "items"; else an empty list. Always returns an array.
Json readList(const Json& reply, std::string_view ownKey);

}  // namespace fw
