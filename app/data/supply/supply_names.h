#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/supply/supply_names.h"
#include "json/json.h"

// How the supply answers name people and goods, which they send in more than one shape.
namespace app {

// The display name of a person given as a text or as an object: the trimmed text; else the
// first non-blank of "fullName", "name", "displayName"; else "firstName" and "lastName"
// joined by a blank; else "email". None when nothing is left.
std::optional<std::string> supplyPersonName(const fw::Json& value);

// What a line of goods names, as its key of its own, else the same key of its "stockItem",
// else of its "plantMaterial" ("" when none gives a text): the line's "unit", say.
std::string goodsText(const fw::Json& row, std::string_view ownKey, std::string_view itemKey);

}  // namespace app
