#include "data/alerts/alert_trigger_field.h"

#include <json/json_numbers.h>

#include <nlohmann/json.hpp>

#include "data/alerts/alert_json.h"

namespace app {

std::optional<AlertTriggerField> AlertTriggerField::fromJson(const fw::Json& value) {
  if (!value.is_object()) return std::nullopt;
  std::optional<std::string> key = alert_json::nonEmptyString(value, "key");
  if (!key) return std::nullopt;
  AlertTriggerField field;
  field.key = std::move(*key);
  field.label = LocalizedText::fromJson(alert_json::valueOf(value, "label"));
  field.unit = LocalizedText::fromJson(alert_json::valueOf(value, "unit"));
  field.min = fw::json::number(value, "min");
  field.max = fw::json::number(value, "max");
  field.defaultValue = fw::json::number(value, "default");
  return field;
}

std::string AlertTriggerField::rangeText() const {
  return alert_json::wholeForm(min) + "\u2013" + alert_json::wholeForm(max);
}

}  // namespace app
