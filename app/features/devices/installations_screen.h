#pragma once

#include <gtkmm/box.h>
#include <gtkmm/overlay.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>
#include <ui/icon_button.h>

#include <optional>
#include <string>

#include "components/view_slot.h"

namespace fw {
class Router;
}

namespace app {

// The screen of "/more/installations": the organisation's tracker installations as
// cards, each resumed in the wizard or, when its status asks for it, opened in the fix
// screen. A member who may manage trackers starts a new one from the plus button of the
// bar or the floating button; one who may not sees the lock once the list is in. Pulling
// down reloads the list.
// Widget names: installations-screen, installations-bar, installations-new (the bar's
// plus), installations-add (the floating button), installations-list,
// installations-locked, and the cards' (installation-card-<id>).
class InstallationsScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  InstallationsScreen(fw::ProviderContainer& container, fw::Router& router);

 private:
  void build();
  void openNew();

  fw::ProviderContainer& container_;
  fw::Router& router_;
  fw::ui::IconButton& plus_;
  fw::ui::AppBar& bar_;
  Gtk::Overlay overlay_;
  ViewSlot body_;
  fw::ui::ActionButton add_;
  std::optional<std::string> orgId_;
  fw::WidgetRef ref_;
};

}  // namespace app
