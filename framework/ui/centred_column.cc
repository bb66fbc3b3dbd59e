/*
 * Caps a vertical box's width at each step of GTK's layout: the width it asks for, the height it
 * measures and the space it takes.
 */
#include "ui/centred_column.h"

#include <algorithm>

namespace fw::ui {

CentredColumn::CentredColumn(int maxWidth, int spacing)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, spacing), maxWidth_(maxWidth) {}

void CentredColumn::get_preferred_width_vfunc(int& minimum, int& natural) const {
  Gtk::Box::get_preferred_width_vfunc(minimum, natural);
  // The outer max keeps natural from falling below minimum, which GTK requires.
  natural = std::max(minimum, std::min(natural, maxWidth_));
}

void CentredColumn::get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const {
  // Measured at the width the children will get; at the full width, wrapping text would report too
  // little height.
  Gtk::Box::get_preferred_height_for_width_vfunc(std::min(width, maxWidth_), minimum, natural);
}

void CentredColumn::on_size_allocate(Gtk::Allocation& allocation) {
  if (allocation.get_width() > maxWidth_) {
    // Given 1000 with a maxWidth_ of 600, x moves by 200 and the width becomes 600.
    allocation.set_x(allocation.get_x() + (allocation.get_width() - maxWidth_) / 2);
    allocation.set_width(maxWidth_);
  }
  Gtk::Box::on_size_allocate(allocation);
}

}  // namespace fw::ui
