#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "data/alerts/alert_severity.h"
#include "data/alerts/alert_trigger.h"
#include "json/json.h"

namespace app {

// The rule that the rule editor is about to create or save. A parameter is read from its
// text: trimmed, every "," as ".", the whole text one decimal number (sign and exponent
// allowed, "NaN" read and invalid); no text or one that does not read gives no number.
struct AlertRuleDraft {
  static constexpr long kNameMaxCharacters = 120;

  std::string orgId;
  std::string name;  // as typed; trimmed where it is used
  AlertTrigger trigger;
  std::map<std::string, std::string> paramTexts;  // field key -> typed text
  std::optional<AlertSeverity> severity;          // none: the trigger's default
  bool enabled = true;

  // The parameter's number, as read above.
  std::optional<double> numberOf(const AlertTriggerField& field) const;
  // The first field, in the trigger's order, whose number is missing, NaN or outside
  // [min, max]; none when all are valid (and for a trigger without fields).
  std::optional<AlertTriggerField> invalidField() const;
  // "alertRulesNameReq" unless the trimmed name has 1 to 120 characters; else
  // "alertRulesParamReq" when a field is invalid; else none.
  std::optional<std::string> validationErrorKey() const;
  // None for a trigger without fields; otherwise each field key, in order, to its number
  // or, when the text gives none, its default; always reals.
  std::optional<fw::Json> conditions() const;
  // The body of an update: "name" (trimmed), "eventType", "severity", "enabled", and
  // "conditionsJson" when the trigger has fields.
  fw::Json body() const;
  // The body of a create: body() followed by "orgId".
  fw::Json toJson() const;

  // Organisation, untrimmed name, event type, severity, enabled flag and the parameter
  // texts (in any order).
  bool operator==(const AlertRuleDraft& other) const;
};

}  // namespace app

template <>
struct std::hash<app::AlertRuleDraft> {
  std::size_t operator()(const app::AlertRuleDraft& draft) const noexcept;
};
