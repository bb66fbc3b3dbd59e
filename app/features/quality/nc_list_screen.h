#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/overlay.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>
#include <ui/icon_button.h>

#include "components/view_slot.h"

namespace fw {
class Router;
}

namespace app {

// The screen of "/quality": the effective organisation's non-conformities, pulled down to
// reload. The action that records a customer's complaint and the button that reports a
// non-conformity show only for a member who may open their routes. An empty list says
// whether the member sees every report or only their own.
// Widget names: qm-nc-list-screen, qm-nc-list-bar, qm-open-complaint, qm-open-report,
// qm-nc-list, live-empty, and the cards' qm-nc-<id>.
class NcListScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  NcListScreen(fw::ProviderContainer& container, fw::Router& router);

  // The pull: invalidates the list and completes when its new value is in (or failed).
  static fw::Task<void> refresh(NcListScreen* self);

 private:
  void build();

  fw::ProviderContainer& container_;
  fw::Router& router_;
  fw::ui::IconButton complaint_;
  fw::ui::AppBar& bar_;
  Gtk::Overlay overlay_;
  ViewSlot body_;
  fw::ui::ActionButton report_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
