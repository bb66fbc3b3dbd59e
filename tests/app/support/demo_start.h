#pragma once

// What every demo program does first: read the options that they all take, register the
// application, and dress it as the real one (the bundle's fonts, the dark theme).
// Header only: the bundle's data directory is each demo target's own definition.

#include <gtkmm.h>
#include <ui/bundled_fonts.h>
#include <ui/screen_style_sheet.h>
#include <ui/ui_error.h>

#include <iostream>
#include <string>
#include <vector>

#include "base/i18n/language.h"
#include "components/theme/kavri_theme.h"

namespace demo {

struct Options {
  std::string language = "en";  // --lang=en|fr|ar
  std::string shots;            // --shots=DIR
  std::vector<std::string> rest;  // every other argument, for the demo itself
};

inline Options parseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.starts_with("--lang="))
      o.language = app::normalizeLanguage(arg.substr(7));
    else if (arg.starts_with("--shots="))
      o.shots = arg.substr(8);
    else
      o.rest.push_back(arg);
  }
  return o;
}

// The registered application with the bundle's fonts loaded (a missing set is printed,
// not fatal) and the dark theme installed for as long as it lives.
class Start {
 public:
  Start(const std::string& applicationId, const std::string& bundleData)
      : application(Gtk::Application::create(applicationId, Gio::APPLICATION_NON_UNIQUE)) {
    application->register_application();
    try {
      fw::ui::loadBundledFonts(bundleData);
    } catch (const fw::ui::UiError& error) {
      std::cerr << "fonts: " << error.what() << "\n";
    }
    app::KavriTheme::dark().installOn(style_);
  }

  Glib::RefPtr<Gtk::Application> application;

 private:
  fw::ui::ScreenStyleSheet style_;
};

}  // namespace demo
