#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>
#include <ui/card.h>
#include <ui/centred_column.h>
#include <ui/switch_row.h>

#include <string>

#include "features/profile/my_details_card.h"
#include "features/profile/my_papers_card.h"
#include "features/profile/profile_details_card.h"
#include "features/profile/sessions_card.h"

namespace fw {
class Router;
}

namespace app {

// The signed-in user's own profile and security page at "/more/profile": the profile,
// details and papers cards, then the password change, the second factor, the signed-in sessions
// (with the sign-out here and everywhere) and the biometric unlock. One action at a time:
// while one runs, every action of the page is disabled, the biometric switch included
// (its own action needs no such guard). Signing out goes through the unsent-work check.
// Widget names: profile-security, profile-security-bar, profile-security-list,
// pf-password (the row button, with pf-password-title and pf-password-subtitle),
// pf-totp (the card: pf-totp-title, pf-totp-state, pf-totp-action), pf-bio (a switch
// row: pf-bio-switch), and the cards' and dialogs'.
class ProfileSecurityScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  ProfileSecurityScreen(fw::ProviderContainer& container, fw::Router& router);
  ~ProfileSecurityScreen() override;

  bool busy() const { return busy_; }
  bool bio() const { return bio_; }

 private:
  void build();
  void setBusy(bool busy);
  void showBio(bool on);
  void message(const std::string& text);
  void start(fw::Task<void> action);
  static fw::Task<void> readBio(ProfileSecurityScreen* self, fw::LifetimeToken alive);
  static fw::Task<void> switchBio(ProfileSecurityScreen* self, fw::LifetimeToken alive, bool on);
  static fw::Task<void> changePasswordNow(ProfileSecurityScreen* self, fw::LifetimeToken alive);
  static fw::Task<void> enableMfa(ProfileSecurityScreen* self, fw::LifetimeToken alive);
  static fw::Task<void> disableMfaNow(ProfileSecurityScreen* self, fw::LifetimeToken alive);
  static fw::Task<void> revoke(ProfileSecurityScreen* self, fw::LifetimeToken alive, std::string id);
  static fw::Task<void> signOutHere(ProfileSecurityScreen* self, fw::LifetimeToken alive);
  static fw::Task<void> signOutEverywhere(ProfileSecurityScreen* self, fw::LifetimeToken alive);
  // After a change of the second factor: the profile is asked again at once, whatever its
  // cache holds, so that the card turns now.
  void mfaChanged(const char* key);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::string language_;
  bool busy_ = false;
  bool bio_ = false;
  bool placingBio_ = false;
  bool mfaEnabled_ = false;
  fw::ui::AppBar bar_;
  Gtk::ScrolledWindow scroller_;
  fw::ui::CentredColumn column_{720, 12};
  ProfileDetailsCard details_;
  MyDetailsCard myDetails_;
  MyPapersCard papers_;
  fw::ui::Card passwordCard_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Button password_;
  Gtk::Label passwordTitle_;
  Gtk::Label passwordSubtitle_;
  fw::ui::Card totpCard_{Gtk::ORIENTATION_HORIZONTAL, 12};
  Gtk::Label totpTitle_;
  Gtk::Label totpState_;
  fw::ui::ActionButton totpAction_;
  SessionsCard sessions_;
  fw::ui::Card bioCard_{Gtk::ORIENTATION_VERTICAL, 0};
  fw::ui::SwitchRow bioSwitch_;
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

}  // namespace app
