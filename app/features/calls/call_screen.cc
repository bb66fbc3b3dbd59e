/*
 * Draws the current voice call and turns the user's clicks into requests to the VoipCallNotifier.
 * build() is the centre: it reads the shared call state, empties and refills the notices and
 * controls for the current phase, and starts or stops the timers for the running clock, the
 * automatic close and the move to the agreement review. Buttons leave the widgets alone and call
 * the notifier, whose new state comes back through build(). Since the controls are recreated on
 * every build, a choice that must last, such as the recording switch, is kept in a member. Leaving
 * through close() or openAgreement() clears the call state first.
 */
#include "features/calls/call_screen.h"

#include <async/spawn.h>
#include <glib.h>
#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/spinner.h>
#include <router/router.h>
#include <state/state.h>
#include <text/trimmed_text.h>
#include <ui/action_button.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/style_class.h>

#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "data/calls/call_consent_api.h"
#include "data/calls/call_notice.h"
#include "data/calls/voip_call_notifier.h"
#include "features/calls/call_candidate_sheet.h"
#include "navigation/router/route_opening.h"

namespace app {
namespace {

constexpr const char* kLogPrefix = "call screen: ";

// Replaces every occurrence of the placeholder. The search goes on behind the inserted value, so a
// name that itself contains "{name}" is not expanded again and cannot keep the loop going. The
// placeholder must not be empty: it would match at every position and the loop would not end.
std::string fill(std::string text, const std::string& placeholder, const std::string& value) {
  for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
    text.replace(at, placeholder.size(), value);
  return text;
}

Gtk::Label& banner(Gtk::Box& box, const std::string& text, const char* colour, const char* name = nullptr) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_line_wrap(true);
  label->set_xalign(0.5);
  if (name) label->set_name(name);
  applyFixedStyle(*label, std::string("* { color: ") + colour + "; padding: 6px; }");
  box.pack_start(*label, Gtk::PACK_SHRINK);
  // Shown by hand because the notices and controls boxes are marked no-show-all, so a show_all
  // from above does not reach their children.
  label->show();
  return *label;
}

constexpr const char* kOrange = "#F59E0B";
constexpr const char* kGreen = "#22C55E";
constexpr const char* kRed = "#EF4444";
constexpr const char* kGrey = "#94A3B8";

}  // namespace

// French is the fallback for every code other than "ar" and "en".
std::string callNoticeText(const std::string& lang) {
  if (lang == "ar") return "قد يتم تسجيل هذه المكالمة لضمان جودة الخدمة";
  if (lang == "en") return "This call is recorded to ensure service quality.";
  return "Cet appel est enregistré afin d'assurer la qualité du service.";
}

// Chooses the translation key for the status line of an ended call. An error key wins over the end
// reason, so a state with the reason "timeout" and an error shows the error; without one it gives
// "voipEndedMissed". A missing or unlisted reason falls through to "voipEnded".
std::string callEndedKey(const VoipCallState& s) {
  if (s.errorKey) return *s.errorKey;
  static const std::pair<const char*, const char*> table[] = {{"recording_declined", "callEndedRecordingDeclined"},
                                                              {"rejected_by_callee", "voipEndedRejected"},
                                                              {"declined_with_message", "voipEndedRejected"},
                                                              {"taken", "voipEndedTaken"},
                                                              {"answered_elsewhere", "voipEndedElsewhere"},
                                                              {"caller_cancelled", "voipEndedCancelled"},
                                                              {"timeout", "voipEndedMissed"},
                                                              {"manager_ended", "voipEndedByManager"},
                                                              {"transferred", "voipTransferredEnd"},
                                                              {"failed", "voipEndedFailed"}};
  for (const auto& [reason, key] : table)
    if (s.endReason && *s.endReason == reason) return key;
  return "voipEnded";
}

// True for a call that ended before it was ever connected, without an error, and for one of the
// four reasons below. A call that was talked in, or one ended by "rejected_by_callee", stays on
// screen until the user acts. The automatic close asks this twice: when its timer is armed and
// again when it fires.
bool callClosesItself(const VoipCallState& s) {
  if (s.phase != CallPhase::ended || s.connectedAt || s.errorKey || !s.endReason) return false;
  const std::string& r = *s.endReason;
  return r == "taken" || r == "answered_elsewhere" || r == "caller_cancelled" || r == "timeout";
}

