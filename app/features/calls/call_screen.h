#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/switch.h>
#include <sigc++/connection.h>
#include <state/provider_container.h>
#include <state/widget_ref.h>

#include <optional>
#include <string>

#include "data/calls/voip_call_notifier.h"
#include "data/calls/voip_call_state.h"

namespace fw {
class Router;
}

namespace app {

// The recording notice of a recorded customer call in the notice language.
std::string callNoticeText(const std::string& lang);
// The translation key of an ended call's text.
std::string callEndedKey(const VoipCallState& state);
// Whether the screen closes itself 3 s after this state: an unanswered call that ended
// for a reason that needs no attention.
bool callClosesItself(const VoipCallState& state);

// The page of the one current call at "/call": who is on the other end, the status line
// with the clock, the notices and the controls of the phase. It owns no call logic: it
// follows the call notifier's state and acts only through it. Leaving it cancels its
// timers and nothing else.
// Widget names: call-screen, call-title, call-name, call-status, call-notice-card,
// call-notices, call-controls, call-consent, call-reject, call-answer,
// quick-reply-callQuickReply1..3, call-mute, call-speaker, call-hang-up,
// call-invite-add, call-invite-transfer, call-give-consent, call-review, call-close.
class CallScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen. `id`: the call a notification
  // named, rung from its record when no call is held.
  CallScreen(fw::ProviderContainer& container, fw::Router& router, std::optional<std::string> id);
  ~CallScreen() override;

 private:
  void build();
  void buildNotices(const VoipCallState& s, const std::string& language);
  void buildControls(const VoipCallState& s, const std::string& language);
  void keepClockRunning(bool active);
  void scheduleAutoClose(bool closes);
  void close();
  void scheduleAgreement(const std::string& callId);
  void openAgreement(const std::string& callId);
  static fw::Task<void> pickAndInvite(Gtk::Widget& context, fw::ProviderContainer& container,
                                      std::shared_ptr<VoipCallNotifier> notifier, bool transfer);
  static fw::Task<void> giveConsent(fw::ProviderContainer& container, std::string lang);
  void act(fw::Task<void> work);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::optional<std::string> id_;
  bool recordChoice_ = false;
  bool reviews_ = false;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 12};
  Gtk::Label title_;
  Gtk::Label name_;
  Gtk::Label status_;
  Gtk::Box notices_{Gtk::ORIENTATION_VERTICAL, 6};
  Gtk::Box controls_{Gtk::ORIENTATION_VERTICAL, 12};
  Gtk::Label noCall_;
  sigc::connection clock_;
  sigc::connection autoClose_;
  sigc::connection agreement_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
