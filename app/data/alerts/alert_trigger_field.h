#pragma once

#include <optional>
#include <string>

#include "data/alerts/localized_text.h"
#include "json/json.h"

namespace app {

// One numeric parameter of a trigger; its key is the parameter's key in a rule's
// "conditionsJson".
struct AlertTriggerField {
  std::string key;  // never empty
  LocalizedText label;
  LocalizedText unit;
  double min = 0;  // "min", "max", "default" when they are JSON numbers, else 0
  double max = 0;
  double defaultValue = 0;

  // None for a value that is not an object or whose "key" is not a non-empty string.
  static std::optional<AlertTriggerField> fromJson(const fw::Json& value);

  // The whole-number forms of the minimum and the maximum around an en dash: "0–120".
  std::string rangeText() const;

  bool operator==(const AlertTriggerField&) const = default;
};

}  // namespace app
