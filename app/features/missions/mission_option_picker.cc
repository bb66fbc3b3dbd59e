/*
 * Fills a drop-down with prefixed ids and strips the prefix again before the owner's callback gets
 * the choice.
 */
#include "features/missions/mission_option_picker.h"

namespace app {

namespace {

// The value "-" becomes "=-" and so stays apart from kEmptyId; an empty value becomes "=".
std::string idOf(const std::string& value) { return "=" + value; }

}  // namespace

MissionOptionPicker::MissionOptionPicker(const std::string& key, const std::string& label, const std::string& value,
                                         const Options& options, std::function<void(const std::string&)> onChange,
                                         std::optional<std::string> emptyLabel, bool offerEmpty)
    : fw::ui::Dropdown(key, label) {
  if (offerEmpty) addOption(kEmptyId, emptyLabel.value_or("—"));
  for (const auto& [optionValue, optionLabel] : options) addOption(idOf(optionValue), optionLabel);
  if (!setSelected(idOf(value)) && offerEmpty) setSelected(kEmptyId);
  // Connected after the opening selection, so that selection never reaches onChange.
  signalChanged().connect([this, onChange = std::move(onChange)] {
    const std::string chosen = selected();
    if (chosen.empty() || !onChange) return;
    onChange(chosen == kEmptyId ? std::string() : chosen.substr(1));
  });
}

}  // namespace app
