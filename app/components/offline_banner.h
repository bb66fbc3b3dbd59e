#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>

namespace app {

// A full-width gold strip, "Offline — showing last known data", shown while the online
// flag is false and hidden again as soon as a loader hears from the server. Its button at
// the end opens the offline page, with its retry. Widget names: offline-banner,
// offline-banner-text, offline-banner-open.
class OfflineBanner : public Gtk::Box {
 public:
  static constexpr const char* kKey = "offline-banner";

  // The container must outlive the view.
  explicit OfflineBanner(fw::ProviderContainer& container);

  Glib::ustring text() const { return text_.get_text(); }
  // Whether the screen has room for the strip at all (a locked screen has none); it then
  // still shows only while offline. Never show() it: that would bypass the flag.
  void setWanted(bool wanted);

 private:
  void build();

  void openOfflinePage();

  fw::ProviderContainer& container_;
  bool wanted_ = true;
  Gtk::Label text_;
  Gtk::Button open_;
  fw::WidgetRef ref_;
};

}  // namespace app
