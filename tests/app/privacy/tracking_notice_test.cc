// The notice as the server gives it, and the two rules that read it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "features/privacy/notice_rules.h"
#include "features/privacy/tracking_notice.h"

using fw::Json;

namespace {

std::string describe(const std::optional<app::TrackingNotice>& n) {
  if (!n) return "<none>";
  return "org=" + n->orgId + " v=" + n->noticeVersion + " text=" + n->text.value_or("-") +
         " driver=" + n->driverId.value_or("-") + " state=" + n->state.value_or("-") +
         " needs=" + (n->needsAnswer ? "yes" : "no");
}

TEST(TrackingNotice, ReadsTheServersAnswer) {
  struct Case {
    const char* json;
    const char* expected;
  };
  // The reading is lenient for some fields and strict for others. Numbers become text for orgId
  // and noticeVersion (7 gives "7"), but a numeric driverId or state is dropped. Blank text counts
  // as absent, and needsAnswer must be a real boolean: the string "true" gives no. Without a
  // usable version there is no notice.
  const std::vector<Case> cases = {
      {R"({"orgId":"o1","noticeVersion":"v2","text":"Hello","driverId":"d1","state":"pending","needsAnswer":true})",
       "org=o1 v=v2 text=Hello driver=d1 state=pending needs=yes"},
      {R"({"orgId":7,"noticeVersion":3})", "org=7 v=3 text=- driver=- state=- needs=no"},
      {R"({"noticeVersion":"1","text":"  \n ","driverId":"","state":5,"needsAnswer":"true"})",
       "org= v=1 text=- driver=- state=- needs=no"},
      {R"({"noticeVersion":"1","driverId":12,"state":"accepted"})", "org= v=1 text=- driver=- state=accepted needs=no"},
      {R"({"noticeVersion":"","text":"x"})", "<none>"},
      {R"({"noticeVersion":null})", "<none>"},
      {R"({"orgId":"o1"})", "<none>"},
      {R"([{"noticeVersion":"1"}])", "<none>"},
      {R"("notice")", "<none>"},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(app::TrackingNotice::fromJson(Json::parse(c.json))), c.expected) << c.json;
}

TEST(TrackingNotice, RulesForTheSwitchAndTheAutomaticOffer) {
  // prompted matters only to the automatic offer; the rule for the switch does not take it.
  struct Case {
    const char* name;
    std::optional<app::TrackingNotice> notice;
    bool prompted;
    bool requiredBeforeEnable;
    bool autoPrompt;
  };
  auto notice = [](std::optional<std::string> driver, std::optional<std::string> state, bool needs) {
    app::TrackingNotice n;
    n.noticeVersion = "1";
    n.driverId = std::move(driver);
    n.state = std::move(state);
    n.needsAnswer = needs;
    return std::optional<app::TrackingNotice>(n);
  };
  // The two rules read different fields. For a driver who declined with no answer due, the state
  // still makes the switch ask, while needsAnswer being false keeps the automatic offer away. The
  // last case has needsAnswer true but no driver, and both rules say no.
  const std::vector<Case> cases = {
      {"no notice", std::nullopt, false, false, false},
      {"driver, pending, needs an answer", notice("d1", "pending", true), false, true, true},
      {"same, already offered", notice("d1", "pending", true), true, true, false},
      {"driver who accepted", notice("d1", "accepted", false), false, false, false},
      {"driver who declined, no answer due", notice("d1", "declined", false), false, true, false},
      {"not a driver", notice(std::nullopt, std::nullopt, true), false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(app::noticeRequiredBeforeEnable(c.notice), c.requiredBeforeEnable) << c.name;
    EXPECT_EQ(app::shouldAutoPromptNotice(c.notice, c.prompted), c.autoPrompt) << c.name;
  }
}

}  // namespace
