// The fix-connection screen under Xvfb against a loopback server that plays the
// installation endpoints: its cards over fixtures, a card failing alone, the checklist,
// the repairs, the support dialog and a screen closed while a request runs.
#include <gtest/gtest.h>

#include <async/spawn.h>
#include <ui/action_button.h>

#include "app/devices/wizard_rig.h"
#include "features/devices/fix_connection_screen.h"

namespace {

using namespace devicetest;

// Both the registered replies and the request counts build on this one path, so a test cannot
// serve one address and count another.
const std::string kFixOne = std::string(kInstallations) + "/i1";

// Lays extra over a failed installation that has a full target and a full original server. A null
// value erases its key instead of storing null: {"originalServerPort", nullptr} gives a record
// without that port, while {"targetProtocol", ""} keeps the key with an empty text. The cases
// below need both forms.
Json fixInstallation(Json extra = Json::object()) {
  Json item = installationOf("i1", "failed", {{"simPhoneNumber", "+213661234567"},
                                               {"targetServerHost", "track.example"},
                                               {"targetServerPort", 5027},
                                               {"targetProtocol", "teltonika"},
                                               {"originalServerHost", "factory.example"},
                                               {"originalServerPort", 21100}});
  for (const auto& [key, value] : extra.items()) {
    if (value.is_null())
      item.erase(key);
    else
      item[key] = value;
  }
  return item;
}

Json readiness(bool ready, Json checks) { return {{"ready", ready}, {"checks", std::move(checks)}}; }

// The attempt count is fixed at 3, which the status card's check reads back. Without a last
// command the key is left out altogether, not sent as null.
Json snapshot(Json target, Json last = nullptr) {
  Json s = {{"installationId", "i1"}, {"status", "failed"}, {"attemptCount", 3}, {"target", std::move(target)}};
  if (!last.is_null()) s["lastCommand"] = std::move(last);
  return s;
}

// Opening the screen starts the three requests, so a test registers its replies first, then calls
// openFix() and waits with loaded(). The POST replies may follow serveUsual(), as long as they are
// in place before the button is pressed.
class FixRig : public WizardRig {
 public:
  // Serves the three views of installation i1.
  void serve(const Json& item, const Json& ready, const Json& status) {
    h.server.on("GET", kFixOne, LoopbackReply::json(200, devicetest::detailOf(item)));
    h.server.on("GET", kFixOne + "/readiness", LoopbackReply::json(200, ready.dump()));
    h.server.on("GET", kFixOne + "/status", LoopbackReply::json(200, status.dump()));
  }
  void serveUsual() {
    serve(fixInstallation(), readiness(false, Json::array({{{"key", "sim"}, {"ok", true}}})),
          snapshot({{"host", "track.example"}, {"port", 5027}}));
  }
  // The managed widget belongs to the GTK container that shows it; fix only borrows it and is not
  // used again after close(). The route is pushed as well, so that a button leaving for the wizard
  // has a location to change.
  app::FixConnectionScreen& openFix() {
    router->push("/more/installations/i1/fix");
    fix = Gtk::make_managed<app::FixConnectionScreen>(h.container(), *router, "i1");
    return show(*fix, 900, 1400);
  }
  // Each name stands for content one card shows after its own reply. With a failing card this does
  // not come true, so those tests wait for the card's "-failed" widget instead.
  bool loaded() {
    return waitFor([&] { return shows("fix-header-title") && shows("fix-ready") && shows("fix-status-title"); });
  }
  std::string label(const std::string& name) {
    auto* shown = findAs<Gtk::Label>(name);
    return shown ? std::string(shown->get_text()) : "<none>";
  }
  // False covers both a button that is absent and one that is insensitive.
  bool enabled(const std::string& name) {
    auto* button = findAs<Gtk::Button>(name);
    return button && button->get_sensitive();
  }
  // One load of the screen adds three, one for each view, so a load and a full retry together give
  // 6.
  std::size_t gets() {
    return h.server.countOf("GET", kFixOne) + h.server.countOf("GET", kFixOne + "/readiness") +
           h.server.countOf("GET", kFixOne + "/status");
  }

  app::FixConnectionScreen* fix = nullptr;
};

std::string en(const char* key) { return app::tr(key, "en"); }

}  // namespace

