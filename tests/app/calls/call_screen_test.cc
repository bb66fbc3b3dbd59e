// The call screen under Xvfb, fed with call states by a notifier that the test holds:
// the status line and ended texts, the notices, the controls of each phase and what they
// ask of the notifier, and the self-closing of an unanswered call.
#include <gtest/gtest.h>

#include <gtkmm/label.h>
#include <gtkmm/switch.h>
#include <router/router.h>
#include <ui/action_button.h>

#include "app/support/auth_harness.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/calls/voip_call_notifier.h"
#include "data/orgs/org_providers.h"
#include "navigation/router/route_access_provider.h"
#include "features/calls/call_screen.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"

namespace {

using app::CallPhase;
using app::VoipCallState;
using namespace std::chrono_literals;

class FedNotifier : public app::VoipCallNotifier {
 public:
  using VoipCallNotifier::VoipCallNotifier;
  void feed(std::optional<VoipCallState> s) { show(std::move(s)); }
  std::vector<std::string> asked;
  fw::Task<void> answer(bool record) override {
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
  void clear() override {
    asked.push_back("clear");
    feed(std::nullopt);
  }
};

class CallScreenRig : public ui_test::PageWindow {
 public:
  explicit CallScreenRig(std::string language = "en", bool asCustomer = false) {
    h.storeTokens();
    h.extraOverrides.push_back(app::callAsCustomerProvider.overrideWithValue(asCustomer));
    h.extraOverrides.push_back(app::routeAccessProvider.overrideWith([this](fw::Ref&) {
      app::RouteAccess access;
      access.heldKeys.assign(granted.begin(), granted.end());
      return access;
    }));
    h.extraOverrides.push_back(app::localeProvider.overrideWithValue(language));
    h.extraOverrides.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>()));
    h.extraOverrides.push_back(app::voipCallProvider.overrideWith([this](fw::Ref& ref) {
      notifier = std::make_shared<FedNotifier>(ref.container());
      return notifier;
    }));
    fw::RouterOptions options;
    auto label = [](fw::Router&, const fw::RouteMatch& m) -> Gtk::Widget* {
      return Gtk::make_managed<Gtk::Label>(m.path());
    };
    options.routes.push_back(fw::Route::page("/home", label));
    options.routes.push_back(fw::Route::page("/call", label));
    options.routes.push_back(fw::Route::page("/calls/:id/agreement", label));
    options.initialLocation = "/home";
    router = std::make_unique<fw::Router>(std::move(options));
    router->push("/call");
  }
  ~CallScreenRig() {
    ui_test::pumpPending();
    close();
  }
  app::CallScreen& open() {
    (void)h.container().read(app::voipCallProvider);
    return show(*Gtk::make_managed<app::CallScreen>(h.container(), *router, std::nullopt), 600, 800);
  }
  void feed(VoipCallState s) {
    notifier->feed(std::move(s));
    ui_test::pumpPending();
  }
  std::string text(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    return label && label->get_mapped() ? label->get_text().raw() : "<none>";
  }
  bool shows(const std::string& name) {
    auto* w = findAs<Gtk::Widget>(name);
    return w && w->get_mapped();
  }
  bool press(const std::string& name) {
    auto* b = findAs<Gtk::Button>(name);
    if (!b || !b->get_mapped()) return false;
    b->clicked();
    ui_test::pumpPending();
    return true;
  }
  // Every label's text under the notices.
  std::string notices() {
    std::string all;
    std::function<void(Gtk::Widget&)> visit = [&](Gtk::Widget& w) {
      if (auto* l = dynamic_cast<Gtk::Label*>(&w); l && l->get_mapped()) all += l->get_text().raw() + "|";
      if (auto* c = dynamic_cast<Gtk::Container*>(&w))
        for (auto* child : c->get_children()) visit(*child);
    };
    if (auto* n = findAs<Gtk::Widget>("call-notices")) visit(*n);
    return all;
  }

  std::set<std::string> granted{"communications.calls.use"};
  apptest::AuthHarness h;
  std::unique_ptr<fw::Router> router;
  std::shared_ptr<FedNotifier> notifier;
};

VoipCallState call(CallPhase phase) {
  VoipCallState s;
  s.callId = "c1";
  s.phase = phase;
  s.remoteUserId = "u2";
  s.remoteName = "  Amina  ";
  return s;
}

