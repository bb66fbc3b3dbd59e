#pragma once

#include <gtkmm/box.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>
#include <ui/icon_button.h>

#include "components/view_slot.h"

namespace fw {
class Router;
}

namespace app {

// The screen of "/more/geofences": the zones that the server watches, each card opening
// its sheet, under an intro that says what a zone is; the refresh button reloads the list.
// Widget names: geofences-screen, geofences-bar, geofences-refresh, geofences-intro,
// geofences-list, geofence-card-<id>.
class GeofencesScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  GeofencesScreen(fw::ProviderContainer& container, fw::Router& router);

  void refresh();

 private:
  void build();

  fw::ProviderContainer& container_;
  fw::Router& router_;
  fw::ui::AppBar bar_;
  fw::ui::IconButton refresh_;
  ViewSlot body_;
  fw::WidgetRef ref_;
};

}  // namespace app
