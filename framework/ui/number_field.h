#pragma once

#include <optional>
#include <string>

#include "ui/text_field.h"

namespace fw::ui {

// A text field that accepts only a decimal number: digits, one decimal separator ("." or
// ",", as people type either) when decimals are allowed, and a leading "-" when negative
// numbers are.
class NumberField : public TextField {
 public:
  NumberField(const std::string& key, const Glib::ustring& label, bool decimals = true, bool negative = false);

  // The number typed, read without the process's locale; none when empty or incomplete.
  std::optional<double> value() const;

  // What the filter keeps of `inserted` when put into `current` at `position`.
  static Glib::ustring keep(const Glib::ustring& current, int position, const Glib::ustring& inserted,
                            bool decimals, bool negative);
};

}  // namespace fw::ui
