/*
 * Turns what the rule editor holds into a validation verdict and into the JSON of a create or
 * update. Validation and conditions() both read a parameter through numberOf(), so they agree on
 * what a text means, but conditions() checks no range and fills gaps with defaults.
 * validationErrorKey() therefore has to give none before a body is built for sending.
 */
#include "data/alerts/alert_rule_draft.h"

#include <glib.h>
#include <state/family_arg.h>
#include <text/trimmed_text.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "data/alerts/alert_json.h"

namespace app {

namespace {

// Counts code points, so a two-byte letter counts as 1 towards the 120. g_utf8_strlen needs valid
// UTF-8, so a text that fails the check is measured in bytes instead.
long characters(const std::string& text) {
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return static_cast<long>(text.size());
  return g_utf8_strlen(text.data(), static_cast<gssize>(text.size()));
}

}  // namespace

std::optional<double> AlertRuleDraft::numberOf(const AlertTriggerField& field) const {
  auto it = paramTexts.find(field.key);
  if (it == paramTexts.end()) return std::nullopt;
  return alert_json::decimalNumber(fw::trimmedText(it->second));
}

std::optional<AlertTriggerField> AlertRuleDraft::invalidField() const {
  for (const AlertTriggerField& field : trigger.fields) {
    const std::optional<double> number = numberOf(field);
    // NaN compares false with both bounds, so without the isnan test it would pass as in range.
    if (!number || std::isnan(*number) || *number < field.min || *number > field.max) return field;
  }
  return std::nullopt;
}

std::optional<std::string> AlertRuleDraft::validationErrorKey() const {
  const long length = characters(fw::trimmedText(name));
  if (length == 0 || length > kNameMaxCharacters) return "alertRulesNameReq";
  if (invalidField()) return "alertRulesParamReq";
  return std::nullopt;
}

std::optional<fw::Json> AlertRuleDraft::conditions() const {
  if (trigger.fields.empty()) return std::nullopt;
  fw::Json values = fw::Json::object();
  for (const AlertTriggerField& field : trigger.fields) {
    // The default replaces only a missing number, not one out of range: with a maximum of 120, the
    // text "500" still goes out as 500.
    const double value = numberOf(field).value_or(field.defaultValue);
    values[field.key] = value;
  }
  return values;
}

fw::Json AlertRuleDraft::body() const {
  fw::Json body = fw::Json::object();
  body["name"] = fw::trimmedText(name);
  body["eventType"] = trigger.eventType;
  body["severity"] = std::string(alertSeverityWire(severity.value_or(trigger.defaultSeverity)));
  body["enabled"] = enabled;
  if (std::optional<fw::Json> values = conditions()) body["conditionsJson"] = std::move(*values);
  return body;
}

fw::Json AlertRuleDraft::toJson() const {
  fw::Json json = body();
  json["orgId"] = orgId;
  return json;
}

bool AlertRuleDraft::operator==(const AlertRuleDraft& other) const {
  // Triggers compare by event type alone, not by labels or bounds. An unset severity differs from
  // an explicit one even where both give the same body.
  return orgId == other.orgId && name == other.name && trigger.eventType == other.trigger.eventType &&
         severity == other.severity && enabled == other.enabled && paramTexts == other.paramTexts;
}

}  // namespace app

std::size_t std::hash<app::AlertRuleDraft>::operator()(const app::AlertRuleDraft& draft) const noexcept {
  // Summed, so that the order of the texts does not count.
  std::size_t texts = 0;
  for (const auto& [key, text] : draft.paramTexts) texts += std::hash<std::string>{}(key + "=" + text);
  // Hashes the fields that operator== compares; a field that equality ignores must stay out, or
  // equal drafts could hash differently.
  return fw::hashValues(draft.orgId, draft.name, draft.trigger.eventType, draft.severity, draft.enabled, texts);
}
