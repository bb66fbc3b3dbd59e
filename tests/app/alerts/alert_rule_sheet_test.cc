// The rule editor under Xvfb over a loopback backend: a new rule from the catalogue, the
// parameter checks, one request per double save, the legacy and read-only views, delete.
#include <gtest/gtest.h>

#include <ui/dropdown.h>
#include <ui/number_field.h>
#include <nlohmann/json.hpp>

#include "app/alerts/alert_rules_fixture.h"
#include "app/alerts/alert_screens_rig.h"
#include "features/alerts/alert_rule_sheet.h"

using alertstest::AlertRig;

namespace {

const std::vector<std::string> kEditor = {"alerts.read", "alerts.manage"};

app::AlertRule ruleOf(const std::string& json) { return app::AlertRule::fromJson(fw::Json::parse(json)); }

// Opens the sheet over the rig's base widget for the organisation "o1", the value later expected
// as orgId in a saved rule. Without a rule the sheet starts a new one. The sheet is a managed
// widget owned by its GTK parent, so the returned reference is not to be used once the sheet has
// closed. The wait covers the sheet itself, not the catalogue, so tests wait for the parameter
// fields separately.
app::AlertRuleSheet& openRule(AlertRig& rig, bool canManage, std::optional<app::AlertRule> rule = std::nullopt) {
  auto& below = rig.base();
  auto& sheet = *Gtk::make_managed<app::AlertRuleSheet>(rig.container(), std::optional<std::string>("o1"), canManage,
                                                        std::move(rule));
  app::showAlertSheet(below, sheet);
  rig.waitShown("alert-rule-sheet");
  return sheet;
}

std::string paramText(AlertRig& rig, const std::string& key) {
  auto* field = rig.findAs<fw::ui::NumberField>("alert-rule-param-" + key);
  return field ? std::string(field->text()) : std::string("<none>");
}

// Dereferences the field without a check, so a test first has to wait until that parameter is
// shown.
void typeParam(AlertRig& rig, const std::string& key, const std::string& text) {
  rig.findAs<fw::ui::NumberField>("alert-rule-param-" + key)->setText(text);
}

}  // namespace

TEST(AlertRuleSheet, ANewRuleStartsOnTheFirstTriggerAndAPickReplacesTheName) {
  AlertRig rig(kEditor);
  // The reply is registered before the sheet opens, so it is in place whenever the catalogue is
  // requested.
  rig.answer("GET", "/fleet-alert-triggers", 200, alertstest::kTriggers);
  auto& sheet = openRule(rig, true);
  ASSERT_TRUE(rig.waitShown("alert-rule-param-speed"));
  EXPECT_EQ(rig.text("ops-sheet-title"), "New rule");
  EXPECT_EQ(rig.findAs<fw::ui::Dropdown>("alert-rule-trigger")->selected(), "vehicle.overspeed");
  EXPECT_EQ(std::string(sheet.nameField().text()), "Overspeed");
  EXPECT_EQ(paramText(rig, "speed"), "90");
  EXPECT_EQ(paramText(rig, "minutes"), "5");
  EXPECT_EQ(rig.text("alert-rule-fire"), "Fires when it starts, once per state change.");
  EXPECT_EQ(rig.text("alert-rule-param-speed-label"), "Speed (0–200 km/h)");

  sheet.nameField().setText("My own name");
  rig.findAs<fw::ui::Dropdown>("alert-rule-trigger")->setSelected("vehicle.idle");
  // Both triggers have a minutes field, so reading it too early could still find the old 5. The
  // disappearance of the speed field shows that the fields now belong to the new trigger.
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("alert-rule-param-speed") == nullptr; }));
  EXPECT_EQ(std::string(sheet.nameField().text()), "Idling") << "a picked trigger replaces an edited name";
  EXPECT_EQ(paramText(rig, "minutes"), "15");
  EXPECT_EQ(rig.text("alert-rule-fire"), "Fires again at most once per gap.");
}

