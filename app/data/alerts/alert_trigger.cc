/*
 * Reads one trigger of the catalogue and formats a rule's parameters against it. The trigger's
 * fields drive paramsFor(), so a key in the conditions that no field names is not shown, and a
 * field without a usable value shows its default.
 */
#include "data/alerts/alert_trigger.h"

#include <json/json_lists.h>
#include <json/json_members.h>

#include <nlohmann/json.hpp>

#include "data/alerts/alert_json.h"

namespace app {

namespace {

// Takes integers and reals alike, without holding them to the field's minimum and maximum. A value
// of another kind, such as true or a list, falls through to the default.
double conditionValue(const std::optional<fw::Json>& conditions, const AlertTriggerField& field) {
  if (!conditions) return field.defaultValue;
  const fw::Json& value = fw::json::memberOrNull(*conditions, field.key);
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) return alert_json::decimalNumber(value.get<std::string>()).value_or(field.defaultValue);
  return field.defaultValue;
}

}  // namespace

std::optional<AlertTrigger> AlertTrigger::fromJson(const fw::Json& value) {
  if (!value.is_object()) return std::nullopt;
  std::optional<std::string> eventType = fw::json::optionalNonEmptyString(value, "eventType");
  if (!eventType) return std::nullopt;
  AlertTrigger trigger;
  trigger.eventType = std::move(*eventType);
  trigger.label = LocalizedText::fromJson(fw::json::memberOrNull(value, "label"));
  trigger.help = LocalizedText::fromJson(fw::json::memberOrNull(value, "help"));
  trigger.defaultSeverity = parseAlertSeverity(fw::json::memberOrNull(value, "severity"));
  // An empty optional compares unequal to the text, so a missing "fire" leaves the flag false.
  trigger.firesOnTransition = fw::json::optionalString(value, "fire") == "transition";
  for (const fw::Json& element : fw::json::listOfObjects(value, "fields"))
    if (auto field = AlertTriggerField::fromJson(element)) trigger.fields.push_back(std::move(*field));
  return trigger;
}

AlertParams AlertTrigger::paramsFor(const std::optional<fw::Json>& conditions) const {
  AlertParams params;
  for (const AlertTriggerField& field : fields)
    params.emplace_back(field.key, alert_json::wholeForm(conditionValue(conditions, field)));
  return params;
}

}  // namespace app
