#pragma once

#include <gtkmm/widget.h>
#include <ui/color.h>

namespace app {

// The colours of the fleet list's elements: each tone is a pair, the second for a dark
// theme.
enum class FleetTone { blue, green, amber, red, grey };

fw::ui::Color toneColour(FleetTone tone, bool dark);

// Whether `widget` is drawn in a dark theme: its text colour is light.
bool darkThemeAt(Gtk::Widget& widget);

}  // namespace app
