#pragma once

#include <string>

#include "ui/choice_group.h"

namespace fw::ui {

// Two to five joined buttons of which exactly one is chosen.
class SegmentedChoice : public ChoiceGroup {
 public:
  explicit SegmentedChoice(const std::string& key);

  // Returns the new option's index; the option's widget is named `key`.
  int addOption(const std::string& key, const Glib::ustring& label);
};

}  // namespace fw::ui
