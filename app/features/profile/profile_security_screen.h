#pragma once

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>
#include <ui/centred_column.h>

#include "features/profile/profile_details_card.h"

namespace fw {
class Router;
}

namespace app {

// The signed-in user's own profile page at "/more/profile": one scrolling list of the
// profile cards, 12 apart; for now the profile details card.
// Widget names: profile-security, profile-security-bar, profile-security-list, and the cards'.
class ProfileSecurityScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  ProfileSecurityScreen(fw::ProviderContainer& container, fw::Router& router);

 private:
  void build();

  fw::ProviderContainer& container_;
  fw::Router& router_;
  fw::ui::AppBar bar_;
  Gtk::ScrolledWindow scroller_;
  fw::ui::CentredColumn column_{720, 12};
  ProfileDetailsCard details_;
  fw::WidgetRef ref_;
};

}  // namespace app