TEST(AlertRuleSheet, ParametersAreCheckedAndADecimalCommaIsRead) {
  AlertRig rig(kEditor);
  rig.answer("GET", "/fleet-alert-triggers", 200, alertstest::kTriggers);
  rig.answer("POST", "/fleet-alert-rules", 200, R"({"rule": {"id": "new"}})");
  auto& sheet = openRule(rig, true);
  ASSERT_TRUE(rig.waitShown("alert-rule-param-speed"));

  // The speed range is 0 to 200, so 250 is refused, and the message names the field with its
  // range.
  typeParam(rig, "speed", "250");
  ASSERT_TRUE(rig.press("alert-rule-save"));
  EXPECT_TRUE(rig.waitSnack("Each parameter must be a number inside its range: Speed (0–200 km/h)"));

  // The speed is valid again as 12.5, which leaves the blank name as the one reason to refuse the
  // save.
  typeParam(rig, "speed", "12,5");
  sheet.nameField().setText("   ");
  ASSERT_TRUE(rig.press("alert-rule-save"));
  EXPECT_TRUE(rig.waitSnack("A rule name of 1–120 characters is required."));
  EXPECT_TRUE(rig.sent("POST", "/fleet-alert-rules").empty()) << "nothing is sent while a check fails";
  EXPECT_EQ(paramText(rig, "speed"), "12,5") << "what was typed stays";

  // The field itself cuts the text at 120 characters, so an overlong name does not get as far as
  // the check on saving.
  sheet.nameField().setText(std::string(121, 'n'));
  EXPECT_EQ(sheet.nameField().length(), 120) << "a 121st character cannot be typed";
  sheet.nameField().setText("Speeding");
  ASSERT_TRUE(rig.press("alert-rule-sev-critical"));
  // The second click lands while the first save may still be running; the count below shows that
  // it starts no second request.
  ASSERT_TRUE(rig.doubleClick("alert-rule-save"));
  ASSERT_TRUE(rig.waitSnack("Rule saved."));
  const auto posts = rig.sent("POST", "/fleet-alert-rules");
  ASSERT_EQ(posts.size(), 1u) << "a double save sends one request";
  const auto body = nlohmann::json::parse(posts[0].body);
  EXPECT_EQ(body["name"], "Speeding");
  EXPECT_EQ(body["eventType"], "vehicle.overspeed");
  EXPECT_EQ(body["severity"], "critical");
  // The comma text is sent as the number 12.5, and the untouched minutes go along with their
  // default of 5.
  EXPECT_EQ(body["conditionsJson"]["speed"], 12.5);
  EXPECT_EQ(body["conditionsJson"]["minutes"], 5.0);
  EXPECT_EQ(body["orgId"], "o1");
  EXPECT_TRUE(rig.waitFor([&] { return rig.host.openModals() == 0; }));
}

TEST(AlertRuleSheet, AnExistingRuleKeepsItsTriggerAndSavesItsChanges) {
  AlertRig rig(kEditor);
  rig.answer("GET", "/fleet-alert-triggers", 200, alertstest::kTriggers);
  rig.answer("PATCH", "/fleet-alert-rules/r1", 200, R"({"rule": {"id": "r1"}})");
  // The stored minutes are the text "40", not a number, and still have to appear in the field. The
  // severity is set on the rule and not touched in the sheet, so the later check sees whether it
  // survives the save.
  openRule(rig, true, ruleOf(R"({"id": "r1", "organizationId": "o1", "name": "Idle long", "eventType": "vehicle.idle",
                      "severity": "critical", "enabled": true, "conditionsJson": {"minutes": "40"}})"));
  ASSERT_TRUE(rig.waitShown("alert-rule-param-minutes"));
  EXPECT_EQ(rig.text("ops-sheet-title"), "Edit rule");
  auto* selector = rig.findAs<fw::ui::Dropdown>("alert-rule-trigger");
  EXPECT_EQ(selector->selected(), "vehicle.idle");
  EXPECT_FALSE(selector->get_sensitive()) << "its parameters belong to its own trigger";
  EXPECT_EQ(paramText(rig, "minutes"), "40");
  EXPECT_TRUE(rig.shows("alert-rule-delete"));
  typeParam(rig, "minutes", "45");
  ASSERT_TRUE(rig.press("alert-rule-save"));
  ASSERT_TRUE(rig.waitSnack("Rule saved."));
  const auto body = nlohmann::json::parse(rig.sent("PATCH", "/fleet-alert-rules/r1").at(0).body);
  EXPECT_EQ(body["eventType"], "vehicle.idle");
  EXPECT_EQ(body["severity"], "critical") << "the rule's own severity when none was picked";
  EXPECT_EQ(body["conditionsJson"]["minutes"], 45.0);
}

// The text of the server's refusal is shown to the user, and the sheet stays open so that the
// input can be corrected and sent again.
TEST(AlertRuleSheet, AFailedSaveKeepsTheSheetAndTheButton) {
  AlertRig rig(kEditor);
  rig.answer("GET", "/fleet-alert-triggers", 200, alertstest::kTriggers);
  rig.answer("POST", "/fleet-alert-rules", 422, R"({"message": "Name already used"})");
  openRule(rig, true);
  ASSERT_TRUE(rig.press("alert-rule-save"));
  EXPECT_TRUE(rig.waitSnack("Name already used"));
  // The saving marker has to go first; checked during the request, the button's state would say
  // nothing about the outcome.
  EXPECT_TRUE(rig.waitFor([&] { return rig.find("alert-rule-saving") == nullptr; }));
  EXPECT_TRUE(rig.findAs<Gtk::Button>("alert-rule-save")->get_sensitive());
  EXPECT_EQ(rig.host.openModals(), 1);
}

