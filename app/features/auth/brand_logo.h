#pragma once

#include <gtkmm/drawingarea.h>
#include <pangomm/layout.h>

namespace app {

// The white brand mark on dark backgrounds: the truck glyph and the word "TOLBRENN",
// `height` pixels high, never mirrored. Widget name: brand-logo.
class BrandLogo : public Gtk::DrawingArea {
 public:
  explicit BrandLogo(int height);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;

 private:
  int gap() const { return height_ / 5; }
  int contentWidth() const;

  int height_;
  Glib::RefPtr<Pango::Layout> glyph_;
  Glib::RefPtr<Pango::Layout> word_;
};

}  // namespace app
