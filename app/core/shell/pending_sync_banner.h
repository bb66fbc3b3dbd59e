#pragma once

#include <gtkmm/label.h>
#include <state/widget_ref.h>

namespace app {

// Stands where the synchronisation status strip goes, above the navigation bar, until
// the synchronisation feature brings its banner: a small line that says so.
class PendingSyncBanner : public Gtk::Label {
 public:
  static constexpr const char* kKey = "sync-banner";

  explicit PendingSyncBanner(fw::ProviderContainer& container);

 private:
  void build();

  fw::WidgetRef ref_;
};

}  // namespace app
