#pragma once

#include <gtkmm/label.h>

namespace fw::ui {

// One glyph of the icon font. Its size and colour come from the theme (class "icon" and
// whatever the parent adds); it is hidden from assistive technology unless given a name.
class Icon : public Gtk::Label {
 public:
  explicit Icon(char32_t glyph);

  void setGlyph(char32_t glyph);
  char32_t glyph() const { return glyph_; }

 private:
  char32_t glyph_ = 0;
};

}  // namespace fw::ui
