// The call screen under Xvfb, fed with call states by a notifier that the test holds:
// the status line and ended texts, the notices, the controls of each phase and what they
// ask of the notifier, and the self-closing of an unanswered call.
#include <gtest/gtest.h>

#include <gtkmm/label.h>
#include <gtkmm/switch.h>
#include <router/router.h>
#include <ui/action_button.h>

#include <async/completer.h>
#include <async/spawn.h>
#include "app/support/auth_harness.h"
#include "app/support/label_pages.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/calls/voip_call_notifier.h"
#include "data/orgs/org_providers.h"
#include "features/calls/call_candidate_sheet.h"
#include "features/calls/call_screen.h"
#include "features/calls/full_screen_prompt.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"
#include "navigation/router/route_access_provider.h"

namespace {

using app::CallPhase;
using app::VoipCallState;
using namespace std::chrono_literals;

// Replaces the actions of the real notifier with entries in a list, so that a test sees what the
// screen asked for. The actions, apart from clear, do not change the state; the test moves the
// call to its next phase by feeding it.
class FedNotifier : public app::VoipCallNotifier {
 public:
  using VoipCallNotifier::VoipCallNotifier;
  void feed(std::optional<VoipCallState> s) { show(std::move(s)); }
  std::vector<std::string> asked;
  fw::Task<void> answer(bool record) override {
    // The consent choice becomes part of the recorded text, so one comparison checks both the
    // action and its argument.
    asked.push_back(std::string("answer ") + (record ? "true" : "false"));
    co_return;
  }
  fw::Task<void> reject(std::string quickReply) override {
    asked.push_back("reject " + quickReply);
    co_return;
  }
  fw::Task<void> hangUp() override {
    asked.push_back("hangUp");
    co_return;
  }
  fw::Task<void> toggleMute() override {
    asked.push_back("toggleMute");
    co_return;
  }
  // The one action that also changes the state: the screen is left without a call.
  void clear() override {
    asked.push_back("clear");
    feed(std::nullopt);
  }
  // The candidates come when the test opens the gate; `failing` makes the request fail.
  fw::Task<std::vector<app::CallCandidate>> candidates() override {
    asked.push_back("candidates");
    co_await gate.wait();
    if (failing) throw std::runtime_error("the list failed");
    co_return offered;
  }
  // The suffix " transfer" distinguishes the two uses of this method: "invite u3 karim" adds a
  // colleague, "invite u3 karim transfer" hands the call over.
  fw::Task<void> inviteAgent(std::string userId, std::string name, bool transfer) override {
    asked.push_back("invite " + userId + " " + name + (transfer ? " transfer" : ""));
    co_return;
  }
  fw::Completer<void> gate;
  std::vector<app::CallCandidate> offered;
  bool failing = false;
};

// Builds a window, a signed-in container with overrides, and a router standing on "/call". Use
// open() first, then feed(): the notifier exists only after open() has read its provider.
class CallScreenRig : public ui_test::PageWindow {
 public:
  explicit CallScreenRig(std::string language = "en", bool asCustomer = false) {
    h.storeTokens();
    h.extraOverrides.push_back(app::callAsCustomerProvider.overrideWithValue(asCustomer));
    // The rights are copied from granted when the provider is evaluated, not when the rig is
    // built. A test that needs another right inserts it before open().
    h.extraOverrides.push_back(app::routeAccessProvider.overrideWith([this](fw::Ref&) {
      app::RouteAccess access;
      access.heldKeys.assign(granted.begin(), granted.end());
      return access;
    }));
    h.extraOverrides.push_back(app::localeProvider.overrideWithValue(language));
    h.extraOverrides.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>()));
    // The rig and the container share one notifier, so what the test feeds is what the screen
    // watches.
    h.extraOverrides.push_back(app::voipCallProvider.overrideWith([this](fw::Ref& ref) {
      notifier = std::make_shared<FedNotifier>(ref.container());
      return notifier;
    }));
    router = std::make_unique<fw::Router>(apptest::labelPages({"/home", "/call", "/calls/:id/agreement"}, "/home"));
    // "/call" is pushed on top of "/home", which gives a closing screen a page to return to.
    router->push("/call");
  }
  // The window is closed while the router and the container still exist, since the screen was
  // built with references to both. Leaving this to the base class would be too late: its
  // destructor runs after these members are gone.
  ~CallScreenRig() {
    ui_test::pumpPending();
    close();
  }
  // Reading the provider first makes the override run and sets notifier. Without that step a later
  // feed() could dereference a null pointer.
  app::CallScreen& open() {
    (void)h.container().read(app::voipCallProvider);
    return show(*Gtk::make_managed<app::CallScreen>(h.container(), *router, std::nullopt), 600, 800);
  }
  // Pending events are handled before returning, so the caller can check the widgets straight
  // away.
  void feed(VoipCallState s) {
    notifier->feed(std::move(s));
    ui_test::pumpPending();
  }
  // A label that exists but is not on screen counts as missing, so a hidden text cannot satisfy an
  // expectation.
  std::string text(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    return label && label->get_mapped() ? label->get_text().raw() : "<none>";
  }
  bool shows(const std::string& name) {
    auto* w = findAs<Gtk::Widget>(name);
    return w && w->get_mapped();
  }
  // The topmost modal layer of the window (a sheet or a dialog), if any.
  fw::ui::ModalLayer* modal() { return host.topModal(); }
  // Returns false if the button is missing or not mapped. The click is emitted directly on the
  // widget without a pointer event, so a test that cares whether the button is enabled has to
  // check its sensitivity separately.
  bool press(const std::string& name) {
    auto* b = findAs<Gtk::Button>(name);
    if (!b || !b->get_mapped()) return false;
    b->clicked();
    ui_test::pumpPending();
    return true;
  }
  // Every label's text under the notices.
  std::string notices() {
    // Walks the widget tree under the notices and ends each text with a bar, so a search cannot
    // match across two neighbouring labels. Without notices the result stays blank.
    std::string all;
    std::function<void(Gtk::Widget&)> visit = [&](Gtk::Widget& w) {
      if (auto* l = dynamic_cast<Gtk::Label*>(&w); l && l->get_mapped()) all += l->get_text().raw() + "|";
      if (auto* c = dynamic_cast<Gtk::Container*>(&w))
        for (auto* child : c->get_children()) visit(*child);
    };
    if (auto* n = findAs<Gtk::Widget>("call-notices")) visit(*n);
    return all;
  }

  // Declared before the harness because the override reads it: members are destroyed in reverse
  // order, so it outlives the container.
  std::set<std::string> granted{"communications.calls.use"};
  apptest::AuthHarness h;
  std::unique_ptr<fw::Router> router;
  std::shared_ptr<FedNotifier> notifier;
};

