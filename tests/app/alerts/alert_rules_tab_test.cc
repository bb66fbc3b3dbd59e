// The rules tab under Xvfb over a loopback backend: the cards with and without their
// catalogue, enabling and disabling, and restoring the default rules.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "features/alerts/alert_rules_tab.h"
#include "app/alerts/alert_rules_fixture.h"
#include "app/alerts/alert_screens_rig.h"

using alertstest::AlertRig;

namespace {

const std::vector<std::string> kManager = {"alerts.read", "alerts.manage"};

// Each rule takes another path through a card: r1 sets one of its trigger's two conditions, r2 has
// an empty name and is disabled, and r3 has an event type that alertstest::kTriggers lacks.
const std::string kTwoRules = R"({"rules": [
  {"id": "r1", "organizationId": "o1", "name": "Fast trucks", "eventType": "vehicle.overspeed", "severity": "critical",
   "enabled": true, "conditionsJson": {"speed": 110.5}},
  {"id": "r2", "organizationId": "o1", "name": "", "eventType": "vehicle.idle", "severity": "info",
   "enabled": false, "conditionsJson": {"minutes": 30}},
  {"id": "r3", "organizationId": "o1", "name": "Old", "eventType": "custom.legacy", "severity": "warning",
   "enabled": true}]})";

app::AlertRulesTab& openTab(AlertRig& rig, bool canManage) {
  return rig.show(*Gtk::make_managed<app::AlertRulesTab>(rig.container(), std::optional<std::string>("o1"), canManage));
}

}  // namespace

TEST(AlertRulesTab, CardsShowTheirTriggerParametersAndLegacyNote) {
  AlertRig rig(kManager);
  rig.answer("GET", "/fleet-alert-rules", 200, kTwoRules);
  rig.answer("GET", "/fleet-alert-triggers", 200, alertstest::kTriggers);
  openTab(rig, true);
  ASSERT_TRUE(rig.waitShown("alert-rule-card-r3"));
  // The note depends on the catalogue, which comes by a request of its own, so without this wait
  // the trigger texts below could be read too early.
  ASSERT_TRUE(rig.waitShown("alert-rule-legacy"));
  EXPECT_EQ(rig.shownUnder("alert-rule-card-"),
            (std::vector<std::string>{"alert-rule-card-r1", "alert-rule-card-r2", "alert-rule-card-r3"}));
  EXPECT_EQ(rig.textIn("alert-rule-card-r1", "alert-rule-subtitle"), "Overspeed");
  // r1 stores speed 110.5 and no minutes, so Duration falls back to the catalogue's 5. U+2066 and
  // U+2069 isolate each value with its unit as left-to-right text, which keeps "110.5 km/h" in
  // order inside an Arabic line.
  EXPECT_EQ(rig.textIn("alert-rule-card-r1", "alert-rule-params"),
            "Speed \u2066110.5 km/h\u2069 · Duration \u20665 min\u2069")
      << "fields in the trigger's order, a missing one at its default";
  EXPECT_EQ(rig.textIn("alert-rule-card-r2", "alert-rule-title"), "Rule");
  EXPECT_EQ(rig.textIn("alert-rule-card-r2", "alert-rule-state"), "Disabled");
  EXPECT_EQ(rig.textIn("alert-rule-card-r3", "alert-rule-subtitle"), "custom.legacy");
  EXPECT_EQ(rig.textIn("alert-rule-card-r3", "alert-rule-legacy"), "legacy rule, nothing evaluates it");
  EXPECT_EQ(rig.textIn("alert-rule-card-r3", "alert-rule-params"), "<none>");
}

// The stalled reply leaves the catalogue unknown, so the cards must appear from the rules alone.
// r3 may not be called legacy yet, since that can be judged only against the catalogue.
TEST(AlertRulesTab, WhileTheCatalogueLoadsCardsHaveNoTrigger) {
  AlertRig rig(kManager);
  rig.answer("GET", "/fleet-alert-rules", 200, R"({"rules": [
    {"id": "r3", "organizationId": "o1", "name": "Old", "eventType": "custom.legacy", "enabled": true},
    {"id": "r1", "organizationId": "o1", "name": "Fast", "eventType": "vehicle.overspeed", "enabled": true}]})");
  rig.h.server.on("GET", "/api/v1/fleet-alert-triggers", alertstest::LoopbackReply::stalled());
  openTab(rig, true);
  ASSERT_TRUE(rig.waitShown("alert-rule-card-r1"));
  EXPECT_EQ(rig.shownUnder("alert-rule-subtitle").size(), 2u);
  EXPECT_EQ(rig.labels("alert-rule-subtitle"), (std::vector<std::string>{"Other alert", "Overspeed"}))
      << "an untranslated type reads Other alert, a known one its own label";
  EXPECT_TRUE(rig.shownUnder("alert-rule-params").empty());
  EXPECT_TRUE(rig.shownUnder("alert-rule-legacy").empty());
}

