#pragma once

#include <gtkmm.h>

#include <string>

namespace fw::ui {

// One style sheet installed on a screen at application priority. Applying new text swaps
// in a fresh provider, so a change of theme replaces the old rules rather than piling new
// ones on top; text that does not parse leaves the sheet in place as it was.
class ScreenStyleSheet {
 public:
  explicit ScreenStyleSheet(Glib::RefPtr<Gdk::Screen> screen = Gdk::Screen::get_default(),
                            guint priority = GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  ~ScreenStyleSheet();
  ScreenStyleSheet(const ScreenStyleSheet&) = delete;
  ScreenStyleSheet& operator=(const ScreenStyleSheet&) = delete;

  // Installs `css` in place of the current sheet. `darkBase` asks the toolkit's own theme
  // for its dark variant underneath, whatever the desktop prefers; the toolkit reloads its
  // theme only when that choice changes. Throws UiError with the parser's message when the
  // text is not valid.
  void apply(const std::string& css, bool darkBase);
  void remove();

  bool installed() const { return static_cast<bool>(provider_); }
  Glib::RefPtr<Gtk::CssProvider> provider() const { return provider_; }

 private:
  Glib::RefPtr<Gdk::Screen> screen_;
  guint priority_;
  Glib::RefPtr<Gtk::CssProvider> provider_;
};

}  // namespace fw::ui
