#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/alerts/alert_trigger.h"
#include "json/json.h"

namespace app {

// The label of an event type that no loaded trigger names: the translation of
// "alertEvent_" + the type with every "." as "_" when the dictionary has it; else the raw
// type when `rawFallback` allows it; else "Other alert".
std::string alertEventTypeLabel(const std::string& eventType, bool rawFallback, std::string_view language);

// The one-line summary of a rule's parameters, in the trigger's field order: each field's
// label, a blank and, kept left to right between isolate marks, the value (the rule's, else
// the default) with its unit; the parts joined by " · ". Empty for a trigger without fields.
std::string alertRuleParamsLabel(const AlertTrigger& trigger, const std::optional<fw::Json>& conditions,
                                 std::string_view language);

// A parameter field's label: "label (min–max unit)" in the language.
std::string alertRuleFieldLabel(const AlertTriggerField& field, std::string_view language);

}  // namespace app
