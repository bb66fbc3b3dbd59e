#pragma once

#include <async/lifetime.h>
#include <async/task.h>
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

// The customer's complaints at "/client/complaints", pulled down to reload, with the
// button of a new complaint always shown. A card opens "/client/complaints/<id>".
// Widget names: qm-client-complaints-screen, qm-client-complaints-bar, qm-client-new,
// qm-client-complaints, live-empty, and the cards' qm-complaint-<id>.
class ClientComplaintsScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  ClientComplaintsScreen(fw::ProviderContainer& container, fw::Router& router);

  static fw::Task<void> refresh(ClientComplaintsScreen* self);

 private:
  void build();

  fw::ProviderContainer& container_;
  fw::Router& router_;
  fw::ui::AppBar& bar_;
  Gtk::Overlay overlay_;
  ViewSlot body_;
  fw::ui::ActionButton add_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
