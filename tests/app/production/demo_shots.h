#pragma once

#include <gtkmm/widget.h>
#include <ui/bundled_fonts.h>
#include <ui/screen_style_sheet.h>

#include <cstdlib>
#include <string>

#include "components/theme/kavri_theme.h"
#include "framework/ui/ui_test_support.h"

// With PRODUCTION_DEMO_SHOTS set to a directory, the production tests save the states a
// new user would see there as PNG files, to look at.
namespace production_demo {

// Saved once the widget has been laid out and drawn, with the bundle's fonts and icons.
inline void saveShot(Gtk::Widget& widget, const std::string& name) {
  const char* dir = std::getenv("PRODUCTION_DEMO_SHOTS");
  if (!dir) return;
  static const bool fontsLoaded = [] {
    try {
      fw::ui::loadBundledFonts(TOLBRENN_TEST_BUNDLE_DATA);
    } catch (const std::exception&) {
      // Without the bundle the toolkit's fonts stand in.
    }
    return true;
  }();
  (void)fontsLoaded;
  // In the application's own light theme, as a user sees it, for this shot only.
  fw::ui::ScreenStyleSheet theme;
  app::KavriTheme::light().installOn(theme);
  widget.queue_resize();
  int frames = 0;
  const guint tick = widget.add_tick_callback([&frames](const Glib::RefPtr<Gdk::FrameClock>&) {
    ++frames;
    return true;
  });
  ui_test::pumpUntil([&] { return frames >= 3; });
  widget.remove_tick_callback(tick);
  ui_test::savePng(widget, std::string(dir) + "/" + name);
}

}  // namespace production_demo