CallScreen::CallScreen(fw::ProviderContainer& container, fw::Router& router, std::optional<std::string> id)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      container_(container),
      router_(router),
      id_(std::move(id)),
      ref_(container, [this] { build(); }) {
  set_name("call-screen");
  applyFixedStyle(*this, "* { background-color: #0F172A; color: #F8FAFC; }");
  column_.set_halign(Gtk::ALIGN_CENTER);
  column_.set_valign(Gtk::ALIGN_CENTER);
  column_.set_vexpand(true);
  column_.set_size_request(360, -1);
  title_.set_name("call-title");
  applyFixedStyle(title_, std::string("* { color: ") + kGrey + "; }");
  name_.set_name("call-name");
  applyFixedStyle(name_, "* { font-size: 28px; font-weight: bold; }");
  name_.set_line_wrap(true);
  status_.set_name("call-status");
  notices_.set_name("call-notices");
  controls_.set_name("call-controls");
  noCall_.set_name("call-no-call");
  for (Gtk::Widget* w :
       std::initializer_list<Gtk::Widget*>{&title_, &name_, &status_, &notices_, &controls_, &noCall_}) {
    column_.pack_start(*w, Gtk::PACK_SHRINK);
    // show_all on a parent skips these widgets, which leaves their visibility to build().
    w->set_no_show_all(true);
    w->show();
  }
  pack_start(column_, Gtk::PACK_EXPAND_WIDGET);
  column_.show();
  // The first build runs after the packing, and corrects the visibility that the loop above
  // switched on for all six widgets.
  ref_.rebuild();
  // A call known only by its id rings from its record, silently.
  auto notifier = container_.read(voipCallProvider.notifier());
  // Skipped when the notifier already holds a call, so opening the page does not replace a call in
  // progress.
  if (id_ && !id_->empty() && !notifier->state()) {
    // The lambda captures nothing and takes its arguments by value, so the coroutine frame holds
    // its own copies. Captures would live in the lambda object, which is gone at the end of this
    // block while the task may still be waiting.
    auto ringing = [](std::shared_ptr<VoipCallNotifier> n, std::string callId) -> fw::Task<void> {
      auto work = n->ringFromCallId(std::move(callId));
      co_await std::move(work);
    };
    fw::spawn(ringing(notifier, *id_), kLogPrefix);
  }
}

// The timer callbacks capture a bare `this`, so a timer that outlived the screen would call into a
// destroyed object.
CallScreen::~CallScreen() {
  agreement_.disconnect();
  clock_.disconnect();
  autoClose_.disconnect();
}

// Starts the work without waiting for it, so click handlers return at once.
void CallScreen::act(fw::Task<void> work) { fw::spawn(std::move(work), kLogPrefix); }

void CallScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  const std::optional<VoipCallState> call = ref_.watch(voipCallProvider);
  // Watched so that a change of side redraws the screen; buildControls() reads the same provider
  // without watching it.
  const bool asCustomer = ref_.watch(callAsCustomerProvider);
  // get_children() returns a separate list, so removing while looping over it is fine. The removed
  // widgets are managed ones, and the code below creates new ones.
  for (Gtk::Box* box : {&notices_, &controls_})
    for (Gtk::Widget* child : box->get_children()) box->remove(*child);
  noCall_.set_text(tr("voipNoCall", language));
  noCall_.set_visible(!call);
  for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{&title_, &name_, &status_}) w->set_visible(bool(call));
  // This and the two schedule calls below come before the early return, so a call that has
  // vanished also stops the clock and the automatic close.
  keepClockRunning(call && call->phase == CallPhase::active);
  // Holds for an ended customer call that this user recorded, that was really connected, that has
  // an id, and whose review page may be opened. It has to be set before buildControls(), which
  // uses it to offer the review button in place of the close button.
  reviews_ = call && call->phase == CallPhase::ended && call->isCustomerCall() && call->isRecorder &&
             !call->callId.empty() && call->connectedAt &&
             canOpenRoute(ref_, recordRoute("/calls/", call->callId, "/agreement"));
  scheduleAgreement(reviews_ ? call->callId : std::string());
  scheduleAutoClose(call && callClosesItself(*call));
  if (!call) return;
  const VoipCallState& s = *call;
  title_.set_text(tr("voipTitle", language));
  // The name is sought in three steps: the trimmed remote name, then a lookup by user id, then a
  // general text. A remote name of two spaces counts as missing and leads to the lookup.
  std::string name = s.remoteName ? fw::trimmedText(*s.remoteName) : std::string();
  if (name.empty() && !s.remoteUserId.empty()) name = callPeerName(container_, s.remoteUserId);
  if (name.empty()) name = tr(s.isCustomerCall() ? "callTheCompany" : "voipTitle", language);
  name_.set_text(name);

  std::string status;
  const char* colour = kGrey;
  switch (s.phase) {
    case CallPhase::outgoing:
      status = tr("voipStatusCalling", language);
      break;
    case CallPhase::incoming:
      status = tr("voipStatusIncoming", language);
      colour = kOrange;
      break;
    case CallPhase::connecting:
      status = tr("voipStatusConnecting", language);
      break;
    case CallPhase::active: {
      double seconds = 0;
      // difference() counts in microseconds, so 65,000,000 becomes 65 seconds. Without a
      // connection time the clock shows zero.
      if (s.connectedAt) seconds = Glib::DateTime::create_now_utc().difference(*s.connectedAt) / 1e6;
      status = tr("voipStatusConnected", language) + " · " + formatCallClock(std::chrono::duration<double>(seconds));
      colour = kGreen;
      break;
    }
    case CallPhase::ended: {
      const std::string reply = s.quickReply ? fw::trimmedText(*s.quickReply) : std::string();
      // The caller's view of a refusal with a message: the message is quoted unless there is an
      // error, and one made of blanks is treated as no message at all.
      status = !s.errorKey && !reply.empty() ? fill(tr("voipDeclinedWith", language), "{message}", reply)
                                             : tr(callEndedKey(s), language);
      // A call that was talked in says how long it lasted.
      if (s.connectedAt && s.endedAt)
        status += " · " + formatCallClock(std::chrono::duration<double>(s.endedAt->difference(*s.connectedAt) / 1e6));
      colour = s.errorKey ? kRed : kGrey;
      break;
    }
  }
  status_.set_text(status);
  applyFixedStyle(status_, std::string("* { color: ") + colour + "; }");
  buildNotices(s, language);
  buildControls(s, language);
  (void)asCustomer;
}

void CallScreen::buildNotices(const VoipCallState& s, const std::string& language) {
  const CallPhase p = s.phase;
  if (s.isCustomerCall()) {
    // One flag is enough: a recording that is merely requested or declared is announced before it
    // runs.
    const bool recorded = s.recordRequested || s.recordingDeclared || s.noticePlaying || s.recording;
    // While ringing, the notice and the badge share a card. An outgoing call gets the recording
    // banner further down as well, an incoming one does not.
    if (recorded && (p == CallPhase::incoming || p == CallPhase::outgoing)) {
      auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
      card->set_name("call-notice-card");
      applyFixedStyle(*card, "* { background-color: #FFF7ED; padding: 10px; border-radius: 10px; }");
      banner(*card, "● " + tr("callRecordedBadge", language), kOrange);
      banner(*card, callNoticeText(callNoticeLang(language)), "#7C2D12");
      if (s.consentPending) banner(*card, tr("callConsentRingBody", language), "#64748B");
      notices_.pack_start(*card, Gtk::PACK_SHRINK);
      card->show();
    }
    if (s.noticePlaying && (p == CallPhase::active || p == CallPhase::connecting))
      banner(notices_, tr("callNoticePlaying", language), kOrange);
    if (recorded && (p == CallPhase::active || p == CallPhase::connecting || p == CallPhase::outgoing))
      banner(notices_, tr("voipRecording", language), kOrange);
  } else {
    // Between colleagues the request is shown while ringing, and the recording banner appears once
    // the recording really runs.
    if (s.recordRequested && p == CallPhase::incoming) banner(notices_, tr("voipRecordAsk", language), kOrange);
    if (s.recording) banner(notices_, tr("voipRecording", language), kOrange);
  }
  // Applies to customer calls and colleague calls alike, once the call is over and the recording
  // has stopped.
  if (s.recordingDeclared && !s.recording && p == CallPhase::ended)
    banner(notices_, tr("voipWasRecorded", language), kOrange);
  if (s.invite && p == CallPhase::incoming)
    banner(notices_, tr(s.transfer ? "voipTransferRing" : "voipInviteRing", language), kGreen);
  // An ended call is left out because its status line already shows the same error through
  // callEndedKey().
  if (s.errorKey && p != CallPhase::ended) banner(notices_, tr(*s.errorKey, language), kRed);
  // Independent of the phase, so an upload that fails after the call has ended is still reported.
  if (s.uploadErrorKey) banner(notices_, tr(*s.uploadErrorKey, language), kRed);
}

