#pragma once

#include <gtkmm/box.h>
#include <gtkmm/overlay.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>

#include "components/view_slot.h"

namespace fw {
class Router;
}

namespace app {

// The screen of "/more/bases": every base with the trucks inside it now and whether it
// alerts; managers add bases and change them from here. Pulling the list down reloads
// the sites and the positions. Widget names: bases-screen, bases-bar, bases-add,
// bases-list, base-card-<id>, base-edit-<id>, base-truck-<vehicle id>,
// base-trucks-<id>, base-alert-state-<id>.
class BasesScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  BasesScreen(fw::ProviderContainer& container, fw::Router& router);

  void reload();

 private:
  void build();

  fw::ProviderContainer& container_;
  fw::Router& router_;
  fw::ui::AppBar bar_;
  Gtk::Overlay overlay_;
  ViewSlot body_;
  fw::ui::ActionButton add_;
  fw::WidgetRef ref_;
};

}  // namespace app