TEST(FixConnection, CardsOverFixtures) {
  // The first three Json members are what the server sends; the others are the texts expected on
  // the cards and whether the recovery button can be pressed.
  struct Case {
    const char* name;
    Json item;
    Json ready;
    Json status;
    std::string backup;
    bool recoverable;
    std::string headerTarget;
    std::string statusTarget;
    std::string lastCommand;
  };
  // In the first case the header joins host, port and protocol, while the status card stops at the
  // port although its snapshot has a protocol too; the empty result adds nothing after
  // "delivered". In the second a backup host without a port does not count as a backup, so
  // recovery is disabled. In the third the port and protocol are still served, but without a host
  // neither is shown.
  const Case cases[] = {
      {"a backup, ready, a last command", fixInstallation(),
       readiness(true, Json::array({{{"key", "sim"}, {"ok", true}}, {{"key", "traccar"}, {"ok", false}, {"detail", "no fix"}}})),
       snapshot({{"host", "track.example"}, {"port", 5027}, {"protocol", "teltonika"}},
                {{"type", "set_server"}, {"deliveryStatus", "delivered"}, {"result", ""}}),
       "factory.example:21100", true, "track.example:5027 · teltonika", "track.example:5027", "set_server · delivered"},
      {"a host without port, no checks, no last command",
       fixInstallation({{"originalServerPort", nullptr}, {"targetServerPort", nullptr}, {"targetProtocol", ""}}),
       readiness(false, Json::array()), snapshot({{"host", "track.example"}}), en("wiNoRecovery"), false, "track.example",
       "track.example", en("notAvailable")},
      {"no target at all", fixInstallation({{"targetServerHost", ""}, {"originalServerHost", ""}}),
       readiness(false, Json::array()), snapshot({{"host", ""}}), en("wiNoRecovery"), false, en("notAvailable"), "—",
       en("notAvailable")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FixRig rig;
    rig.serve(c.item, c.ready, c.status);
    rig.openFix();
    ASSERT_TRUE(rig.loaded());
    EXPECT_EQ(rig.label("fix-header-title"), "Pompe 1");
    // U+2066 and U+2069 are invisible Unicode marks that isolate a left-to-right run. They are
    // part of the label's text, so a comparison with the bare number would fail.
    EXPECT_EQ(rig.label("fix-header-wiMaskedSim-value"), "\u2066+213661234567\u2069") << "a number reads left to right";
    EXPECT_EQ(rig.label("fix-header-fcTarget-value"), c.headerTarget);
    EXPECT_EQ(rig.label("fix-backup-server"), c.backup);
    EXPECT_EQ(rig.enabled("fix-recover"), c.recoverable);
    // The verdict comes from the server's flag and is not worked out from the checks: the first
    // case is ready although its second check is not ok.
    const bool ready = c.ready["ready"].get<bool>();
    EXPECT_EQ(rig.label("fix-ready"), en(ready ? "fcReady" : "fcNotReady"));
    EXPECT_EQ(rig.shows("fix-checks-none"), c.ready["checks"].empty());
    // Rows count from 0, so fix-check-1 is the second check, whose key is shown in capitals. A new
    // case with checks needs at least two, because the row found is dereferenced at once.
    if (!c.ready["checks"].empty()) {
      EXPECT_EQ(std::string(fw::ui::findWidgetAs<Gtk::Label>(*rig.find("fix-check-1"), "fix-check-key")->get_text()),
                "TRACCAR");
      EXPECT_TRUE(rig.shows("fix-check-detail"));
    }
    EXPECT_EQ(rig.label("fix-status-fcTarget-value"), c.statusTarget);
    EXPECT_EQ(rig.label("fix-status-wiAttempts-value"), "3");
    EXPECT_EQ(rig.label("fix-status-fcLastCommand-value"), c.lastCommand);
  }
}

TEST(FixConnection, TheChecklistIsTheSameForEveryState) {
  for (const char* status : {"draft", "failed", "active"}) {
    SCOPED_TRACE(status);
    FixRig rig;
    // Only the installation's status varies here; the snapshot keeps saying "failed".
    rig.serve(fixInstallation({{"status", status}}), readiness(false, Json::array()), snapshot({{"host", "x"}}));
    rig.openFix();
    ASSERT_TRUE(rig.loaded());
    for (int n = 1; n <= 13; ++n) {
      const std::string row = "fix-diag-" + std::to_string(n);
      EXPECT_EQ(rig.label(row + "-text"), app::tr("fcDiag" + std::to_string(n), "en"));
    }
    // The rows count from 1, so asking for a fourteenth shows that the list ends at 13.
    EXPECT_EQ(rig.find("fix-diag-14"), nullptr);
  }
}

TEST(FixConnection, ACardFailingAloneRetriesAllThree) {
  for (const auto& [failing, card] : std::vector<std::pair<std::string, std::string>>{
           {"", "fix-header"}, {"/readiness", "fix-readiness"}, {"/status", "fix-status"}}) {
    SCOPED_TRACE(card);
    FixRig rig;
    // This is registered before serveUsual() registers the same path, and the test relies on the
    // earlier registration answering. The two failures serve the first load and the retry.
    rig.h.server.on("GET", kFixOne + failing,
                    LoopbackServer::sequence({LoopbackReply::json(500, "{}"), LoopbackReply::json(500, "{}")}));
    rig.serveUsual();
    rig.openFix();
    ASSERT_TRUE(rig.waitShown(card + "-failed"));
    ASSERT_TRUE(rig.waitFor([&] { return rig.gets() == 3; }));
    // The title comes from the installation itself, whose path has the empty suffix, so it is
    // missing only in the first round.
    EXPECT_EQ(rig.shows("fix-header-title"), !failing.empty());
    ASSERT_TRUE(rig.press("live-error-action"));
    EXPECT_TRUE(rig.waitFor([&] { return rig.gets() == 6; })) << "the retry rechecks every card";
  }
}

TEST(FixConnection, VerifyAgain) {
  // In each case one of the two keys is empty, and an empty key means that its line must stay
  // hidden.
  struct Case {
    const char* name;
    LoopbackReply answer;
    const char* reason;   // the reason line's key, or empty
    const char* success;  // the success line's key, or empty
  };
  const Case cases[] = {
      {"verified", LoopbackReply::json(200, R"({"verified":true})"), "", "wiVerified"},
      {"not registered", LoopbackReply::json(200, R"({"verified":false,"reason":"not_registered"})"), "wiNotRegistered", ""},
      {"no position", LoopbackReply::json(200, R"({"verified":false,"reason":"no_position"})"), "wiNoPosition", ""},
      {"server down", LoopbackReply::json(502, "{}"), "wiTraccarDown", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FixRig rig;
    rig.serveUsual();
    rig.h.server.on("POST", kFixOne + "/verify", c.answer);
    rig.openFix();
    ASSERT_TRUE(rig.loaded());
    // Loading the screen has already requested the status once, so the reload is measured against
    // this count and not against zero.
    const std::size_t before = rig.h.server.countOf("GET", kFixOne + "/status");
    ASSERT_TRUE(rig.press("fix-verify"));
    // Both conditions are needed: the count rises while the answer is still on its way, and a
    // screen that has not yet begun the request is not busy either.
    ASSERT_TRUE(rig.waitFor([&] { return rig.h.server.countOf("POST", kFixOne + "/verify") == 1 && !rig.fix->busy(); }));
    EXPECT_EQ(rig.shows("fix-reason"), *c.reason != 0);
    if (*c.reason) EXPECT_EQ(rig.label("fix-reason"), en(c.reason));
    EXPECT_EQ(rig.shows("fix-success"), *c.success != 0);
    if (*c.success) {
      EXPECT_EQ(rig.label("fix-success"), en(c.success));
      EXPECT_TRUE(rig.waitFor([&] { return rig.h.server.countOf("GET", kFixOne + "/status") == before + 1; }))
          << "the status card reloads";
    }
    // Even the 502 is told as a reason and leaves the error line hidden.
    EXPECT_FALSE(rig.shows("fix-error"));
  }
}

TEST(FixConnection, ResendCompleteAndBackToTheWizard) {
  FixRig rig;
  rig.serveUsual();
  rig.h.server.on("POST", kFixOne + "/commands/preview",
                  LoopbackReply::json(200, R"({"type":"set_server","template":"SERVER,{host}#",)"
                                           R"("sms":{"to":"+213661234567","body":"SERVER,1,track.example,5027,0#"}})"));
  // The first press gets the completion and the second the conflict. Waiting for the success text
  // between the presses keeps them in step with this sequence.
  rig.h.server.on("POST", kFixOne + "/complete",
                  LoopbackServer::sequence({LoopbackReply::json(200, R"({"completed":true})"), LoopbackReply::json(409, "{}")}));
  rig.openFix();
  ASSERT_TRUE(rig.loaded());
  EXPECT_FALSE(rig.shows("fix-preview"));
  ASSERT_TRUE(rig.press("fix-repreview"));
  ASSERT_TRUE(rig.waitShown("fix-preview-body"));
  EXPECT_EQ(rig.label("fix-preview-body"), "SERVER,1,track.example,5027,0#");
  EXPECT_TRUE(rig.saysKey("wiCopied"));
  EXPECT_EQ(rig.copied, std::vector<std::string>{"SERVER,1,track.example,5027,0#"});
  EXPECT_EQ(rig.h.server.countOf("POST", kFixOne + "/commands"), 0u) << "a preview creates no command";

  ASSERT_TRUE(rig.press("fix-complete"));
  EXPECT_TRUE(rig.waitFor([&] { return rig.label("fix-success") == en("fcCompleted"); }));
  ASSERT_TRUE(rig.press("fix-complete"));
  EXPECT_TRUE(rig.waitFor([&] { return rig.label("fix-error") == en("fcCompleteConflict"); }));
  // The conflict's message replaces the earlier success line; the two do not stand together.
  EXPECT_FALSE(rig.shows("fix-success"));

  ASSERT_TRUE(rig.press("fix-wizard"));
  EXPECT_EQ(rig.router->location().path(), "/more/installations/i1");
  EXPECT_FALSE(rig.router->canPop() && rig.router->location().path() == "/more/installations/i1/fix");
}

TEST(FixConnection, RecoveryAsksFirst) {
  for (const char* answer : {"cancel", "confirm"}) {
    SCOPED_TRACE(answer);
    FixRig rig;
    rig.serveUsual();
    rig.h.server.on("POST", kFixOne + "/recover",
                    LoopbackReply::json(201, R"({"command":{"id":"r1","type":"recovery"},)"
                                             R"("sms":{"to":"+213661234568","body":"SERVER,1,factory.example,21100,0#"}})"));
    rig.openFix();
    ASSERT_TRUE(rig.loaded());
    ASSERT_TRUE(rig.press("fix-recover"));
    ASSERT_TRUE(rig.waitShown("fleet-confirm"));
    ASSERT_TRUE(rig.press(answer));
    const bool yes = std::string(answer) == "confirm";
    if (yes) {
      EXPECT_TRUE(rig.waitFor([&] { return rig.label("fix-success") == en("wiRecoverSent"); }));
      EXPECT_EQ(rig.copied, std::vector<std::string>{"SERVER,1,factory.example,21100,0#"});
    } else {
      // A cancelled dialog leaves no result to wait for, so the pending events are run before
      // checking that nothing was copied or posted.
      ui_test::pumpPending();
      EXPECT_TRUE(rig.copied.empty());
    }
    EXPECT_EQ(rig.h.server.countOf("POST", kFixOne + "/recover"), yes ? 1u : 0u);
  }

  FixRig unloaded;
  unloaded.h.server.on("GET", kFixOne, LoopbackReply::json(500, "{}"));
  unloaded.serveUsual();
  unloaded.openFix();
  ASSERT_TRUE(unloaded.waitShown("fix-header-failed"));
  // Recovery is started directly here, not through its button. With the installation not loaded it
  // ends in the error line, before any question is asked.
  fw::spawn(app::FixConnectionScreen::recover(unloaded.fix), "test: ");
  EXPECT_TRUE(unloaded.waitFor([&] { return unloaded.label("fix-error") == en("errLoad"); }));
  EXPECT_FALSE(unloaded.shows("fleet-confirm"));
}

TEST(FixConnection, SupportShowsWhatIsKnownNow) {
  FixRig nothing;
  // Stalled replies hold all three views open, so the dialog can show only the id the screen was
  // built with. The target row is then absent, whereas a loaded snapshot with an empty host, as
  // below, gives a row with a dash.
  nothing.h.server.on("GET", kFixOne + "/*", LoopbackReply::stalled());
  nothing.h.server.on("GET", kFixOne, LoopbackReply::stalled());
  nothing.openFix();
  ASSERT_TRUE(nothing.press("fix-support"));
  ASSERT_TRUE(nothing.waitShown("fix-support-id"));
  EXPECT_EQ(nothing.label("fix-support-id"), "i1");
  EXPECT_EQ(nothing.find("fix-support-target"), nullptr);
  ASSERT_TRUE(nothing.press("close"));

  FixRig empty;
  empty.serve(fixInstallation(), readiness(false, Json::array()), snapshot({{"host", ""}}));
  empty.openFix();
  ASSERT_TRUE(empty.loaded());
  ASSERT_TRUE(empty.press("fix-support"));
  ASSERT_TRUE(empty.waitShown("fix-support-target"));
  EXPECT_EQ(empty.label("fix-support-target"), "—");
}

TEST(FixConnection, BusyDisablesEveryActionAndAClosedScreenIgnoresTheAnswer) {
  FixRig rig;
  rig.serveUsual();
  // The held answer keeps the request open, so the busy state lasts through all the checks on the
  // buttons instead of depending on timing.
  rig.h.server.on("POST", kFixOne + "/verify", LoopbackReply::heldUntilReleased(LoopbackReply::json(200, R"({"verified":true})")));
  rig.openFix();
  ASSERT_TRUE(rig.loaded());
  ASSERT_TRUE(rig.press("fix-verify"));
  ASSERT_TRUE(rig.waitShown("fix-busy"));
  for (const char* action : {"fix-verify", "fix-repreview", "fix-complete", "fix-wizard", "fix-support", "fix-recover",
                             "fix-recheck"})
    EXPECT_FALSE(rig.enabled(action)) << action;
  // The order matters: the screen goes first and the answer comes after it. Pumping until no
  // detached task is left then runs whatever follows the answer while the screen is already
  // closed.
  rig.close();
  rig.h.server.releaseHeld();
  ui_test::pumpUntil([] { return fw::detachedTasksRunning() == 0; });
  EXPECT_EQ(rig.h.server.countOf("POST", kFixOne + "/verify"), 1u);
}
