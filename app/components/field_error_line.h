#pragma once

#include <gtkmm/label.h>

#include <string>

namespace app {

// A form's message about one field, placed right under that field: hidden until there is
// something to say, and gone again once it is told an empty text.
class FieldErrorLine : public Gtk::Label {
 public:
  explicit FieldErrorLine(const std::string& name);

  // Shows `text`, or hides the line when it is empty.
  void say(const std::string& text);
  // The text shown; empty while hidden.
  std::string shown() const;
};

}  // namespace app
