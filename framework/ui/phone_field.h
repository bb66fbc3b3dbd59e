#pragma once

#include <string>

#include "ui/text_field.h"

namespace fw::ui {

// A text field for a telephone number: digits, spaces and the usual punctuation
// ("-", ".", "(", ")"), and "+" only at the very start.
class PhoneField : public TextField {
 public:
  PhoneField(const std::string& key, const Glib::ustring& label);

  // What the filter keeps of `inserted` when put into `current` at `position`.
  static Glib::ustring keep(const Glib::ustring& current, int position, const Glib::ustring& inserted);
};

}  // namespace fw::ui