void CallScreen::buildControls(const VoipCallState& s, const std::string& language) {
  // The handlers below each keep a copy of this pointer, so a click does not depend on locals of
  // this build.
  auto notifier = container_.read(voipCallProvider.notifier());
  auto button = [&](Gtk::Box& row, const char* name, const std::string& label, fw::ui::ActionButton::Kind kind,
                    std::optional<char32_t> glyph, std::function<void()> onClick) {
    auto* b = Gtk::make_managed<fw::ui::ActionButton>(label, kind, glyph);
    b->set_name(name);
    b->signal_clicked().connect(std::move(onClick));
    row.pack_start(*b, Gtk::PACK_EXPAND_WIDGET);
    b->show();
    return b;
  };
  auto row = [&] {
    auto* r = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 16);
    r->set_homogeneous(true);
    controls_.pack_start(*r, Gtk::PACK_SHRINK);
    r->show();
    return r;
  };
  using Kind = fw::ui::ActionButton::Kind;
  switch (s.phase) {
    case CallPhase::incoming: {
      if (s.recordRequested && !s.isCustomerCall()) {
        auto* line = row();
        // Equal widths would give the switch half of the line; this way the texts take the spare
        // room.
        line->set_homogeneous(false);
        auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
        banner(*texts, tr("voipConsentTitle", language), "#F8FAFC");
        banner(*texts, tr("voipConsentSub", language), kGrey);
        line->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
        texts->show();
        auto* toggle = Gtk::make_managed<Gtk::Switch>();
        toggle->set_name("call-consent");
        // The switch is created anew on every build, so its position is restored from the member
        // that the handler below keeps up to date.
        toggle->set_active(recordChoice_);
        toggle->set_valign(Gtk::ALIGN_CENTER);
        toggle->property_active().signal_changed().connect([this, toggle] { recordChoice_ = toggle->get_active(); });
        line->pack_start(*toggle, Gtk::PACK_SHRINK);
        toggle->show();
      }
      auto* answerRow = row();
      button(*answerRow, "call-reject", tr("voipReject", language), Kind::filled, fw::ui::lucide::phoneOff,
             [this, notifier] { act(notifier->reject()); });
      // For a customer call the pending consent decides, and answering accepts the recording that
      // the button's label names. For a colleague's call the switch decides.
      const bool record = s.isCustomerCall() ? s.consentPending : recordChoice_;
      button(*answerRow, "call-answer", tr(s.consentPending ? "callAcceptRecordAnswer" : "voipAnswer", language),
             Kind::filled, fw::ui::lucide::phone, [this, notifier, record, customer = s.isCustomerCall()] {
               // The switch is read at the click and not from the captured `record`, because
               // moving it does not rebuild the controls. Drawn with the switch off and then
               // switched on, the button still holds false in `record` but answers with true.
               act(notifier->answer(customer ? record : recordChoice_));
             });
      banner(controls_, tr("voipQuickReplyTitle", language), kGrey);
      for (const char* key : {"callQuickReply1", "callQuickReply2", "callQuickReply3"}) {
        const std::string text = tr(key, language);
        // Named after the key and not the translated text, so the widget name stays the same in
        // every language.
        const std::string name = std::string("quick-reply-") + key;
        auto* chip = Gtk::make_managed<fw::ui::ActionButton>(text, Kind::outlined);
        chip->set_name(name);
        chip->signal_clicked().connect([this, notifier, text] { act(notifier->reject(text)); });
        controls_.pack_start(*chip, Gtk::PACK_SHRINK);
        chip->show();
      }
      break;
    }
    case CallPhase::outgoing:
    case CallPhase::connecting:
    case CallPhase::active: {
      // A call that is still ringing at the other end has nothing to mute or hand over, so it gets
      // the cancel button alone.
      if (s.phase != CallPhase::outgoing) {
        auto* toggles = row();
        auto* mute =
            button(*toggles, "call-mute", tr(s.muted ? "voipUnmute" : "voipMute", language),
                   s.muted ? Kind::filled : Kind::outlined, s.muted ? fw::ui::lucide::micOff : fw::ui::lucide::mic,
                   [this, notifier] { act(notifier->toggleMute()); });
        (void)mute;
        button(*toggles, "call-speaker", tr(s.speaker ? "voipSpeakerOff" : "voipSpeaker", language),
               s.speaker ? Kind::filled : Kind::outlined, fw::ui::lucide::volume2,
               [this, notifier] { act(notifier->toggleSpeaker()); });
        // Inviting and transferring are offered to staff, not to a user who is in the call as a
        // customer.
        if (!container_.read(callAsCustomerProvider)) {
          // A pending invitation hides the name of a colleague who has already joined, so at most
          // one of the two lines is shown.
          if (s.pendingInviteName) {
            banner(controls_, fill(tr("voipInviteWaiting", language), "{name}", *s.pendingInviteName), kGrey);
          } else if (s.joinedName) {
            banner(controls_, fill(tr("voipJoined", language), "{name}", *s.joinedName), kGreen);
          }
          if (s.inviteErrorKey) banner(controls_, tr(*s.inviteErrorKey, language), kRed);
          auto* invites = row();
          auto* add = Gtk::make_managed<fw::ui::ActionButton>(tr("voipInviteAgent", language), Kind::outlined,
                                                              fw::ui::lucide::userPlus);
          add->set_name("call-invite-add");
          add->signal_clicked().connect([this, notifier] { act(pickAndInvite(*this, container_, notifier, false)); });
          invites->pack_start(*add, Gtk::PACK_EXPAND_WIDGET);
          add->show();
          auto* transfer =
              Gtk::make_managed<fw::ui::ActionButton>(tr("voipTransfer", language), Kind::outlined, std::nullopt);
          transfer->set_name("call-invite-transfer");
          transfer->signal_clicked().connect(
              [this, notifier] { act(pickAndInvite(*this, container_, notifier, true)); });
          invites->pack_start(*transfer, Gtk::PACK_EXPAND_WIDGET);
          transfer->show();
        }
      }
      auto* end = row();
      button(*end, "call-hang-up", tr(s.phase == CallPhase::outgoing ? "voipCancel" : "voipHangUp", language),
             Kind::filled, fw::ui::lucide::phoneOff, [this, notifier] { act(notifier->hangUp()); });
      break;
    }
    case CallPhase::ended: {
      // Consent can be given only on the customer side, and it is given here: no page of
      // this application serves a consent route.
      if (s.errorKey == "callConsentRequired" && container_.read(callAsCustomerProvider)) {
        auto* consent = row();
        button(*consent, "call-give-consent", tr("callGiveConsent", language), Kind::outlined, std::nullopt,
               [this, language] { act(giveConsent(container_, callNoticeLang(language))); });
      }
      auto* end = row();
      if (reviews_) {
        // Copied because `s` refers to a local of build(), which is gone when the button is
        // clicked.
        const std::string id = s.callId;
        button(*end, "call-review", tr("agrReviewNow", language), Kind::filled, std::nullopt,
               [this, id] { openAgreement(id); });
      } else {
        button(*end, "call-close", tr("voipClose", language), Kind::filled, std::nullopt, [this] { close(); });
      }
      break;
    }
  }
}

