#include "ui/screen_style_sheet.h"

#include "ui/ui_error.h"

namespace fw::ui {

ScreenStyleSheet::ScreenStyleSheet(Glib::RefPtr<Gdk::Screen> screen, guint priority)
    : screen_(std::move(screen)), priority_(priority) {
  if (!screen_) throw UiError("no screen to style: the display is not open");
}

ScreenStyleSheet::~ScreenStyleSheet() { remove(); }

void ScreenStyleSheet::apply(const std::string& css, bool darkBase) {
  auto next = Gtk::CssProvider::create();
  try {
    next->load_from_data(css);
  } catch (const Glib::Error& error) {
    throw UiError("style sheet rejected: " + std::string(error.what()));
  }
  // GTK parses its whole theme again whenever this setting is written, even with the value
  // it holds: write it only to change it (the bundle's GTK settings ask for the dark
  // variant before GTK first loads its theme, so at start there is nothing to change).
  auto settings = Gtk::Settings::get_for_screen(screen_);
  if (settings->property_gtk_application_prefer_dark_theme().get_value() != darkBase)
    settings->property_gtk_application_prefer_dark_theme() = darkBase;
  Gtk::StyleContext::add_provider_for_screen(screen_, next, priority_);
  remove();
  provider_ = std::move(next);
}

void ScreenStyleSheet::remove() {
  if (!provider_) return;
  Gtk::StyleContext::remove_provider_for_screen(screen_, provider_);
  provider_.reset();
}

}  // namespace fw::ui
