#pragma once

#include <gtkmm/button.h>

#include "ui/icon.h"

namespace fw::ui {

// A flat button showing one icon glyph; its tooltip is also its accessible name, since
// the glyph itself says nothing to a screen reader.
class IconButton : public Gtk::Button {
 public:
  IconButton(char32_t glyph, const Glib::ustring& tooltip);

  void setGlyph(char32_t glyph) { icon_.setGlyph(glyph); }
  void setTooltip(const Glib::ustring& tooltip);
  Icon& icon() { return icon_; }

 private:
  Icon icon_;
};

}  // namespace fw::ui
