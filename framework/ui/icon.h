#pragma once

#include <gtkmm/label.h>

namespace fw::ui {

// One glyph of the icon font. Its size and colour come from the theme (class "icon" and
// whatever the parent adds); it is hidden from assistive technology unless given a name.
// The font's glyphs are outlines; filled, an icon is drawn as the glyph's solid
// silhouette instead, its holes closed (the filled form of an outlined icon).
class Icon : public Gtk::Label {
 public:
  explicit Icon(char32_t glyph);

  void setGlyph(char32_t glyph);
  char32_t glyph() const { return glyph_; }

  void setFilled(bool filled);
  bool filled() const { return filled_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  char32_t glyph_ = 0;
  bool filled_ = false;
};

}  // namespace fw::ui
