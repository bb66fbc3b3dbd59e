/*
 * Reads one numeric parameter of a trigger, where only the key is required, and formats its
 * permitted range.
 */
#include "data/alerts/alert_trigger_field.h"

#include <json/json_members.h>
#include <json/json_numbers.h>

#include <nlohmann/json.hpp>

#include "data/alerts/alert_json.h"

namespace app {

std::optional<AlertTriggerField> AlertTriggerField::fromJson(const fw::Json& value) {
  if (!value.is_object()) return std::nullopt;
  std::optional<std::string> key = fw::json::optionalNonEmptyString(value, "key");
  if (!key) return std::nullopt;
  AlertTriggerField field;
  field.key = std::move(*key);
  field.label = LocalizedText::fromJson(fw::json::memberOrNull(value, "label"));
  field.unit = LocalizedText::fromJson(fw::json::memberOrNull(value, "unit"));
  // Bounds are kept as they come. With both absent they are 0 and 0, and
  // AlertRuleDraft::invalidField() then accepts no number but 0.
  field.min = fw::json::number(value, "min");
  field.max = fw::json::number(value, "max");
  field.defaultValue = fw::json::number(value, "default");
  return field;
}

std::string AlertTriggerField::rangeText() const {
  return alert_json::wholeForm(min) + "\u2013" + alert_json::wholeForm(max);
}

}  // namespace app
