#include "data/supply/stock_movement.h"

#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>
#include <json/json_text.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string_view>

#include "base/time/iso_date_time.h"

namespace app::supply {

namespace {

// The trimmed text form of a present value; none when it is blank.
std::optional<std::string> trimmedOrNone(const fw::Json* value) {
  if (!value) return std::nullopt;
  std::string text = fw::trimmedText(fw::textOf(*value));
  if (text.empty()) return std::nullopt;
  return text;
}

std::optional<std::string> personName(const fw::Json* person) {
  if (!person) return std::nullopt;
  if (person->is_string()) return trimmedOrNone(person);
  if (!person->is_object()) return std::nullopt;
  for (std::string_view key : {"fullName", "name", "displayName"})
    if (auto name = fw::json::optionalTrimmedText(*person, key)) return name;
  const auto first = fw::json::optionalTrimmedText(*person, "firstName");
  const auto last = fw::json::optionalTrimmedText(*person, "lastName");
  if (first && last) return *first + " " + *last;
  if (first || last) return first ? first : last;
  return fw::json::optionalTrimmedText(*person, "email");
}

}  // namespace

StockMovement StockMovement::fromJson(const fw::Json& value) {
  StockMovement movement;
  movement.id = fw::json::text(value, "id");
  movement.kind = fw::json::text(value, "kind");
  movement.quantity = fw::json::optionalReal(value, "quantity").value_or(0);
  movement.quantityAfter = fw::json::optionalReal(value, "quantityAfter");
  movement.workOrderCode = fw::json::optionalTrimmedText(value, "workOrderCode");
  if (!movement.workOrderCode)
    movement.workOrderCode = fw::json::optionalTrimmedText(fw::json::memberOrNull(value, "workOrder"), "code");
  movement.note = fw::json::optionalTrimmedText(value, "note");
  if (const auto at = fw::json::optionalNonEmptyString(value, "createdAt"))
    if (const auto instant = parseIsoDateTime(*at)) movement.createdAt = instant->to_local();
  movement.createdByName = fw::json::optionalTrimmedText(value, "createdByName");
  if (!movement.createdByName) movement.createdByName = personName(fw::json::member(value, "createdBy"));
  return movement;
}

std::vector<StockMovement> StockMovement::parseList(const fw::Json& answer) {
  const fw::Json* rows = answer.is_array() ? &answer : fw::json::member(answer, "movements");
  std::vector<StockMovement> movements;
  for (const fw::Json& row : fw::json::objectsOf(rows)) movements.push_back(fromJson(row));
  return movements;
}

}  // namespace app::supply