// The common starting state: a call with a remote party and no times, reason or recording flags
// set. The blanks around the name are deliberate, as the screen has to trim them.
VoipCallState call(CallPhase phase) {
  VoipCallState s;
  s.callId = "c1";
  s.phase = phase;
  s.remoteUserId = "u2";
  s.remoteName = "  Amina  ";
  return s;
}

// Checks the two functions behind the ended screen without a window: which text is shown and
// whether the screen goes away by itself.
TEST(CallScreenTextTest, EndedKeysAndSelfClosing) {
  struct Row {
    std::optional<std::string> reason;
    std::optional<std::string> error;
    bool connected;
    const char* key;
    bool closes;
  };
  // The screen closes itself only if the call never connected, carries no error and ended for one
  // of four reasons: cancelled, timed out, taken or answered elsewhere. The first three rows
  // change one condition at a time: with a connection the text stays but the closing stops, and
  // with an error the error's key replaces the text as well.
  const std::vector<Row> rows = {
      {"caller_cancelled", std::nullopt, false, "voipEndedCancelled", true},
      {"caller_cancelled", std::nullopt, true, "voipEndedCancelled", false},
      {"caller_cancelled", "voipBusy", false, "voipBusy", false},
      {"timeout", std::nullopt, false, "voipEndedMissed", true},
      {"taken", std::nullopt, false, "voipEndedTaken", true},
      {"answered_elsewhere", std::nullopt, false, "voipEndedElsewhere", true},
      {"declined_with_message", std::nullopt, false, "voipEndedRejected", false},
      {"transferred", std::nullopt, true, "voipTransferredEnd", false},
      {"manager_ended", std::nullopt, true, "voipEndedByManager", false},
      {"hangup", std::nullopt, true, "voipEnded", false},
      {std::nullopt, std::nullopt, false, "voipEnded", false},
  };
  for (const auto& row : rows) {
    VoipCallState s = call(CallPhase::ended);
    s.endReason = row.reason;
    s.errorKey = row.error;
    // Only the presence of connectedAt matters for these two functions, so any time will do.
    if (row.connected) s.connectedAt = Glib::DateTime::create_now_utc();
    EXPECT_EQ(app::callEndedKey(s), row.key) << row.reason.value_or("none");
    EXPECT_EQ(app::callClosesItself(s), row.closes) << row.reason.value_or("none");
  }
  EXPECT_EQ(app::callNoticeText("fr"), "Cet appel est enregistré afin d'assurer la qualité du service.");
}

