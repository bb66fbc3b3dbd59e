/*
 * Formats a position as text and shows that same text in a label.
 */
#include "components/mono_coords.h"

#include "data/wire/decimal_text.h"

namespace app {

MonoCoords::MonoCoords(double latitude, double longitude) : Gtk::Label(textOf(latitude, longitude)) {
  set_name("mono-coords");
  // Keeps the latitude in front of the longitude on a right-to-left desktop.
  set_direction(Gtk::TEXT_DIR_LTR);
  set_xalign(0.0f);
  get_style_context()->add_class("monospace");
}

std::string MonoCoords::textOf(double latitude, double longitude) {
  return wire::fixedDecimals(latitude, 5) + ", " + wire::fixedDecimals(longitude, 5);
}

}  // namespace app
