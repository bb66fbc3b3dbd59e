/*
 * Picks one display text out of the several shapes in which people and goods arrive, by trying the
 * candidates in a fixed order and skipping blank ones.
 */
#include "data/supply/supply_names.h"

#include <json/json_members.h>

#include <nlohmann/json.hpp>

namespace app {

std::optional<std::string> supplyPersonName(const fw::Json& value) {
  if (value.is_string()) return fw::json::optionalTrimmedTextOf(&value);
  if (!value.is_object() || value.empty()) return std::nullopt;
  // A complete name wins over the separate parts, which are read only when all three keys give
  // nothing.
  if (auto name = fw::json::firstTrimmedTextOf({fw::json::member(value, "fullName"), fw::json::member(value, "name"),
                                                fw::json::member(value, "displayName")}))
    return name;
  const auto first = fw::json::optionalTrimmedText(value, "firstName");
  const auto last = fw::json::optionalTrimmedText(value, "lastName");
  if (first && last) return *first + " " + *last;
  // With one part alone no blank is added.
  if (first || last) return first ? first : last;
  return fw::json::optionalTrimmedText(value, "email");
}

// The row's own text comes first, so it overrides the linked stock item or material.
std::string goodsText(const fw::Json& row, std::string_view ownKey, std::string_view itemKey) {
  return fw::json::firstTrimmedTextOf({fw::json::member(row, ownKey),
                                       fw::json::member(fw::json::memberOrNull(row, "stockItem"), itemKey),
                                       fw::json::member(fw::json::memberOrNull(row, "plantMaterial"), itemKey)})
      .value_or("");
}

}  // namespace app