// The duration needs both times. Here they are 83 seconds apart, a fixed pair, so the result does
// not depend on the clock.
TEST(CallScreenTest, AnEndedCallThatConnectedSaysHowLongItLasted) {
  CallScreenRig rig;
  rig.open();
  VoipCallState s = call(CallPhase::ended);
  s.endReason = "hangup";
  s.connectedAt = Glib::DateTime::create_utc(2027, 1, 2, 10, 0, 0);
  s.endedAt = s.connectedAt->add_seconds(83);
  rig.feed(s);
  EXPECT_EQ(rig.text("call-status"), app::tr("voipEnded", "en") + " · " + app::formatCallClock(83s));
  s.connectedAt.reset();
  s.endedAt.reset();
  rig.feed(s);
  EXPECT_EQ(rig.text("call-status"), app::tr("voipEnded", "en")) << "a call never talked in has no duration";
}

// Nothing is fed, so the screen is seen in the state it has when it is opened without any call.
TEST(CallScreenTest, WithoutACallOnlyTheNoCallText) {
  CallScreenRig rig;
  rig.open();
  EXPECT_EQ(rig.text("call-no-call"), app::tr("voipNoCall", "en"));
  EXPECT_FALSE(rig.shows("call-name"));
}

// In a staff call the person called decides about the recording with a switch, and the answer
// carries the position of that switch.
TEST(CallScreenTest, AStaffCallRingingWithARecordingRequest) {
  CallScreenRig rig;
  rig.open();
  VoipCallState s = call(CallPhase::incoming);
  s.role = app::CallRole::callee;
  s.recordRequested = true;
  rig.feed(s);
  EXPECT_EQ(rig.text("call-name"), "Amina");
  EXPECT_EQ(rig.text("call-status"), app::tr("voipStatusIncoming", "en"));
  EXPECT_NE(rig.notices().find(app::tr("voipRecordAsk", "en")), std::string::npos);
  ASSERT_TRUE(rig.shows("call-consent"));
  // Answering twice is possible only because the fed notifier leaves the phase at incoming. The
  // first press has the switch off and gives "answer false", the second has it on and gives
  // "answer true".
  rig.press("call-answer");
  rig.findAs<Gtk::Switch>("call-consent")->set_active(true);
  rig.press("call-answer");
  // The rejection must carry the translated sentence, not the key callQuickReply2, because this
  // text is what is passed on.
  rig.press("quick-reply-callQuickReply2");
  EXPECT_EQ(rig.notifier->asked,
            (std::vector<std::string>{"answer false", "answer true", "reject " + app::tr("callQuickReply2", "en")}));
}

// A customer call shows the recording notice and the consent text instead of a switch, and
// answering counts as agreeing.
TEST(CallScreenTest, ACustomerCallRingingWithConsentPending) {
  CallScreenRig rig("ar");
  rig.open();
  VoipCallState s = call(CallPhase::incoming);
  s.kind = "customer";
  s.recordRequested = true;
  s.consentPending = true;
  // With neither a name nor a user id left, the title falls back to the general words for the
  // company.
  s.remoteName.reset();
  s.remoteUserId.clear();
  rig.feed(s);
  EXPECT_EQ(rig.text("call-name"), app::tr("callTheCompany", "ar"));
  EXPECT_TRUE(rig.shows("call-notice-card"));
  EXPECT_NE(rig.notices().find(app::callNoticeText("ar")), std::string::npos);
  EXPECT_NE(rig.notices().find(app::tr("callConsentRingBody", "ar")), std::string::npos);
  EXPECT_FALSE(rig.shows("call-consent")) << "no switch on a customer call";
  rig.press("call-answer");
  EXPECT_EQ(rig.notifier->asked, std::vector<std::string>{"answer true"});
}

