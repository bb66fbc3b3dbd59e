#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <ui/icon.h>

#include <optional>
#include <string>

namespace app {

// A dense row of the driver's day: the tracker icon, the title in bold, and the text
// followed by " · " and the time when there is one.
// Widget names: <key>, <key>-title, <key>-text.
class PositionRow : public Gtk::Box {
 public:
  PositionRow(const std::string& key, const Glib::ustring& title, const std::string& text,
              const std::optional<std::string>& time);

  void update(const Glib::ustring& title, const std::string& text, const std::optional<std::string>& time);

  std::string text() const { return text_.get_text(); }

  static std::string lineOf(const std::string& text, const std::optional<std::string>& time);

 private:
  fw::ui::Icon icon_;
  Gtk::Box lines_{Gtk::ORIENTATION_VERTICAL, 2};
  Gtk::Label title_;
  Gtk::Label text_;
};

}  // namespace app
