/*
 * Turns GTK's font resolution into a scale factor: 98304 gives 1, 147456 gives 1.5, and no
 * positive setting gives 1.
 */
#include "ui/text_scale.h"

#include <gtkmm/settings.h>

namespace fw::ui {

namespace {

constexpr double kUnscaledXftDpi = 96.0 * 1024.0;

}  // namespace

double textScaleOfXftDpi(int xftDpi) { return xftDpi > 0 ? xftDpi / kUnscaledXftDpi : 1.0; }

double desktopTextScale() {
  auto settings = Gtk::Settings::get_default();
  return settings ? textScaleOfXftDpi(settings->property_gtk_xft_dpi().get_value()) : 1.0;
}

}  // namespace fw::ui