// Follows one call from calling out through talking to its end, reusing the same state so that
// earlier fields carry over as in a real call.
TEST(CallScreenTest, ControlsWhileConnectedAndTheEnd) {
  CallScreenRig rig;
  rig.open();
  VoipCallState s = call(CallPhase::outgoing);
  rig.feed(s);
  EXPECT_FALSE(rig.shows("call-mute")) << "no toggles while calling out";
  EXPECT_TRUE(rig.shows("call-hang-up"));
  s.phase = CallPhase::active;
  s.recording = true;
  s.muted = true;
  // The connection is set 65 seconds back, so the clock starts at 1:05. Comparing only up to "1:0"
  // leaves room until 1:09 on a slow machine.
  s.connectedAt = Glib::DateTime::create_now_utc().add_seconds(-65);
  rig.feed(s);
  EXPECT_EQ(rig.text("call-status").rfind(app::tr("voipStatusConnected", "en") + " · 1:0", 0), 0u)
      << rig.text("call-status");
  EXPECT_NE(rig.notices().find(app::tr("voipRecording", "en")), std::string::npos);
  rig.press("call-mute");
  // Hanging up only records the request here. The screen stays connected until the ended state is
  // fed.
  rig.press("call-hang-up");
  s.phase = CallPhase::ended;
  s.recording = false;
  s.recordingDeclared = true;
  s.uploadErrorKey = "voipUploadFailed";
  rig.feed(s);
  // No duration follows the text although connectedAt is still set, because endedAt is missing.
  EXPECT_EQ(rig.text("call-status"), app::tr("voipEnded", "en"));
  EXPECT_NE(rig.notices().find(app::tr("voipWasRecorded", "en")), std::string::npos);
  EXPECT_NE(rig.notices().find(app::tr("voipUploadFailed", "en")), std::string::npos);
  rig.press("call-close");
  // The two button presses come first and clear last, since closing the screen also clears the
  // call and leaves the page.
  EXPECT_EQ(rig.notifier->asked, (std::vector<std::string>{"toggleMute", "hangUp", "clear"}));
  EXPECT_EQ(rig.router->location().path(), "/home");
}

// No button is pressed: the screen must clear the call and go back by itself. The 10 seconds are
// only the upper limit of the wait.
TEST(CallScreenTest, ACancelledRingClosesItselfAfterThreeSeconds) {
  CallScreenRig rig;
  rig.open();
  VoipCallState s = call(CallPhase::ended);
  s.endReason = "caller_cancelled";
  rig.feed(s);
  EXPECT_EQ(rig.text("call-status"), app::tr("voipEndedCancelled", "en"));
  ui_test::pumpUntil([&] { return !rig.notifier->asked.empty(); }, 10s);
  EXPECT_EQ(rig.notifier->asked, std::vector<std::string>{"clear"});
  EXPECT_EQ(rig.router->location().path(), "/home");
}

// The same ended state is shown to two users who differ only in one right. With it, the screen
// offers the review and moves on to it without a press.
TEST(CallScreenTest, ARecordedCustomerCallOpensItsReviewOnlyWithTheRight) {
  VoipCallState s = call(CallPhase::ended);
  s.kind = "customer";
  s.isRecorder = true;
  s.recordingDeclared = true;
  s.connectedAt = Glib::DateTime::create_now_utc();
  {
    // The first rig lives in its own block, so its window is closed before the second one opens.
    CallScreenRig rig;
    rig.open();
    rig.feed(s);
    EXPECT_TRUE(rig.shows("call-close")) << "without the right nothing opens";
    EXPECT_FALSE(rig.shows("call-review"));
  }
  CallScreenRig rig;
  // Must come before open(), as the rights are read through the provider.
  rig.granted.insert("communications.agreements.confirm");
  rig.open();
  rig.feed(s);
  ASSERT_TRUE(rig.shows("call-review"));
  ui_test::pumpUntil([&] { return rig.router->location().path() != "/call"; }, 10s);
  // The id in the page's path is the callId of the ended call, c1.
  EXPECT_EQ(rig.router->location().path(), "/calls/c1/agreement");
  EXPECT_EQ(rig.notifier->asked, std::vector<std::string>{"clear"});
}

