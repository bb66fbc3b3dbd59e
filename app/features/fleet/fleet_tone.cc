#include "features/fleet/fleet_tone.h"

#include <gtkmm/stylecontext.h>

namespace app {

fw::ui::Color toneColour(FleetTone tone, bool dark) {
  switch (tone) {
    case FleetTone::blue:
      return fw::ui::Color::rgb(dark ? 0x93C5FD : 0x1E3A8A);
    case FleetTone::green:
      return fw::ui::Color::rgb(dark ? 0x4ADE80 : 0x16A34A);
    case FleetTone::amber:
      return fw::ui::Color::rgb(dark ? 0xFBBF24 : 0xB45309);
    case FleetTone::red:
      return fw::ui::Color::rgb(dark ? 0xF87171 : 0xDC3545);
    case FleetTone::grey:
      break;
  }
  return fw::ui::Color::rgb(dark ? 0x94A3B8 : 0x6B7280);
}

bool darkThemeAt(Gtk::Widget& widget) {
  const Gdk::RGBA text = widget.get_style_context()->get_color(widget.get_state_flags());
  const double luminance = 0.2126 * text.get_red() + 0.7152 * text.get_green() + 0.0722 * text.get_blue();
  return luminance > 0.5;
}

}  // namespace app
