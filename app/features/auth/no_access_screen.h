#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/icon.h>

#include "features/auth/sign_in_frame.h"

namespace fw {
class Router;
}

namespace app {

// Where a signed-in user without a role in this application lands: says so, and offers
// another company when the user has more than one membership, and signing out.
// Widget names: no-access-screen, no-access-screen-bar, no-access-lock, no-access-title,
// no-access-body, no-access-switch, no-access-sign-out.
class NoAccessScreen : public SignInFrame {
 public:
  // The container and the router must outlive the screen.
  NoAccessScreen(fw::ProviderContainer& container, fw::Router& router);

 private:
  void build();
  void signOut();
  static fw::Task<void> runSignOut(NoAccessScreen* self, fw::LifetimeToken alive);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  bool signingOut_ = false;
  fw::ui::Icon lock_;
  Gtk::Label title_;
  Gtk::Label body_;
  fw::ui::ActionButton switch_;
  fw::ui::ActionButton signOut_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
