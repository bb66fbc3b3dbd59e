/*
 * Turns what the user typed and chose in a fleet form into messages and submit values, using the
 * form's field list alone. The checks and the result split fields the same way: text-like kinds
 * are trimmed text, the others are optional choices looked up by field key. Building a result
 * checks nothing, so callers run the checks first.
 */
#include "components/fleet_form_rules.h"

#include "components/fleet_values.h"
#include "text/trimmed_text.h"

namespace app {

std::optional<std::string> fleetFormValue(const FleetFormResult& values, std::string_view key) {
  // The first entry with the key wins; an entry without a value and a missing key both come back
  // as none.
  for (const auto& [name, value] : values)
    if (name == key) return value;
  return std::nullopt;
}

std::optional<std::string> FleetFormRules::textError(const FleetField& field, const std::string& text) {
  const std::string value = fw::trimmedText(text);
  if (field.required && value.empty()) return "ffRequired";
  // A blank optional number passes: only text that is left after trimming must read as a number.
  if (field.kind == FleetFieldKind::number && !value.empty() && !fleetNumber(value)) return "ffNumberInvalid";
  return std::nullopt;
}

const FleetField* FleetFormRules::firstMissingChoice(
    const std::map<std::string, std::optional<std::string>>& chosen) const {
  for (const auto& field : fields_) {
    if (isTextLike(field.kind) || !field.required) continue;
    const auto it = chosen.find(field.key);
    // A key that was never chosen and a key holding none both count as missing. The returned
    // pointer leads into fields_, so it lives no longer than these rules.
    if (it == chosen.end() || !it->second) return &field;
  }
  return nullptr;
}

FleetFormResult FleetFormRules::result(const std::map<std::string, std::string>& texts,
                                       const std::map<std::string, std::optional<std::string>>& chosen) const {
  FleetFormResult values;
  for (const auto& field : fields_) {
    std::optional<std::string> value;
    if (isTextLike(field.kind)) {
      const auto it = texts.find(field.key);
      // A field absent from texts is treated like a blank one: " 12 " gives "12", while "   "
      // gives none.
      const std::string text = it == texts.end() ? std::string() : fw::trimmedText(it->second);
      if (!text.empty()) value = text;
    } else if (const auto it = chosen.find(field.key); it != chosen.end()) {
      value = it->second;
    }
    values.emplace_back(field.key, std::move(value));
  }
  return values;
}

}  // namespace app