// A refusal for want of consent: only the customer side offers to give it, and gives it
// over REST instead of opening a page that nothing serves.
TEST(CallScreenTest, ConsentIsGivenOnTheCustomerSideOnly) {
  VoipCallState s = call(CallPhase::ended);
  s.errorKey = "callConsentRequired";
  {
    CallScreenRig rig;
    rig.open();
    rig.feed(s);
    EXPECT_FALSE(rig.shows("call-give-consent"));
  }
  CallScreenRig rig("fr", true);
  // The answer is registered before the screen opens, so the request cannot arrive at a server
  // that does not know the path.
  rig.h.server.on("POST", "/api/v1/client/call-consent",
                  testsupport::LoopbackReply::json(200, R"({"required":true,"consent":{"lang":"fr"}})"));
  rig.open();
  rig.feed(s);
  ASSERT_TRUE(rig.press("call-give-consent"));
  // The clearing of the call is the sign that the request has finished; only then are the server's
  // records read.
  ui_test::pumpUntil([&] { return !rig.notifier->asked.empty(); }, 10s);
  EXPECT_EQ(rig.notifier->asked, std::vector<std::string>{"clear"});
  ASSERT_EQ(rig.h.server.countOf("POST", "/api/v1/client/call-consent"), 1);
  // The consent is sent with the language of the interface, French in this rig.
  EXPECT_EQ(rig.h.server.requests().back().body, R"({"lang":"fr"})");
  EXPECT_EQ(rig.router->location().path(), "/call") << "no page opens";
}

// The initial is a whole character and not a byte: "é" takes two bytes in UTF-8 and must become
// "É". Arabic letters and digits have no capital form and stay as they are.
TEST(CallCandidateSheetTest, TheInitialOfAName) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"lina", "L"}, {"élodie", "É"}, {"", "?"}, {"سمير", "س"}, {"9 dispatch", "9"}};
  for (const auto& [name, initial] : rows) EXPECT_EQ(app::candidateInitial(name), initial) << name;
}