TEST(AlertRulesTab, DisablingAsksEnablingDoesNot) {
  AlertRig rig(kManager);
  rig.answer("GET", "/fleet-alert-rules", 200, kTwoRules);
  rig.answer("GET", "/fleet-alert-triggers", 200, alertstest::kTriggers);
  rig.answer("PATCH", "/fleet-alert-rules/r1", 200, R"({"rule": {"id": "r1", "enabled": false}})");
  rig.answer("PATCH", "/fleet-alert-rules/r2", 200, R"({"rule": {"id": "r2", "enabled": true}})");
  openTab(rig, true);
  ASSERT_TRUE(rig.press("alert-rule-toggle-r1"));
  ASSERT_TRUE(rig.waitShown("fleet-confirm-title"));
  EXPECT_EQ(rig.text("fleet-confirm-title"), "Fast trucks");
  ASSERT_TRUE(rig.press("cancel"));
  // Lets pending main loop work run, so that a request set off by the cancel could show up in the
  // count.
  ui_test::pumpPending();
  EXPECT_TRUE(rig.sent("PATCH", "/fleet-alert-rules/r1").empty()) << "a cancelled confirmation sends nothing";

  ASSERT_TRUE(rig.press("alert-rule-toggle-r1"));
  ASSERT_TRUE(rig.press("confirm"));
  ASSERT_TRUE(rig.waitSnack("Rule saved."));
  ASSERT_EQ(rig.sent("PATCH", "/fleet-alert-rules/r1").size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(rig.sent("PATCH", "/fleet-alert-rules/r1")[0].body)["enabled"], false);

  // Both writes report the same text, so waitSnack would otherwise be satisfied at once by the
  // message left from r1.
  rig.host.snackBars().dismiss();
  ASSERT_TRUE(rig.press("alert-rule-toggle-r2"));
  ASSERT_TRUE(rig.waitSnack("Rule saved."));
  EXPECT_FALSE(rig.find("fleet-confirm-title")) << "enabling asks nothing";
  ASSERT_EQ(rig.sent("PATCH", "/fleet-alert-rules/r2").size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(rig.sent("PATCH", "/fleet-alert-rules/r2")[0].body)["enabled"], true);
  // The first load plus at least one reload. The rules answer is fixed, so the reload shows in the
  // request count and not in the cards.
  EXPECT_GE(rig.sent("GET", "/fleet-alert-rules").size(), 2u) << "the rules reload after a write";
}

TEST(AlertRulesTab, RestoreSaysHowManyCame) {
  struct Case {
    std::string answer;
    std::string said;
  };
  // Of these answers only 3 counts as rules added; 0 and the non-number "x" both read as nothing
  // created, and neither is reported as a failure.
  for (const Case& c : {Case{R"({"created": 3})", "Default rules added."},
                        Case{R"({"created": 0})", "This fleet already has every default rule."},
                        Case{R"({"created": "x"})", "This fleet already has every default rule."}}) {
    // A new rig for each case starts with no recorded requests, so the count of one below belongs
    // to this case.
    AlertRig rig(kManager);
    rig.answer("GET", "/fleet-alert-rules", 200, R"({"rules": []})");
    rig.answer("GET", "/fleet-alert-triggers", 200, alertstest::kTriggers);
    rig.answer("POST", "/fleet-alert-rules/seed-defaults", 200, c.answer);
    openTab(rig, true);
    EXPECT_TRUE(rig.waitShown("live-empty"));
    ASSERT_TRUE(rig.press("alert-rules-restore"));
    EXPECT_TRUE(rig.waitSnack(c.said)) << c.answer;
    ASSERT_EQ(rig.sent("POST", "/fleet-alert-rules/seed-defaults").size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(rig.sent("POST", "/fleet-alert-rules/seed-defaults")[0].body)["orgId"], "o1");
  }
}

TEST(AlertRulesTab, WithoutTheRightNoToggleAndNoRestore) {
  AlertRig rig({"alerts.read"});
  rig.answer("GET", "/fleet-alert-rules", 200, kTwoRules);
  rig.answer("GET", "/fleet-alert-triggers", 200, alertstest::kTriggers);
  openTab(rig, false);
  // The card must be there first: a list that has not loaded has no toggles either and would pass
  // the next check.
  ASSERT_TRUE(rig.waitShown("alert-rule-card-r1"));
  EXPECT_TRUE(rig.shownUnder("alert-rule-toggle-").empty());

  // The restore button appears with an empty list, so its absence has to be checked on a fleet
  // without rules.
  AlertRig empty({"alerts.read"});
  empty.answer("GET", "/fleet-alert-rules", 200, R"({"rules": []})");
  openTab(empty, false);
  ASSERT_TRUE(empty.waitShown("live-empty"));
  EXPECT_FALSE(empty.find("alert-rules-restore"));
}

TEST(AlertRulesTab, AFailedWriteIsSaidAndNothingReloads) {
  AlertRig rig(kManager);
  rig.answer("GET", "/fleet-alert-rules", 200, kTwoRules);
  rig.answer("GET", "/fleet-alert-triggers", 200, alertstest::kTriggers);
  // r2 is disabled, so its toggle writes without a confirmation. The error text is empty, which
  // leaves the tab to supply its own message.
  rig.answer("PATCH", "/fleet-alert-rules/r2", 403, R"({"error": ""})");
  openTab(rig, true);
  ASSERT_TRUE(rig.waitShown("alert-rule-card-r2"));
  // Taken once a card is up, so the first load is already counted and an equal number later means
  // no reload.
  const std::size_t loads = rig.sent("GET", "/fleet-alert-rules").size();
  ASSERT_TRUE(rig.press("alert-rule-toggle-r2"));
  EXPECT_TRUE(rig.waitSnack("Could not save the rule."));
  EXPECT_EQ(rig.sent("GET", "/fleet-alert-rules").size(), loads);
}
