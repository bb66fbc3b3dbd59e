/*
 * Paints a picture through a rounded clip, either straight onto a given context or as a widget
 * that first moves the origin to centre its square.
 */
#include "components/rounded_picture.h"

#include <gdkmm/general.h>

#include <algorithm>
#include <numbers>

namespace app {

RoundedPicture::RoundedPicture(Glib::RefPtr<Gdk::Pixbuf> picture, int size, double cornerRadius)
    : picture_(std::move(picture)), size_(size), cornerRadius_(std::clamp(cornerRadius, 0.0, size / 2.0)) {
  set_size_request(size_, size_);
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
}

void paintRoundedPicture(const Cairo::RefPtr<Cairo::Context>& cr, const Glib::RefPtr<Gdk::Pixbuf>& picture, int size,
                         double cornerRadius) {
  // An empty picture draws nothing; its zero width or height would also divide the scale below.
  if (!picture || picture->get_width() < 1 || picture->get_height() < 1) return;
  const double s = size;
  // Clamped here too, since callers may come without the widget: size 40 with radius 30 gives 20,
  // a circle.
  const double r = std::clamp(cornerRadius, 0.0, s / 2);
  constexpr double quarter = std::numbers::pi / 2;
  cr->save();
  cr->begin_new_sub_path();
  cr->arc(s - r, r, r, -quarter, 0);
  cr->arc(s - r, s - r, r, 0, quarter);
  cr->arc(r, s - r, r, quarter, 2 * quarter);
  cr->arc(r, r, r, 2 * quarter, 3 * quarter);
  cr->close_path();
  cr->clip();
  // Scaled after the clip, so the corners stay round while the picture stretches: 80 by 20 into 40
  // uses factors 0.5 and 2.
  cr->scale(s / picture->get_width(), s / picture->get_height());
  Gdk::Cairo::set_source_pixbuf(cr, picture, 0, 0);
  cr->paint();
  cr->restore();
}

void RoundedPicture::paint(const Cairo::RefPtr<Cairo::Context>& cr) const {
  paintRoundedPicture(cr, picture_, size_, cornerRadius_);
}

bool RoundedPicture::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  // Centred in whatever room the parent gives.
  cr->translate((get_allocated_width() - size_) / 2.0, (get_allocated_height() - size_) / 2.0);
  paint(cr);
  return true;
}

}  // namespace app