TEST(CallScreenTextTest, EndedKeysAndSelfClosing) {
  struct Row {
    std::optional<std::string> reason;
    std::optional<std::string> error;
    bool connected;
    const char* key;
    bool closes;
  };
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
    if (row.connected) s.connectedAt = Glib::DateTime::create_now_utc();
    EXPECT_EQ(app::callEndedKey(s), row.key) << row.reason.value_or("none");
    EXPECT_EQ(app::callClosesItself(s), row.closes) << row.reason.value_or("none");
  }
  EXPECT_EQ(app::callNoticeText("fr"), "Cet appel est enregistré afin d'assurer la qualité du service.");
}

TEST(CallScreenTest, WithoutACallOnlyTheNoCallText) {
  CallScreenRig rig;
  rig.open();
  EXPECT_EQ(rig.text("call-no-call"), app::tr("voipNoCall", "en"));
  EXPECT_FALSE(rig.shows("call-name"));
}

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
  rig.press("call-answer");
  rig.findAs<Gtk::Switch>("call-consent")->set_active(true);
  rig.press("call-answer");
  rig.press("quick-reply-callQuickReply2");
  EXPECT_EQ(rig.notifier->asked, (std::vector<std::string>{"answer false", "answer true",
                                                           "reject " + app::tr("callQuickReply2", "en")}));
}

TEST(CallScreenTest, ACustomerCallRingingWithConsentPending) {
  CallScreenRig rig("ar");
  rig.open();
  VoipCallState s = call(CallPhase::incoming);
  s.kind = "customer";
  s.recordRequested = true;
  s.consentPending = true;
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
  s.connectedAt = Glib::DateTime::create_now_utc().add_seconds(-65);
  rig.feed(s);
  EXPECT_EQ(rig.text("call-status").rfind(app::tr("voipStatusConnected", "en") + " · 1:0", 0), 0u)
      << rig.text("call-status");
  EXPECT_NE(rig.notices().find(app::tr("voipRecording", "en")), std::string::npos);
  rig.press("call-mute");
  rig.press("call-hang-up");
  s.phase = CallPhase::ended;
  s.recording = false;
  s.recordingDeclared = true;
  s.uploadErrorKey = "voipUploadFailed";
  rig.feed(s);
  EXPECT_EQ(rig.text("call-status"), app::tr("voipEnded", "en"));
  EXPECT_NE(rig.notices().find(app::tr("voipWasRecorded", "en")), std::string::npos);
  EXPECT_NE(rig.notices().find(app::tr("voipUploadFailed", "en")), std::string::npos);
  rig.press("call-close");
  EXPECT_EQ(rig.notifier->asked, (std::vector<std::string>{"toggleMute", "hangUp", "clear"}));
  EXPECT_EQ(rig.router->location().path(), "/home");
}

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

TEST(CallScreenTest, ARecordedCustomerCallOpensItsReviewOnlyWithTheRight) {
  VoipCallState s = call(CallPhase::ended);
  s.kind = "customer";
  s.isRecorder = true;
  s.recordingDeclared = true;
  s.connectedAt = Glib::DateTime::create_now_utc();
  {
    CallScreenRig rig;
    rig.open();
    rig.feed(s);
    EXPECT_TRUE(rig.shows("call-close")) << "without the right nothing opens";
    EXPECT_FALSE(rig.shows("call-review"));
  }
  CallScreenRig rig;
  rig.granted.insert("communications.agreements.confirm");
  rig.open();
  rig.feed(s);
  ASSERT_TRUE(rig.shows("call-review"));
  ui_test::pumpUntil([&] { return rig.router->location().path() != "/call"; }, 10s);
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
  rig.h.server.on("POST", "/api/v1/client/call-consent",
                  testsupport::LoopbackReply::json(200, R"({"required":true,"consent":{"lang":"fr"}})"));
  rig.open();
  rig.feed(s);
  ASSERT_TRUE(rig.press("call-give-consent"));
  ui_test::pumpUntil([&] { return !rig.notifier->asked.empty(); }, 10s);
  EXPECT_EQ(rig.notifier->asked, std::vector<std::string>{"clear"});
  ASSERT_EQ(rig.h.server.countOf("POST", "/api/v1/client/call-consent"), 1);
  EXPECT_EQ(rig.h.server.requests().back().body, R"({"lang":"fr"})");
  EXPECT_EQ(rig.router->location().path(), "/call") << "no page opens";
}

}  // namespace
