// The wizard's command, verification and finish stages under Xvfb against a loopback
// server that plays the installation endpoints: preparing and sending the SMS texts with
// the cache, recording answers typed, pasted or passed on by the platform, verifying and
// the finish stage's history and recovery.
#include <gtest/gtest.h>

#include <engine/messenger.h>
#include <gtkmm/textview.h>

#include "app/devices/wizard_rig.h"
#include "features/devices/sms_reply_listener.h"

namespace {

using namespace devicetest;
using app::SmsReplyListener;

const std::string kWizardOne = std::string(kInstallations) + "/i1";
const char* const kSim = "+213661234567";

Json atStatus(const std::string& status, Json extra = Json::object()) {
  extra["simPhoneNumber"] = kSim;
  return installationOf("i1", status, std::move(extra));
}

std::string detailWith(const Json& installation, Json commands = Json::array(), Json logs = Json::array()) {
  return Json{{"installation", installation}, {"commands", commands}, {"auditLogs", logs}}.dump();
}

LoopbackReply commandReply(const std::string& id, const std::string& type, const std::string& body) {
  return LoopbackReply::json(
      201, Json{{"command", {{"id", id}, {"type", type}, {"renderedCommand", body}}}, {"sms", {{"to", kSim}, {"body", body}}}}
               .dump());
}

// The server's answer to a recorded reply: the command with what it read, and the
// installation moved on.
LoopbackHandler recordedAs(const std::string& status) {
  return [status](const RecordedRequest& request) {
    const Json body = Json::parse(request.body);
    const std::string id = request.path.substr(request.path.rfind('/') + 1);
    Json command = {{"id", id}, {"type", "check_config"}, {"response", body.value("response", "")}};
    return LoopbackReply::json(200, Json{{"command", command}, {"installation", atStatus(status)}}.dump());
  };
}

class CommandRig : public WizardRig {
 public:
  // Opens installation i1 at `status`, with the detail `detail` when given.
  void openAt(const std::string& status, std::optional<std::string> detail = std::nullopt) {
    h.server.on("GET", kWizardOne, LoopbackReply::json(200, detail.value_or(detailWith(atStatus(status)))));
    router->push("/more/installations/i1");
    open("i1");
  }
  void setReply(const std::string& text) {
    findAs<Gtk::TextView>("wizard-reply")->get_buffer()->set_text(text);
    ui_test::pumpPending();
  }
  std::string reply() { return findAs<Gtk::TextView>("wizard-reply")->get_buffer()->get_text(); }
  std::string label(const std::string& name) {
    auto* shown = findAs<Gtk::Label>(name);
    return shown ? std::string(shown->get_text()) : "<none>";
  }
  // The body of the last request of that method.
  Json lastBody(const std::string& method) {
    for (auto r = h.server.requests().rbegin(); r != h.server.requests().rend(); ++r)
      if (r->method == method) return Json::parse(r->body);
    return nullptr;
  }
  std::vector<std::string> recorded() {
    std::vector<std::string> bodies;
    for (const auto& r : h.server.requests())
      if (r.method == "PATCH" && r.path.find("/commands/") != std::string::npos)
        bodies.push_back(r.path.substr(r.path.rfind('/') + 1) + " " + Json::parse(r.body).value("response", ""));
    return bodies;
  }
  // The platform side of the SMS channel: it listens and passes answers on.
  void platformListens() {
    h.messenger.setMethodHandler(SmsReplyListener::kChannel,
                                 [](const std::string&, const Json&, engine::MethodReply r) { r.success(Json(true)); });
  }
  void platformPasses(const std::string& body, const std::string& from) {
    bool answered = false;
    h.messenger.invokeInboundMethod(SmsReplyListener::kChannel, "reply", Json{{"body", body}, {"from", from}},
                                    [&](engine::MethodResult) { answered = true; });
    waitFor([&] { return answered; });
    ui_test::pumpPending();
  }
};

}  // namespace

