#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <optional>

#include "ui/icon.h"

namespace fw::ui {

// A labelled button in one of the theme's button shapes, with an optional leading icon.
class ActionButton : public Gtk::Button {
 public:
  enum class Kind { filled, outlined, text, fab };

  ActionButton(const Glib::ustring& label, Kind kind, std::optional<char32_t> glyph = std::nullopt);

  void setLabel(const Glib::ustring& label) { label_.set_text(label); }
  Glib::ustring labelText() const { return label_.get_text(); }
  // Replaces the leading icon's glyph; a button built without an icon stays without.
  void setGlyph(char32_t glyph) {
    if (icon_) icon_->setGlyph(glyph);
  }
  std::optional<char32_t> glyph() const { return icon_ ? std::optional<char32_t>(icon_->glyph()) : std::nullopt; }
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
  Gtk::Box content_{Gtk::ORIENTATION_HORIZONTAL, 8};
  std::optional<Icon> icon_;
  Gtk::Label label_;
};

}  // namespace fw::ui