// The clock redraws the screen once a second, only while the call is connected.
void CallScreen::keepClockRunning(bool active) {
  if (!active) {
    clock_.disconnect();
    return;
  }
  // build() calls this again on every tick. Without this check each tick would add another timer
  // and lose the connection to the one before.
  if (clock_.connected()) return;
  clock_ = Glib::signal_timeout().connect_seconds(
      [this] {
        // Rebuilding recomputes the elapsed time from the connection time instead of counting
        // ticks, so a late tick does not make the clock drift.
        ref_.rebuild();
        return true;
      },
      1);
}

void CallScreen::scheduleAutoClose(bool closes) {
  if (!closes) {
    autoClose_.disconnect();
    return;
  }
  // An armed timer is left running, so the 3 seconds count from the first build that saw the
  // finished call and later rebuilds do not extend them.
  if (autoClose_.connected()) return;
  autoClose_ = Glib::signal_timeout().connect(
      [this] {
        // The state is read again because it may have changed during the wait: a new call that has
        // arrived since then does not satisfy callClosesItself() and keeps the screen open.
        auto state = container_.read(voipCallProvider.notifier())->state();
        if (state && callClosesItself(*state)) close();
        return false;
      },
      3000);
}

// A recorded customer call that this user recorded opens its agreement review after 3 s.
void CallScreen::scheduleAgreement(const std::string& callId) {
  // As with the automatic close, a rebuild during the wait does not restart the 3 seconds.
  if (callId.empty() || agreement_.connected()) return;
  agreement_ = Glib::signal_timeout().connect(
      [this, callId] {
        openAgreement(callId);
        return false;
      },
      3000);
}