TEST(WizardCommands, OnTheDesktopTheTextIsCopiedAndTheAnswerTyped) {
  CommandRig rig;
  rig.h.server.on("POST", kWizardOne + "/commands",
                  LoopbackServer::sequence({commandReply("c1", "check_config", "STATUS#"),
                                            commandReply("c2", "check_config", "STATUS#")}));
  rig.h.server.on("PATCH", kWizardOne + "/commands/*", recordedAs("config_detected"));
  rig.openAt("config_detected");
  ASSERT_TRUE(rig.atStage(3));
  ASSERT_TRUE(rig.press("wizard-prepare"));
  ASSERT_TRUE(rig.waitShown("wizard-sms-body"));
  EXPECT_EQ(rig.label("wizard-sms-body"), "STATUS#");
  EXPECT_EQ(rig.lastBody("POST"), (Json{{"type", "check_config"}}));

  ASSERT_TRUE(rig.press("wizard-open-sms"));
  EXPECT_TRUE(rig.saysKey("wiCopied"));
  EXPECT_EQ(rig.copied, std::vector<std::string>{"STATUS#"}) << "the body alone reaches the clipboard";
  EXPECT_EQ(rig.h.server.countOf("POST", kWizardOne + "/commands"), 2u) << "each send prepares a new command";
  EXPECT_TRUE(rig.waitShown("wizard-read-denied"));
  EXPECT_FALSE(rig.shows("wizard-waiting"));

  rig.setReply("  GPRS:ON APN:internet  ");
  ASSERT_TRUE(rig.press("wizard-record"));
  ASSERT_TRUE(rig.waitShown("wizard-parsed"));
  EXPECT_EQ(rig.recorded(), std::vector<std::string>{"c2 GPRS:ON APN:internet"}) << "the last command, trimmed";
  EXPECT_EQ(rig.lastBody("PATCH"), (Json{{"response", "GPRS:ON APN:internet"}, {"result", "success"}, {"deliveryStatus", "delivered"}}));
  EXPECT_EQ(rig.label("wizard-parsed-wiParsedConfidence-value"), "0%");
  EXPECT_FALSE(rig.shows("wizard-parsed-wiParsedHost"));
  EXPECT_EQ(rig.reply(), "");
  EXPECT_EQ(rig.wizard->stage(), 3) << "recording never moves the stage";
}

TEST(WizardCommands, RecordingAsksForACommandAndAnAnswer) {
  CommandRig rig;
  rig.h.server.on("POST", kWizardOne + "/commands", commandReply("c1", "check_config", "STATUS#"));
  rig.openAt("config_detected");
  ASSERT_TRUE(rig.atStage(3));
  rig.setReply("OK");
  ASSERT_TRUE(rig.press("wizard-record"));
  EXPECT_TRUE(rig.saysKey("wiPrepare"));
  ASSERT_TRUE(rig.press("wizard-prepare"));
  ASSERT_TRUE(rig.waitShown("wizard-sms-body"));
  rig.setReply("   ");
  ASSERT_TRUE(rig.press("wizard-record"));
  EXPECT_TRUE(rig.saysKey("wiReplyRequired"));

  rig.clipboardText.reset();
  ASSERT_TRUE(rig.press("wizard-paste"));
  EXPECT_TRUE(rig.saysKey("wiNothingToPaste"));
  rig.clipboardText = "\n  SERVER:track.example:5027 \n";
  ASSERT_TRUE(rig.press("wizard-paste"));
  EXPECT_TRUE(rig.waitFor([&] { return rig.reply() == "SERVER:track.example:5027"; }));
  EXPECT_TRUE(rig.recorded().empty()) << "pasting records nothing";
}

TEST(WizardCommands, ACachedCheckAndAClearedServerCommand) {
  CommandRig rig;
  rig.h.server.on("POST", kWizardOne + "/commands", [calls = std::make_shared<int>(0)](const RecordedRequest& request) {
    const std::string type = Json::parse(request.body).value("type", "");
    // Each type answers once, then the server fails.
    if (++*calls == 1) return commandReply("c1", type, "STATUS#");
    if (*calls == 3) return commandReply("c3", type, "SERVER,1,track.example,5027,0#");
    return LoopbackReply::json(503, "{}");
  });
  rig.openAt("config_detected");
  ASSERT_TRUE(rig.atStage(3));
  ASSERT_TRUE(rig.press("wizard-prepare"));
  ASSERT_TRUE(rig.waitShown("wizard-sms-body"));
  EXPECT_FALSE(rig.shows("wizard-cached"));
  ASSERT_TRUE(rig.press("wizard-prepare"));
  EXPECT_TRUE(rig.saysKey("wiCached"));
  EXPECT_TRUE(rig.waitShown("wizard-cached"));
  EXPECT_EQ(rig.label("wizard-sms-body"), "STATUS#");
  EXPECT_EQ(rig.wizard->slot("check_config").commandId, "c1") << "the cached text keeps the old command";

  ASSERT_TRUE(rig.press("wizard-next"));
  ASSERT_TRUE(rig.atStage(4));
  ASSERT_TRUE(rig.press("wizard-prepare"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.label("wizard-sms-body") == "SERVER,1,track.example,5027,0#"; }));
  ASSERT_TRUE(rig.press("wizard-prepare"));
  EXPECT_TRUE(rig.waitFor([&] { return !rig.shows("wizard-sms-body") && rig.shows("wizard-error"); }));
  EXPECT_EQ(rig.label("wizard-error"), app::tr("errLoad", "en"));
  EXPECT_EQ(rig.wizard->slot("set_server").commandId, "");
}

