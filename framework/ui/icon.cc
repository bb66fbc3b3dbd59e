/*
 * Draws one glyph as a Gtk::Label, leaving plain icons to the base class and sending filled ones
 * through fillSilhouette as a path in the theme's colour.
 */
#include "ui/icon.h"

#include <gdkmm/general.h>

#include "ui/glyph_silhouette.h"
#include "ui/lucide.h"
#include "ui/style_class.h"

namespace fw::ui {

Icon::Icon(char32_t glyph) {
  get_style_context()->add_class(style::icon);
  setGlyph(glyph);
}

void Icon::setGlyph(char32_t glyph) {
  glyph_ = glyph;
  set_text(lucide::text(glyph));
}

void Icon::setFilled(bool filled) {
  if (filled_ == filled) return;
  filled_ = filled;
  queue_draw();
}

bool Icon::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  if (!filled_) return Gtk::Label::on_draw(cr);
  // Where the label would draw its text, in the widget's own coordinates.
  int x = 0;
  int y = 0;
  get_layout_offsets(x, y);
  const Gtk::Allocation allocation = get_allocation();
  cr->save();
  Gdk::Cairo::set_source_rgba(cr, get_style_context()->get_color(get_state_flags()));
  // Layout offsets count from the parent window, while cr starts at the widget: offset 112 in an
  // allocation at 100 becomes 12.
  cr->move_to(x - allocation.get_x(), y - allocation.get_y());
  get_layout()->add_to_cairo_context(cr);
  fillSilhouette(cr);
  cr->restore();
  return true;
}

}  // namespace fw::ui
