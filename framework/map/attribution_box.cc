/*
 * Lays out and paints the credit text and remembers the rectangle it took, which hit tests then
 * use. That rectangle is shared state: draw sets it, and new text or a draw while hidden clears
 * it, so that the next visible draw paints without comparing clips.
 */
#include "map/attribution_box.h"

#include <pangomm/layout.h>

namespace fw::map {

namespace {
constexpr double paddingX = 6;
constexpr double paddingY = 2;
constexpr double textPoints = 10;
}  // namespace

void AttributionBox::set(std::string text, std::string url) {
  text_ = std::move(text);
  url_ = std::move(url);
  area_.reset();
}

void AttributionBox::draw(const Cairo::RefPtr<Cairo::Context>& cr, PixelSize view) {
  if (!visible()) {
    area_.reset();
    return;
  }
  if (area_) {
    // Outside what is drawn again, the box drawn before stays as it is.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cr->get_clip_extents(x1, y1, x2, y2);
    if (x2 <= area_->x || area_->x + area_->width <= x1 || y2 <= area_->y || area_->y + area_->height <= y1) return;
  }
  auto layout = Pango::Layout::create(cr);
  Pango::FontDescription font;
  font.set_size(static_cast<int>(textPoints * PANGO_SCALE));
  layout->set_font_description(font);
  layout->set_text(text_);
  int w = 0, h = 0;
  layout->get_pixel_size(w, h);
  // Text of 100 by 14 pixels in a view of 800 by 600 gives a box of 112 by 18 at 688, 582.
  Area a{view.width - w - 2 * paddingX, view.height - h - 2 * paddingY, w + 2 * paddingX, h + 2 * paddingY};
  cr->save();
  cr->rectangle(a.x, a.y, a.width, a.height);
  cr->set_source_rgba(1, 1, 1, 0.88);
  cr->fill();
  cr->move_to(a.x + paddingX, a.y + paddingY);
  cr->set_source_rgba(0.2, 0.2, 0.2, 1);
  layout->show_in_cairo_context(cr);
  cr->restore();
  area_ = a;
}

// Visibility is asked again because the stored rectangle outlives setVisible(false) until the next
// draw.
std::optional<AttributionBox::Area> AttributionBox::area() const { return visible() ? area_ : std::nullopt; }

bool AttributionBox::contains(PixelPoint p) const {
  auto a = area();
  return a && a->contains(p);
}

}  // namespace fw::map