TEST(WizardCommands, TheLoadTakesTheFirstCommandOfEachType) {
  CommandRig rig;
  const Json commands = Json::array({
      {{"id", "c9"}, {"type", "set_server"}, {"renderedCommand", "SERVER,9#"}, {"response", "OK"},
       {"responseParsed", {{"host", "track.example"}, {"port", "5027"}, {"confidence", 0.874}}}},
      {{"id", "c8"}, {"type", "check_config"}, {"renderedCommand", "STATUS#"}},
      {{"id", "c7"}, {"type", "set_server"}, {"renderedCommand", "SERVER,7#"}},
  });
  rig.openAt("server_configured", detailWith(atStatus("server_configured"), commands));
  ASSERT_TRUE(rig.atStage(4));
  EXPECT_EQ(rig.wizard->slot("set_server").commandId, "c9");
  EXPECT_EQ(rig.wizard->slot("check_config").commandId, "c8");
  EXPECT_EQ(rig.label("wizard-sms-body"), "SERVER,9#");
  EXPECT_EQ(rig.label("wizard-parsed-wiParsedHost-value"), "track.example");
  EXPECT_EQ(rig.label("wizard-parsed-wiParsedPort-value"), "5027");
  EXPECT_EQ(rig.label("wizard-parsed-wiParsedConfidence-value"), "87%");
}

