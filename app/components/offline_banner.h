#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>

namespace app {

// A full-width gold strip, "Offline — showing last known data", shown while the online
// flag is false and hidden again as soon as a loader hears from the server. Widget names:
// offline-banner, offline-banner-text.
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

  bool wanted_ = true;
  Gtk::Label text_;
  fw::WidgetRef ref_;
};

}  // namespace app