// The invite row while connected: both buttons work even while an invitation waits, and
// each opens the sheet of colleagues.
TEST(CallScreenTest, InvitingOrTransferringAColleaguePickedInTheSheet) {
  struct Row {
    const char* name;
    const char* button;
    std::vector<app::CallCandidate> offered;
    bool failing;
    std::optional<std::string> choose;  // none: the sheet is dismissed
    const char* title;
    std::vector<std::string> asked;
  };
  // A failed request looks the same as an empty list: the title is the plain one and the text for
  // no candidates is shown. With candidates the sheet uses a separate title for inviting and for
  // transferring.
  const std::vector<Row> rows = {
      {"an empty list", "call-invite-add", {}, false, std::nullopt, "voipInviteAgent", {"candidates"}},
      {"a failed list", "call-invite-transfer", {}, true, std::nullopt, "voipTransfer", {"candidates"}},
      {"an invitation",
       "call-invite-add",
       {{"u3", "karim"}, {"u4", "Lina"}},
       false,
       "u4",
       "voipInviteTitle",
       {"candidates", "invite u4 Lina"}},
      {"a transfer",
       "call-invite-transfer",
       {{"u3", "karim"}},
       false,
       "u3",
       "voipTransferTitle",
       {"candidates", "invite u3 karim transfer"}},
      {"a dismissed sheet",
       "call-invite-add",
       {{"u3", "karim"}},
       false,
       std::nullopt,
       "voipInviteTitle",
       {"candidates"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CallScreenRig rig;
    rig.open();
    VoipCallState s = call(CallPhase::active);
    s.connectedAt = Glib::DateTime::create_now_utc();
    // An invitation that is still waiting is part of every row, to show that it does not block
    // another one.
    s.pendingInviteName = "Sami";
    rig.feed(s);
    auto* add = rig.findAs<Gtk::Button>("call-invite-add");
    auto* transfer = rig.findAs<Gtk::Button>("call-invite-transfer");
    ASSERT_TRUE(add && transfer);
    EXPECT_TRUE(add->get_sensitive() && transfer->get_sensitive()) << "enabled while an invitation waits";
    // Set before the button is pressed, though the notifier reads both only after the gate opens.
    rig.notifier->offered = row.offered;
    rig.notifier->failing = row.failing;
    ASSERT_TRUE(rig.press(row.button));
    // The gate is still closed, so the loading state lasts until the test ends it and cannot be
    // missed.
    ASSERT_TRUE(ui_test::pumpUntil([&] { return rig.shows("call-candidates-spinner"); }, 5s));
    EXPECT_FALSE(rig.shows("call-candidates-title")) << "only the spinner while the list loads";
    rig.notifier->gate.complete();
    ASSERT_TRUE(ui_test::pumpUntil([&] { return rig.shows("call-candidates-title"); }, 5s));
    EXPECT_FALSE(rig.shows("call-candidates-spinner"));
    EXPECT_EQ(rig.text("call-candidates-title"), app::tr(row.title, "en"));
    EXPECT_EQ(rig.shows("call-candidates-none"), row.offered.empty());
    if (row.offered.empty()) EXPECT_EQ(rig.text("call-candidates-none"), app::tr("voipInviteNoCandidates", "en"));
    for (const auto& c : row.offered) EXPECT_TRUE(rig.shows("call-candidate-" + c.userId)) << c.userId;
    if (!row.offered.empty())
      EXPECT_EQ(rig.text("call-candidate-" + row.offered[0].userId + "-initial"),
                app::candidateInitial(row.offered[0].name));
    if (row.choose) {
      // The choice is made through the sheet's own method instead of a click on a row, with the
      // candidate found by its user id.
      auto* chosen = rig.findAs<app::CallCandidateSheet>("call-candidates");
      ASSERT_TRUE(chosen);
      for (const auto& c : row.offered)
        if (c.userId == *row.choose) chosen->choose(c);
    } else {
      ASSERT_TRUE(rig.modal());
      rig.modal()->dismiss();
    }
    // In the rows without a choice the count is already right at this point, so this returns at
    // once. The extra round of events that follows gives an unwanted invitation the chance to show
    // up before the lists are compared.
    ASSERT_TRUE(ui_test::pumpUntil([&] { return rig.notifier->asked.size() == row.asked.size(); }, 5s));
    ui_test::pumpPending();
    EXPECT_EQ(rig.notifier->asked, row.asked);
  }
}

// The call is active, the phase in which the staff side has the row, so its absence comes from the
// customer side alone.
TEST(CallScreenTest, TheCustomerSideHasNoInviteRow) {
  CallScreenRig rig("en", true);
  rig.open();
  VoipCallState s = call(CallPhase::active);
  s.connectedAt = Glib::DateTime::create_now_utc();
  rig.feed(s);
  EXPECT_TRUE(rig.shows("call-hang-up"));
  EXPECT_FALSE(rig.shows("call-invite-add"));
  EXPECT_FALSE(rig.shows("call-invite-transfer"));
}

// The question about full-screen call notifications, in the interface's language with
// the dictionary's fallbacks, and what each answer gives.
TEST(FullScreenPromptTest, TheAnswerAndTheLanguage) {
  struct Row {
    const char* language;
    const char* textsOf;               // the language whose texts show
    std::optional<std::string> press;  // none: dismissed
    bool opens;
  };
  // German has no texts of its own here and falls back to English. Dismissing the question must
  // give a definite false, the same as choosing later.
  for (const Row& row : {Row{"fr", "fr", "voipFullScreenOpen", true}, Row{"ar", "ar", "voipFullScreenLater", false},
                         Row{"de", "en", std::nullopt, false}}) {
    SCOPED_TRACE(row.language);
    CallScreenRig rig;
    rig.open();
    std::optional<bool> answer;
    // The lambda captures nothing and takes what it needs as parameters, which are copied into the
    // coroutine's frame. The two pointers must stay valid until the answer is written, which the
    // wait below covers.
    auto asking = [](fw::ui::WindowHost* host, std::string language, std::optional<bool>* out) -> fw::Task<void> {
      *out = co_await app::askFullScreenSetting(*host, std::move(language));
    };
    fw::spawn(asking(&rig.host, row.language, &answer), "test: ");
    // The question appears only after the spawned task has run, so it is awaited before its texts
    // are read.
    ASSERT_TRUE(ui_test::pumpUntil([&] { return rig.shows("voip-full-screen-title"); }, 5s));
    EXPECT_EQ(rig.text("voip-full-screen-title"), app::tr("voipFullScreenTitle", row.textsOf));
    EXPECT_EQ(rig.text("voip-full-screen-message"), app::tr("voipFullScreenBody", row.textsOf));
    if (row.press) {
      ASSERT_TRUE(rig.press(*row.press));
    } else {
      rig.modal()->dismiss();
    }
    ASSERT_TRUE(ui_test::pumpUntil([&] { return answer.has_value(); }, 5s));
    EXPECT_EQ(*answer, row.opens);
  }
}

}  // namespace
