#pragma once

#include <gtkmm/label.h>

#include <optional>
#include <string>

namespace app {

// The one message line of a sign-in form, in red, shown only while it holds a text.
class ErrorLine : public Gtk::Label {
 public:
  explicit ErrorLine(const std::string& key);

  void setMessage(const std::optional<std::string>& message);
  bool showing() const { return get_visible(); }
};

}  // namespace app