// A rule whose event type is not in the catalogue has no known fields to edit. It is shown as
// plain rows with its raw type and its conditions as indented JSON, and deleting is all a manager
// can do. The two blocks give each user a rig of their own, the first destroyed before the second
// is built.
TEST(AlertRuleSheet, ALegacyRuleShowsItsRowsAndOnlyDelete) {
  const auto legacy = ruleOf(R"({"id": "r9", "organizationId": "o1", "name": "Old one", "eventType": "custom.old",
                                 "severity": "info", "enabled": true, "conditionsJson": {"x": 1}})");
  {
    AlertRig rig(kEditor);
    rig.answer("GET", "/fleet-alert-triggers", 200, alertstest::kTriggers);
    rig.answer("DELETE", "/fleet-alert-rules/r9", 204, "");
    rig.answer("GET", "/fleet-alert-rules", 200, R"({"rules": []})");
    openRule(rig, true, legacy);
    ASSERT_TRUE(rig.waitShown("alert-rule-legacy-note"));
    EXPECT_EQ(rig.text("alert-rule-row-event-value"), "custom.old");
    EXPECT_EQ(rig.text("alert-rule-row-conditions-value"), "{\n  \"x\": 1\n}");
    EXPECT_FALSE(rig.find("alert-rule-save"));
    ASSERT_TRUE(rig.press("alert-rule-delete"));
    // Delete asks for confirmation first, and the question carries the rule's name so the user
    // sees which rule is meant.
    ASSERT_TRUE(rig.waitShown("fleet-confirm-title"));
    EXPECT_EQ(rig.text("fleet-confirm-title"), "Old one");
    ASSERT_TRUE(rig.press("confirm"));
    ASSERT_TRUE(rig.waitSnack("Rule deleted."));
    EXPECT_EQ(rig.sent("DELETE", "/fleet-alert-rules/r9").size(), 1u);
    EXPECT_TRUE(rig.waitFor([&] { return rig.host.openModals() == 0; }));
  }
  {
    // The same rule without the manage permission: the note still explains the view, but the
    // delete button is gone.
    AlertRig rig({"alerts.read"});
    rig.answer("GET", "/fleet-alert-triggers", 200, alertstest::kTriggers);
    openRule(rig, false, legacy);
    ASSERT_TRUE(rig.waitShown("alert-rule-legacy-note"));
    EXPECT_FALSE(rig.find("alert-rule-delete"));
  }
}

TEST(AlertRuleSheet, AReadOnlyUserSeesRowsAndNoButton) {
  AlertRig rig({"alerts.read"});
  rig.answer("GET", "/fleet-alert-triggers", 200, alertstest::kTriggers);
  auto& sheet = openRule(
      rig, false, ruleOf(R"({"id": "r1", "organizationId": "o1", "name": "Fast", "eventType": "vehicle.overspeed",
                      "severity": "critical", "enabled": false, "conditionsJson": {"speed": 100}})"));
  // Waits for the label text and not just for the row, so the checks below run once the trigger's
  // name is known.
  ASSERT_TRUE(rig.waitFor([&] { return rig.text("alert-rule-row-trigger-value") == "Overspeed"; }));
  // Nothing says "Edit" to a user who may not edit; the sheet says why.
  EXPECT_EQ(sheet.title(), "Rule");
  EXPECT_EQ(rig.text("alert-rule-read-only"), "Only a user who manages alerts can change this rule.");
  EXPECT_EQ(rig.text("alert-rule-row-name-value"), "Fast");
  // The rule stores a speed of 100 and no minutes; the 5 min comes from the catalogue's default,
  // so the row shows the parameters in full.
  EXPECT_EQ(rig.text("alert-rule-row-params-value"), "Speed \u2066100 km/h\u2069 · Duration \u20665 min\u2069");
  EXPECT_EQ(rig.text("alert-rule-row-severity-value"), "Critical");
  EXPECT_EQ(rig.text("alert-rule-row-state-value"), "Disabled");
  EXPECT_FALSE(rig.find("alert-rule-save"));
  EXPECT_FALSE(rig.find("alert-rule-delete"));
  EXPECT_FALSE(rig.find("alert-rule-trigger"));
}

// A failed load and an empty catalogue are different states. The first shows an error with a retry
// action; the second is a successful answer with no triggers, which gets its own note and no save
// button, since there is no trigger to base a rule on.
TEST(AlertRuleSheet, AManagerWaitsForTheCatalogueAndCanRetryIt) {
  AlertRig rig(kEditor);
  // Registered on the server directly, with the full path, because one address has to give two
  // answers in turn: 500 for the first load and an empty list for the retry.
  rig.h.server.on("GET", "/api/v1/fleet-alert-triggers",
                  testsupport::LoopbackServer::sequence({alertstest::LoopbackReply::json(500, "{}"),
                                                         alertstest::LoopbackReply::json(200, R"({"triggers": []})")}));
  openRule(rig, true);
  ASSERT_TRUE(rig.waitShown("live-error"));
  ASSERT_TRUE(rig.press("live-error-action"));
  ASSERT_TRUE(rig.waitShown("alert-rule-no-catalogue"));
  EXPECT_FALSE(rig.find("alert-rule-save"));
}
