#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/card.h>

#include <string>
#include <vector>

namespace app {

// The user's signed-in sessions, with the sign-out of this device in the header, a
// sign-out per other session and the sign-out everywhere below. It only asks: its owner
// sends the requests and says when they run (setBusy disables every action).
// Widget names: pf-sessions (the card), pf-sessions-title, pf-sessions-subtitle, pf-logout,
// pf-sessions-loading, pf-sessions-failed, pf-sessions-retry, pf-session-<id> (a row, with
// its -title, -subtitle and, for another device, -revoke), pf-logout-all.
class SessionsCard : public fw::ui::Card {
 public:
  // The container must outlive the card.
  explicit SessionsCard(fw::ProviderContainer& container);

  void setBusy(bool busy);

  sigc::signal<void()>& signalLogout() { return signalLogout_; }
  sigc::signal<void()>& signalLogoutAll() { return signalLogoutAll_; }
  sigc::signal<void(std::string)>& signalRevoke() { return signalRevoke_; }

 private:
  void build();

  fw::ProviderContainer& container_;
  bool busy_ = false;
  Gtk::Box header_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Box headerTexts_{Gtk::ORIENTATION_VERTICAL, 2};
  Gtk::Label title_;
  Gtk::Label subtitle_;
  fw::ui::ActionButton logout_;
  Gtk::Box rows_{Gtk::ORIENTATION_VERTICAL, 2};
  std::vector<Gtk::Widget*> revokes_;  // managed, inside rows_
  fw::ui::ActionButton logoutAll_;
  sigc::signal<void()> signalLogout_;
  sigc::signal<void()> signalLogoutAll_;
  sigc::signal<void(std::string)> signalRevoke_;
  fw::WidgetRef ref_;
};

}  // namespace app
