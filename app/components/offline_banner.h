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

 private:
  void build();

  Gtk::Label text_;
  fw::WidgetRef ref_;
};

}  // namespace app
