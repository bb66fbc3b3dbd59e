#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/alerts/alert_severity.h"
#include "data/alerts/alert_trigger_field.h"
#include "data/alerts/localized_text.h"
#include "json/json.h"

namespace app {

// A parameter's key and the text shown for it, in the trigger's field order.
using AlertParams = std::vector<std::pair<std::string, std::string>>;

// One event type that the server can detect, with the numeric parameters that a rule of
// that type carries.
struct AlertTrigger {
  std::string eventType;  // never empty
  LocalizedText label;
  LocalizedText help;
  AlertSeverity defaultSeverity = AlertSeverity::warning;
  bool firesOnTransition = false;         // "fire" is "transition"
  std::vector<AlertTriggerField> fields;  // in the catalogue's order

  // None for a value that is not an object or whose "eventType" is not a non-empty
  // string; fields that read as none are left out.
  static std::optional<AlertTrigger> fromJson(const fw::Json& value);

  // One entry per field, keyed by the field's key: the whole-number form of the rule's
  // value (a JSON number, or a text read with "," as ".") or of the field's default when
  // the conditions have none that reads. Absent conditions give every default.
  AlertParams paramsFor(const std::optional<fw::Json>& conditions) const;

  bool operator==(const AlertTrigger&) const = default;
};

}  // namespace app
