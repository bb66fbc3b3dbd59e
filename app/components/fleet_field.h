#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

enum class FleetFieldKind { text, number, phone, multiline, date, choice };

// Whether a field of this kind is typed in as text (and so trimmed and validated).
constexpr bool isTextLike(FleetFieldKind kind) {
  return kind == FleetFieldKind::text || kind == FleetFieldKind::number || kind == FleetFieldKind::phone ||
         kind == FleetFieldKind::multiline;
}

// One input of a fleet form, in display order. `initial` is free text for the text-like
// kinds, an ISO 8601 date-time for a date and one of the choice values for a choice.
struct FleetField {
  std::string key;
  std::string label;
  FleetFieldKind kind = FleetFieldKind::text;
  bool required = false;
  std::optional<std::string> initial;
  std::vector<std::pair<std::string, std::string>> choices;  // value, label
  std::optional<int> maxLength;

  // The label as shown: a required field's label ends with " *".
  std::string shownLabel() const { return required ? label + " *" : label; }
};

}  // namespace app
