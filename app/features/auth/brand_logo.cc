/*
 * Draws the truck glyph and the word side by side as two Pango layouts, with every size derived
 * from the one height. The width request and the drawing share contentWidth(), so the mark is
 * centred by the same measure it asked space for.
 */
#include "features/auth/brand_logo.h"

#include <ui/lucide.h>

namespace app {

namespace {

constexpr const char* kWordmark = "TOLBRENN";

Pango::FontDescription fontOf(const char* family, double pixels, Pango::Weight weight) {
  Pango::FontDescription font(family);
  font.set_weight(weight);
  // An absolute size is in device units, so the text does not grow or shrink with the screen's
  // font resolution.
  font.set_absolute_size(pixels * PANGO_SCALE);
  return font;
}

int widthOf(const Glib::RefPtr<Pango::Layout>& layout) {
  int width = 0;
  int height = 0;
  layout->get_pixel_size(width, height);
  return width;
}

int heightOf(const Glib::RefPtr<Pango::Layout>& layout) {
  int width = 0;
  int height = 0;
  layout->get_pixel_size(width, height);
  return height;
}

}  // namespace

BrandLogo::BrandLogo(int height)
    : height_(height),
      glyph_(create_pango_layout(fw::ui::lucide::text(fw::ui::lucide::truck))),
      word_(create_pango_layout(kWordmark)) {
  set_name("brand-logo");
  set_direction(Gtk::TEXT_DIR_LTR);
  set_halign(Gtk::ALIGN_CENTER);
  // For a height of 40 the glyph is set at 28 pixels, the word at 20, and gap() is 8.
  glyph_->set_font_description(fontOf("lucide", height_ * 0.7, Pango::WEIGHT_NORMAL));
  word_->set_font_description(fontOf("Inter, Source Sans 3, sans-serif", height_ * 0.5, Pango::WEIGHT_HEAVY));
}

int BrandLogo::contentWidth() const { return widthOf(glyph_) + gap() + widthOf(word_); }

void BrandLogo::get_preferred_width_vfunc(int& minimum, int& natural) const { minimum = natural = contentWidth(); }

void BrandLogo::get_preferred_height_vfunc(int& minimum, int& natural) const { minimum = natural = height_; }

bool BrandLogo::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double x = (get_allocated_width() - contentWidth()) / 2.0;
  const double top = (get_allocated_height() - height_) / 2.0;
  cr->set_source_rgb(1.0, 1.0, 1.0);
  // Each layout is centred by its own height: one 34 pixels high in a mark of 40 starts 3 below
  // the top.
  cr->move_to(x, top + (height_ - heightOf(glyph_)) / 2.0);
  glyph_->show_in_cairo_context(cr);
  cr->move_to(x + widthOf(glyph_) + gap(), top + (height_ - heightOf(word_)) / 2.0);
  word_->show_in_cairo_context(cr);
  return true;
}

}  // namespace app
