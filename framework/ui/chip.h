#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/togglebutton.h>

#include <optional>

#include "ui/icon.h"

namespace fw::ui {

// A compact choice that is on or off (a filter, a tag), with an optional leading glyph.
// Toggling it emits the toggle button's own signal_toggled.
class Chip : public Gtk::ToggleButton {
 public:
  explicit Chip(const Glib::ustring& label, std::optional<char32_t> glyph = std::nullopt);

  void setLabel(const Glib::ustring& label) { label_.set_text(label); }
  bool selected() const { return get_active(); }
  void setSelected(bool selected) { set_active(selected); }

 private:
  Gtk::Box content_{Gtk::ORIENTATION_HORIZONTAL, 6};
  std::optional<Icon> icon_;
  Gtk::Label label_;
};

}  // namespace fw::ui
