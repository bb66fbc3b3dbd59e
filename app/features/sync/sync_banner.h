#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/icon.h>

namespace app {

struct SyncStatus;

// The strip above the tab bar that tells that work waits to reach the server: an icon and
// the status line, on a gold strip while conflicts are open and a dark slate one
// otherwise (the change of colour fades over 200 ms). It shows only while an engine is
// attached and the status line has something to say; a tap opens the synchronisation
// screen. Widget names: sync-banner (the strip), sync-banner-icon, sync-banner-text.
class SyncBanner : public Gtk::Box {
 public:
  static constexpr const char* kKey = "sync-banner";
  static constexpr const char* kRoute = "/more/sync";

  // The container must outlive the banner; the route opens through its router.
  explicit SyncBanner(fw::ProviderContainer& container);

  // The icon for a status, by the first rule that applies: offline, syncing, nothing to
  // review and no failed run, else a warning.
  static char32_t glyphFor(const SyncStatus& status);

  bool highlighted() const { return highlighted_; }

 private:
  void build();
  void setHighlighted(bool highlighted);
  void openSyncScreen();

  fw::ProviderContainer& container_;
  Gtk::Button strip_;
  Gtk::Box content_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::Icon icon_;
  Gtk::Label text_;
  bool highlighted_ = false;
  fw::WidgetRef ref_;
};

}  // namespace app
