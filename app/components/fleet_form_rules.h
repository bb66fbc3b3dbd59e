#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "components/fleet_field.h"

namespace app {

// The values a fleet form hands to its submit action: every field's key with its value,
// in field order. Text is trimmed, and an empty one is none.
using FleetFormResult = std::vector<std::pair<std::string, std::optional<std::string>>>;

// The value of the field of that key; none when it is empty or the form has no such field.
std::optional<std::string> fleetFormValue(const FleetFormResult& values, std::string_view key);

// The rules of a fleet form over what the user typed and chose, without a screen.
class FleetFormRules {
 public:
  explicit FleetFormRules(std::vector<FleetField> fields) : fields_(std::move(fields)) {}

  // The message key under a text-like field on submit, none when it passes: "ffRequired"
  // for a required field left blank, "ffNumberInvalid" for a number field whose text is
  // no number with "," read as "." (the text itself is submitted as typed).
  static std::optional<std::string> textError(const FleetField& field, const std::string& text);

  // The first required date or choice field without a chosen value, if any.
  const FleetField* firstMissingChoice(const std::map<std::string, std::optional<std::string>>& chosen) const;

  FleetFormResult result(const std::map<std::string, std::string>& texts,
                         const std::map<std::string, std::optional<std::string>>& chosen) const;

  const std::vector<FleetField>& fields() const { return fields_; }

 private:
  std::vector<FleetField> fields_;
};

}  // namespace app
