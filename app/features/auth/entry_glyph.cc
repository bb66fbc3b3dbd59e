/*
 * Renders the glyph to an 18 by 18 pixel image and sets that as the entry's icon. The image keeps
 * the text colour read at that moment, so a later change of colour needs another call.
 */
#include "features/auth/entry_glyph.h"

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gdkmm/general.h>
#include <gdkmm/pixbuf.h>
#include <pangomm/layout.h>
#include <ui/lucide.h>

#include <algorithm>

namespace app {

namespace {

constexpr int kSize = 18;

Glib::RefPtr<Gdk::Pixbuf> glyphPixbuf(Gtk::Widget& widget, char32_t glyph) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kSize, kSize);
  auto cr = Cairo::Context::create(surface);
  auto layout = widget.create_pango_layout(fw::ui::lucide::text(glyph));
  Pango::FontDescription font("lucide");
  font.set_absolute_size(kSize * PANGO_SCALE * 0.9);
  layout->set_font_description(font);
  int width = 0;
  int height = 0;
  layout->get_pixel_size(width, height);
  // The font is 18 * 0.9 = 16.2 pixels. A layout 16 wide starts at 1, one 20 wide at 0 rather than
  // at a negative place.
  cr->move_to(std::max(0, kSize - width) / 2.0, std::max(0, kSize - height) / 2.0);
  Gdk::Cairo::set_source_rgba(cr, widget.get_style_context()->get_color(Gtk::STATE_FLAG_NORMAL));
  layout->show_in_cairo_context(cr);
  return Gdk::Pixbuf::create(surface, 0, 0, kSize, kSize);
}

}  // namespace

void setEntryGlyph(Gtk::Entry& entry, Gtk::EntryIconPosition position, char32_t glyph) {
  entry.set_icon_from_pixbuf(glyphPixbuf(entry, glyph), position);
}

}  // namespace app