void CallScreen::openAgreement(const std::string& callId) {
  // Reached from the review button as well as from the timer. After a click, the timer must not
  // open the review a second time.
  agreement_.disconnect();
  container_.read(voipCallProvider.notifier())->clear();
  // recordRoute() may give an empty route, and then there is no navigation although the call is
  // already cleared. Replacing the route, instead of adding one, keeps the finished call from
  // lying underneath the review.
  if (const std::string route = recordRoute("/calls/", callId, "/agreement"); !route.empty()) router_.replace(route);
}

// The colleague chosen in the sheet is invited, or the call transferred to them; a
// dismissed sheet invites nobody. Nothing of the screen is touched after the sheet opened.
fw::Task<void> CallScreen::pickAndInvite(Gtk::Widget& context, fw::ProviderContainer& container,
                                         std::shared_ptr<VoipCallNotifier> notifier, bool transfer) {
  // The loader holds the notifier itself, so it can run without the screen.
  CallCandidateSheet::Loader load = [notifier] { return notifier->candidates(); };
  auto picking = pickCallCandidate(context, container, std::move(load), transfer);
  const std::optional<CallCandidate> chosen = co_await std::move(picking);
  if (!chosen) co_return;
  // `chosen` lives in the coroutine frame, so the id and the name stay valid until the invitation
  // has finished.
  co_await notifier->inviteAgent(chosen->userId, chosen->name, transfer);
}

// Works on its parameters and no member, so it can finish after the screen is gone. The language
// is taken by value for the same reason.
fw::Task<void> CallScreen::giveConsent(fw::ProviderContainer& container, std::string lang) {
  auto api = container.read(callConsentApiProvider);
  try {
    (void)co_await api->give(std::move(lang));
    // Runs after a successful request only, and makes readers of the provider fetch the consent
    // again instead of keeping the old answer.
    container.invalidate(clientCallConsentProvider);
  } catch (const std::exception& e) {
    g_warning("call screen: the consent was not sent: %s", e.what());
  }
  // Reached after a failure too, which is just logged: the ended call leaves the screen either
  // way.
  container.read(voipCallProvider.notifier())->clear();
}

void CallScreen::close() {
  container_.read(voipCallProvider.notifier())->clear();
  // Where there is no step back the screen stays, and with the state cleared build() shows the "no
  // call" text.
  if (offersBackStep(container_, router_)) takeBackStep(container_, router_);
}

}  // namespace app
