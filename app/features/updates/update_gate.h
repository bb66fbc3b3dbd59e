#pragma once

#include <gtkmm/box.h>
#include <gtkmm/overlay.h>
#include <gtkmm/stack.h>
#include <state/widget_ref.h>
#include <ui/centred_column.h>

#include <memory>

#include "navigation/window/window_lifecycle.h"

namespace app {

// Wraps the routed content of the whole application: an optional update shows as a
// banner over the top of it (centred, 12 px from the edges, at most 560 px wide), a mandatory one replaces it with a
// full-window page until it is installed (the content stays mounted, off screen). Each return of the window to the
// foreground is a resume for the updater.
class UpdateGate : public Gtk::Stack {
 public:
  static constexpr const char* kKey = "update-gate";
  static constexpr const char* kContent = "update-gate-content";
  static constexpr const char* kMandatory = "update-gate-mandatory";
  static constexpr const char* kBanner = "update-banner";
  static constexpr int kBannerMaxWidth = 560;
  static constexpr int kBannerMargin = 12;

  UpdateGate(fw::ProviderContainer& container, Gtk::Widget& child);
  ~UpdateGate() override;

 private:
  void build();
  void onResumed();

  fw::ProviderContainer& container_;
  fw::WidgetRef ref_;
  Gtk::Overlay content_;
  fw::ui::CentredColumn bannerSlot_{kBannerMaxWidth};
  Gtk::Box mandatorySlot_{Gtk::ORIENTATION_VERTICAL, 0};
  WindowLifecycle lifecycle_{*this};
  fw::ScopedConnection resumed_;
};

}  // namespace app