TEST(WizardCommands, AnswersPassedOnByThePlatform) {
  struct Case {
    const char* name;
    const char* from;
    bool busy;       // a recording of the typed text is running when the answer comes
    bool typed;      // the user has typed in the field before the answer comes
    std::vector<std::string> recorded;
    const char* fieldAfter;
  };
  const Case cases[] = {
      {"from the SIM in national form", "0661 23 45 67", false, false, {"c1 PLATFORM OK"}, ""},
      {"from another number", "+213770000000", false, false, {}, ""},
      {"over typed text", kSim, false, true, {"c1 PLATFORM OK"}, "my notes"},
      {"while a recording runs", kSim, true, true, {"c1 my notes", "c1 PLATFORM OK"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandRig rig;
    rig.platformListens();
    rig.h.server.on("POST", kWizardOne + "/commands", commandReply("c1", "check_config", "STATUS#"));
    // With a recording running, the first answer waits until the test releases it.
    rig.h.server.on("PATCH", kWizardOne + "/commands/*",
                    [busy = c.busy, calls = std::make_shared<int>(0)](const RecordedRequest& request) {
                      LoopbackReply reply = recordedAs("config_detected")(request);
                      return busy && ++*calls == 1 ? LoopbackReply::heldUntilReleased(reply) : reply;
                    });
    rig.openAt("config_detected");
    ASSERT_TRUE(rig.atStage(3));
    ASSERT_TRUE(rig.press("wizard-prepare"));
    ASSERT_TRUE(rig.press("wizard-open-sms"));
    ASSERT_TRUE(rig.waitShown("wizard-waiting"));
    EXPECT_FALSE(rig.shows("wizard-read-denied"));
    if (c.typed) rig.setReply("my notes");
    if (c.busy) {
      ASSERT_TRUE(rig.press("wizard-record"));
      ASSERT_TRUE(rig.waitFor([&] { return rig.h.server.waitingCount() == 1; }));
    }
    rig.platformPasses("PLATFORM OK", c.from);
    if (c.busy) {
      EXPECT_EQ(rig.recorded().size(), 1u) << "never two requests at once";
      rig.h.server.releaseHeld();
    }
    rig.waitFor([&] { return rig.recorded().size() == c.recorded.size() && !rig.wizard->busy(); });
    ui_test::pumpPending();
    EXPECT_EQ(rig.recorded(), c.recorded);
    EXPECT_EQ(rig.reply(), c.fieldAfter);
  }
}

TEST(WizardCommands, Verification) {
  struct Case {
    const char* name;
    LoopbackReply answer;
    int stage;
    std::optional<std::string> reason;  // the reason card's text
  };
  const Case cases[] = {
      {"verified", LoopbackReply::json(200, Json{{"verified", true}, {"installation", atStatus("active")}}.dump()), 6,
       std::nullopt},
      {"no position", LoopbackReply::json(200, R"({"verified":false,"reason":"no_position"})"), 5,
       app::tr("wiNoPosition", "en")},
      {"an unknown reason", LoopbackReply::json(200, R"({"verified":false,"reason":"sim_blocked","message":"SIM blocked"})"),
       5, "SIM blocked"},
      {"tracking server down", LoopbackReply::json(502, "{}"), 5, app::tr("wiTraccarDown", "en")},
      {"a message without reason", LoopbackReply::json(200, R"({"verified":false,"message":"later"})"), 5, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandRig rig;
    rig.h.server.on("POST", kWizardOne + "/verify", c.answer);
    rig.openAt("verifying");
    ASSERT_TRUE(rig.atStage(5));
    EXPECT_EQ(std::string(rig.findAs<fw::ui::ActionButton>("wizard-verify")->labelText()), app::tr("wiVerify", "en"));
    ASSERT_TRUE(rig.press("wizard-verify"));
    ASSERT_TRUE(rig.waitFor([&] { return rig.h.server.countOf("POST", kWizardOne + "/verify") == 1 && !rig.wizard->busy(); }));
    EXPECT_TRUE(rig.atStage(c.stage));
    EXPECT_EQ(rig.shows("wizard-reason"), c.reason.has_value());
    if (c.reason) EXPECT_EQ(rig.label("wizard-reason-text"), *c.reason);
    EXPECT_FALSE(rig.shows("wizard-error"));
  }
}

TEST(WizardCommands, TheFinishStage) {
  const Json logs = Json::array({{{"action", "gateway_send"}, {"createdAt", "2026-03-02T09:15:00Z"}},
                                 {{"action", "moved_by_hand"}, {"createdAt", ""}}});
  CommandRig rig;
  rig.h.server.on("POST", kWizardOne + "/recover", commandReply("r1", "recovery", "SERVER,1,factory.example,21100,0#"));
  rig.openAt("active", detailWith(atStatus("active", {{"vehicleId", "v2"}}), Json::array(), logs));
  ASSERT_TRUE(rig.atStage(6));
  ASSERT_TRUE(rig.waitShown("wizard-audit-1"));
  EXPECT_TRUE(rig.waitFor([&] { return rig.label("wizard-summary-wiVehicle-value") == "Pompe v2"; }))
      << rig.label("wizard-summary-wiVehicle-value");
  EXPECT_EQ(rig.label("wizard-summary-wiStatus-value"), app::tr("wiStatusActive", "en"));
  auto titles = [&] {
    std::vector<std::string> texts;
    for (const char* row : {"wizard-audit-0", "wizard-audit-1"})
      texts.push_back(fw::ui::findWidgetAs<Gtk::Label>(*rig.find(row), "wizard-audit-title")->get_text());
    return texts;
  };
  EXPECT_EQ(titles(), (std::vector<std::string>{app::tr("wiLog_gateway_send", "en"), app::tr("wiLogOther", "en")}));
  EXPECT_EQ(std::string(fw::ui::findWidgetAs<Gtk::Label>(*rig.find("wizard-audit-1"), "wizard-audit-time")->get_text()), "—");
  EXPECT_FALSE(rig.findAs<Gtk::Button>("wizard-recover")->get_sensitive()) << "no original server";
  EXPECT_TRUE(rig.shows("wizard-no-recovery"));

  CommandRig back;
  back.h.server.on("POST", kWizardOne + "/recover", commandReply("r1", "recovery", "SERVER,1,factory.example,21100,0#"));
  back.openAt("active", detailWith(atStatus("active", {{"originalServerHost", "factory.example"}})));
  ASSERT_TRUE(back.atStage(6));
  EXPECT_FALSE(back.shows("wizard-no-recovery"));
  ASSERT_TRUE(back.press("wizard-recover"));
  EXPECT_TRUE(back.saysKey("wiCopied"));
  EXPECT_EQ(back.copied, std::vector<std::string>{"SERVER,1,factory.example,21100,0#"});
  ASSERT_TRUE(back.press("wizard-fix"));
  EXPECT_EQ(back.router->location().path(), "/more/installations/i1/fix");
}
