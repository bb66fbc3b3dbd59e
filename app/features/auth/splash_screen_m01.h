#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include <string>

#include "features/auth/brand_logo.h"

namespace app {

// The splash screen's view, centred on the dark navy of the brand: the white logo, the
// tag line, "Powered by KavriBiz", a small white progress circle and the status text it
// is given (already translated). Widget names: splash-view, splash-tag-line, splash-powered,
// splash-progress, splash-status.
class SplashScreenM01 : public Gtk::Box {
 public:
  SplashScreenM01();

  void setTexts(const Glib::ustring& tagLine, const Glib::ustring& powered, const Glib::ustring& status);
  Glib::ustring status() const { return status_.get_text(); }

 private:
  Gtk::Box centre_{Gtk::ORIENTATION_VERTICAL, 14};
  BrandLogo logo_;
  Gtk::Label tagLine_;
  Gtk::Label powered_;
  Gtk::Spinner progress_;
  Gtk::Label status_;
};

}  // namespace app
