/*
 * Restricts typing to telephone characters through a stateless filter, which judges each insertion
 * by the text already present and the place it goes to.
 */
#include "ui/phone_field.h"

namespace fw::ui {

PhoneField::PhoneField(const std::string& key, const Glib::ustring& label) : TextField(key, label) {
  entry().set_input_purpose(Gtk::INPUT_PURPOSE_PHONE);
  entry().setFilter(&PhoneField::keep);
}

Glib::ustring PhoneField::keep(const Glib::ustring& current, int position, const Glib::ustring& inserted) {
  const bool plusTaken = !current.empty() && current[0] == '+';
  if (plusTaken && position == 0) return {};  // nothing goes before the plus
  Glib::ustring kept;
  for (gunichar c : inserted) {
    // Unlisted characters are dropped singly: "+1/23" typed into an empty field keeps "+123".
    if ((c >= '0' && c <= '9') || c == ' ' || c == '-' || c == '.' || c == '(' || c == ')') kept += c;
    else if (c == '+' && position == 0 && kept.empty() && !plusTaken) kept += c;
  }
  return kept;
}

}  // namespace fw::ui
