#pragma once

#include <ui/dropdown.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

// The one-choice field of the mission forms and the company site sheet: first the empty
// entry (its label, else "—"), then the options in the caller's order. It opens on the
// current value when an option carries it, else on the empty entry, while the owner keeps
// its value. A choice calls `onChange` with the option's value, the empty text for the
// empty entry. With `offerEmpty` false there is no empty entry: a value outside the
// options then shows no choice at all, and nothing can choose "none".
// Widget names: <key>-label, <key>-combo.
class MissionOptionPicker : public fw::ui::Dropdown {
 public:
  using Options = std::vector<std::pair<std::string, std::string>>;  // value, label

  MissionOptionPicker(const std::string& key, const std::string& label, const std::string& value,
                      const Options& options, std::function<void(const std::string&)> onChange,
                      std::optional<std::string> emptyLabel = std::nullopt, bool offerEmpty = true);

  // The id of the empty entry in the drop-down: option values are prefixed so that an
  // option whose value is empty cannot be mistaken for it.
  static constexpr const char* kEmptyId = "-";
};

}  // namespace app
