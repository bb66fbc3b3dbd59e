/*
 * Checks how alert data is read from JSON and how a rule draft is validated and written back. Text
 * goes through modelJson into the fromJson functions, the enum parsers or the envelope mapper, and
 * mistyped or missing members are expected to end in defaults rather than failures. The draft
 * tests start from speedDraft, change a few members, then compare the number reading, the
 * validation key and the JSON bodies. Each test builds its own values, and the table-driven ones
 * name the failing input through SCOPED_TRACE.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "data/alerts/alert_rule.h"
#include "data/alerts/alert_rule_draft.h"
#include "data/alerts/fleet_alert.h"
#include "data/alerts/fleet_alert_dto_mapper.h"
#include "data/alerts/fleet_alert_entry.h"
#include "support/locale_guard.h"

using app::AlertSeverity;
using app::AlertStatus;
using fw::Json;

namespace {

Json modelJson(const std::string& text) { return Json::parse(text); }

// A trigger with one field "speed" of range 0 to 100, default 80.
app::AlertTrigger speedTrigger() {
  // The result is dereferenced without a check, so this JSON has to stay one that
  // AlertTrigger::fromJson accepts.
  return *app::AlertTrigger::fromJson(modelJson(
      R"({"eventType": "overspeed", "severity": "critical",
          "fields": [{"key": "speed", "min": 0, "max": 100, "default": 80}]})"));
}

// The padded name lets the body test see trimming. Severity and enabled are left at the draft's
// defaults, so a body built from this draft takes "critical" from the trigger.
app::AlertRuleDraft speedDraft(const std::string& text) {
  app::AlertRuleDraft draft;
  draft.orgId = "org-1";
  draft.name = "  Fast  ";
  draft.trigger = speedTrigger();
  draft.paramTexts = {{"speed", text}};
  return draft;
}

}  // namespace

// Each value goes through both parsers, so a word of one enum also tests the fallback of the
// other: "resolved" is no severity and gives warning, "critical" is no status and gives open.
// Matching is case-sensitive, so "CRITICAL" falls back too.
TEST(AlertEnums, ParseIsExactAndFallsBack) {
  struct Case {
    const char* value;
    AlertSeverity severity;
    AlertStatus status;
  };
  const std::vector<Case> cases = {
      {R"("info")", AlertSeverity::info, AlertStatus::open},
      {R"("critical")", AlertSeverity::critical, AlertStatus::open},
      {R"("CRITICAL")", AlertSeverity::warning, AlertStatus::open},
      {R"(null)", AlertSeverity::warning, AlertStatus::open},
      {R"(2)", AlertSeverity::warning, AlertStatus::open},
      {R"("acknowledged")", AlertSeverity::warning, AlertStatus::acknowledged},
      {R"("resolved")", AlertSeverity::warning, AlertStatus::resolved},
      {R"("closed")", AlertSeverity::warning, AlertStatus::open},
      {R"("Resolved")", AlertSeverity::warning, AlertStatus::open},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(app::parseAlertSeverity(modelJson(c.value)), c.severity);
    EXPECT_EQ(app::parseAlertStatus(modelJson(c.value)), c.status);
  }
  EXPECT_EQ(app::alertSeverityLabelKey(AlertSeverity::critical), "alertsSevCritical");
  EXPECT_EQ(app::alertStatusLabelKey(AlertStatus::acknowledged), "alertsStatusAck");
  EXPECT_EQ(app::alertStatusWire(AlertStatus::acknowledged), "acknowledged");
}

TEST(FleetAlertEntry, EmptyAndMistypedMembers) {
  const auto empty = app::FleetAlertEntry::fromJson(modelJson("{}"));
  EXPECT_EQ(empty, app::FleetAlertEntry());
  EXPECT_EQ(empty.severity, AlertSeverity::warning);
  EXPECT_EQ(empty.status, AlertStatus::open);
  EXPECT_TRUE(empty.canChangeLifecycle());

  // Mistyped members are not all treated alike. The numbers in id and title become the texts "42"
  // and "7", while those in description and vehicleId are dropped. A reference survives with just
  // an id, as rule does, but not as a plain string or with both id and name empty.
  const auto typed = app::FleetAlertEntry::fromJson(modelJson(
      R"({"id": 42, "title": 7, "description": 5, "occurredAt": "2026-01-02T10:00:00Z", "acknowledgedAt": "",
          "vehicleId": 12, "driverId": "d1", "vehicle": "truck", "driver": {"id": "", "name": ""},
          "rule": {"id": "r1"}, "severity": "info", "status": "acknowledged", "organizationId": "o"})"));
  EXPECT_EQ(typed.id, "42");
  EXPECT_EQ(typed.title, "7");
  EXPECT_EQ(typed.description, std::nullopt);
  EXPECT_EQ(typed.occurredAt, "2026-01-02T10:00:00Z");
  EXPECT_EQ(typed.acknowledgedAt, std::nullopt);
  EXPECT_EQ(typed.vehicleId, std::nullopt);
  EXPECT_EQ(typed.driverId, "d1");
  EXPECT_EQ(typed.vehicle, std::nullopt);
  EXPECT_EQ(typed.driver, std::nullopt);
  ASSERT_TRUE(typed.rule);
  EXPECT_EQ(typed.rule->id, "r1");
  EXPECT_EQ(typed.severity, AlertSeverity::info);
  // Acknowledging does not end the lifecycle; of the three statuses, resolved is the one that
  // does.
  EXPECT_TRUE(typed.canChangeLifecycle());
  EXPECT_FALSE(typed.isResolved());

  const auto resolved = app::FleetAlertEntry::fromJson(modelJson(R"({"status": "resolved"})"));
  EXPECT_TRUE(resolved.isResolved());
  EXPECT_FALSE(resolved.canChangeLifecycle());
}

TEST(FleetAlertEntry, SubjectLabel) {
  struct Case {
    const char* object;
    std::string label;
  };
  // The vehicle comes before the driver, and a reference before the plain id beside it. Within a
  // reference the trimmed name and the plate win over the id. A 36-character id is cut to its
  // first eight characters, while the ten characters of "v-12345678" stay whole.
  const std::vector<Case> cases = {
      {R"({"vehicle": {"id": "0123456789abcdef0123456789abcdef0123"}})", "01234567"},
      {R"({"vehicle": {"id": "v-12345678"}, "vehicleId": "other"})", "v-12345678"},
      {R"({"vehicle": {"id": "v1", "name": " Truck 4 ", "plate": "123-45"}})", "Truck 4 \u00B7 123-45"},
      {R"({"vehicle": {"id": "v1", "name": "  ", "plate": "123-45"}})", "123-45"},
      {R"({"vehicleId": "v9", "driver": {"id": "d1", "name": "Amine"}})", "v9"},
      {R"({"driver": {"id": "d1", "name": "Amine"}, "driverId": "d2"})", "Amine"},
      {R"({"driver": {"id": "d1"}})", "d1"},
      {R"({"driverId": "d2"})", "d2"},
      {R"({"vehicle": {"name": ""}, "driver": 5})", ""},
      {R"({})", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    EXPECT_EQ(app::FleetAlertEntry::fromJson(modelJson(c.object)).subjectLabel(), c.label);
  }
}

TEST(FleetAlert, TitleSubtitleAndCreationTime) {
  struct Case {
    const char* object;
    std::string title, subtitle, createdAt;
    bool unread;
  };
  // The title falls from the payload's title to kind, type and at last the id; the subtitle stops
  // before the id, so the second case leaves it empty. In the fourth case the null message is
  // passed over, but the empty subtitle still keeps body "b" out, and the type "geo" is shown. An
  // empty readAt counts as unread.
  const std::vector<Case> cases = {
      {R"({"id": "a1", "kind": "overspeed", "payload": {"title": ""}})", "overspeed", "overspeed", "", true},
      {R"({"id": "a1", "kind": "", "payload": {"title": "", "readAt": ""}})", "a1", "", "", true},
      {R"({"id": "a1", "kind": null, "type": "sos", "vehicleId": "v1", "timestamp": "t"})", "sos", "sos \u00B7 v1", "t",
       true},
      {R"({"id": "a1", "type": "geo", "created_at": "c", "payload": {"title": "Left zone", "message": null,
          "subtitle": "", "body": "b", "readAt": "2026-01-01T00:00:00Z"}})",
       "Left zone", "geo", "c", false},
      {R"({"id": "a1", "createdAt": null, "timestamp": "t2", "payload": {"body": "Inside"}})", "a1", "Inside", "t2",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    const auto alert = app::FleetAlert::fromJson(modelJson(c.object));
    EXPECT_EQ(alert.title(), c.title);
    EXPECT_EQ(alert.subtitle(), c.subtitle);
    EXPECT_EQ(alert.createdAt, c.createdAt);
    EXPECT_EQ(alert.unread(), c.unread);
  }
}

TEST(AlertRule, ReadAndConditionsText) {
  // "enabled" is the text "true" here, not a boolean, so the rule must read as disabled.
  const auto rule = app::AlertRule::fromJson(modelJson(
      R"({"id": "r1", "organizationId": "o1", "name": "Fast", "eventType": "overspeed", "severity": "critical",
          "enabled": "true", "conditionsJson": {"speed": 80.0, "minutes": 5}, "createdAt": "c"})"));
  EXPECT_EQ(rule.id, "r1");
  EXPECT_EQ(rule.organizationId, "o1");
  EXPECT_EQ(rule.severity, AlertSeverity::critical);
  EXPECT_FALSE(rule.enabled);
  // Speed stays ahead of minutes and 80.0 keeps its decimal, so the text follows the JSON as
  // received; sorted keys would put minutes first.
  EXPECT_EQ(rule.conditionsText(), "{\n  \"speed\": 80.0,\n  \"minutes\": 5\n}");
  EXPECT_TRUE(app::AlertRule::fromJson(modelJson(R"({"enabled": true})")).enabled);
  // An empty object gives no text at all, not "{}", and an array is not accepted as conditions.
  EXPECT_EQ(app::AlertRule::fromJson(modelJson(R"({"conditionsJson": {}})")).conditionsText(), "");
  EXPECT_EQ(app::AlertRule::fromJson(modelJson(R"({"conditionsJson": [1]})")).conditions, std::nullopt);
}

// Reading and range checking are separate steps: "-0.1" and "100.0001" yield numbers, yet the
// field is invalid because they lie outside 0 to 100. A single comma is a decimal mark, so "12,5"
// is 12.5, but "1,000.5" mixes both marks and yields nothing.
TEST(AlertRuleDraft, NumberReadingIgnoresTheProcessLocale) {
  struct Case {
    const char* text;
    std::optional<double> number;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"12,5", 12.5, true},
      {" 7 ", 7, true},
      {"+5", 5, true},
      {"-0.1", -0.1, false},
      {"1e2", 100, true},
      {"0", 0, true},
      {"100", 100, true},
      {"1,000.5", std::nullopt, false},
      {"", std::nullopt, false},
      {"12abc", std::nullopt, false},
      {"100.0001", 100.0001, false},
  };
  // Standard functions such as strtod take the decimal mark from the process locale, which is a
  // comma in French. Running the same table under both locales shows that the result does not
  // depend on it.
  for (const char* locale : {"C", "fr_FR.UTF-8"}) {
    testsupport::LocaleGuard guard(locale);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(locale) + " [" + c.text + "]");
      const auto draft = speedDraft(c.text);
      EXPECT_EQ(draft.numberOf(draft.trigger.fields[0]), c.number);
      EXPECT_EQ(draft.invalidField().has_value(), !c.valid);
      EXPECT_EQ(draft.validationErrorKey(), c.valid ? std::nullopt : std::optional<std::string>("alertRulesParamReq"));
    }
    // Kept out of the table because NaN is unequal to itself, so EXPECT_EQ on the number could not
    // pass. NaN also compares false against both bounds, so a check that merely looks for "below
    // min or above max" would let it through.
    for (const char* text : {"NaN", "Infinity"}) {
      SCOPED_TRACE(text);
      const auto draft = speedDraft(text);
      EXPECT_TRUE(draft.numberOf(draft.trigger.fields[0]).has_value());
      ASSERT_TRUE(draft.invalidField());
      EXPECT_EQ(draft.invalidField()->key, "speed");
    }
  }
}

TEST(AlertRuleDraft, InvalidFieldWalksTheCatalogueOrder) {
  app::AlertRuleDraft draft = speedDraft("50");
  // The fields are listed z before a, the reverse of alphabetical order, so walking the texts by
  // sorted key would report the wrong field first.
  draft.trigger = *app::AlertTrigger::fromJson(modelJson(
      R"({"eventType": "idle", "fields": [{"key": "z", "min": 1, "max": 2}, {"key": "a", "min": 0, "max": 10}]})"));
  draft.paramTexts = {{"a", "x"}, {"z", "3"}};
  ASSERT_TRUE(draft.invalidField());
  EXPECT_EQ(draft.invalidField()->key, "z");
  // The value 2 equals the maximum of z and 10 that of a, so both bounds are inclusive.
  draft.paramTexts["z"] = "2";
  EXPECT_EQ(draft.invalidField()->key, "a");
  draft.paramTexts["a"] = "10";
  EXPECT_EQ(draft.invalidField(), std::nullopt);

  // The texts for a and z are still in the draft, but without fields there is nothing to check and
  // no conditions to send.
  draft.trigger.fields.clear();
  EXPECT_EQ(draft.invalidField(), std::nullopt);
  EXPECT_EQ(draft.conditions(), std::nullopt);
}

TEST(AlertRuleDraft, NameLengthCountsCharacters) {
  std::string arabic;
  for (int i = 0; i < 120; ++i) arabic += "\u0628";
  // The letter takes two bytes in UTF-8. This guards the table below: were the literal encoded
  // otherwise, a limit counted in bytes could pass unnoticed.
  ASSERT_EQ(arabic.size(), 240u);
  struct Case {
    std::string name;
    std::optional<std::string> key;
  };
  // Trimming comes before counting: 121 spaces become an empty name and are refused, while 120
  // letters with two spaces on either side are accepted. The 120 Arabic letters pass despite their
  // 240 bytes.
  const std::vector<Case> cases = {
      {std::string(121, ' '), "alertRulesNameReq"}, {"", "alertRulesNameReq"},
      {std::string(120, 'n'), std::nullopt},        {"  " + std::string(120, 'n') + "  ", std::nullopt},
      {std::string(121, 'n'), "alertRulesNameReq"}, {arabic, std::nullopt},
      {arabic + "\u0628", "alertRulesNameReq"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.size());
    auto draft = speedDraft("50");
    draft.name = c.name;
    EXPECT_EQ(draft.validationErrorKey(), c.key);
  }
}

TEST(AlertRuleDraft, BodiesAsText) {
  auto draft = speedDraft("80");
  // Comparing the dumped text also fixes the key order and the number form: the typed "80" is sent
  // as 80.0.
  EXPECT_EQ(
      draft.body().dump(),
      R"({"name":"Fast","eventType":"overspeed","severity":"critical","enabled":true,"conditionsJson":{"speed":80.0}})");
  // A severity picked on the draft overrides the trigger's "critical".
  draft.severity = AlertSeverity::info;
  draft.enabled = false;
  EXPECT_EQ(
      draft.toJson().dump(),
      R"({"name":"Fast","eventType":"overspeed","severity":"info","enabled":false,"conditionsJson":{"speed":80.0},"orgId":"org-1"})");

  // A blank parameter is refused by validation, yet conditions() fills in the field's default of
  // 80. A body that could be built is therefore no proof that the draft is valid.
  auto blank = speedDraft("");
  EXPECT_EQ(blank.conditions()->dump(), R"({"speed":80.0})");
  EXPECT_EQ(blank.validationErrorKey(), "alertRulesParamReq");

  auto noFields = speedDraft("80");
  // This trigger names neither severity nor fields, so the body says "warning" and leaves
  // conditionsJson out altogether.
  noFields.trigger = *app::AlertTrigger::fromJson(modelJson(R"({"eventType": "sos"})"));
  EXPECT_EQ(noFields.toJson().dump(),
            R"({"name":"Fast","eventType":"sos","severity":"warning","enabled":true,"orgId":"org-1"})");
}

TEST(AlertRuleDraft, EqualityAndHashIgnoreTheOrderOfTexts) {
  auto a = speedDraft("1");
  // speedDraft has already stored "speed"; without clearing, both drafts would have it first and
  // the insertion orders would not differ.
  a.paramTexts.clear();
  a.paramTexts.emplace("speed", "1");
  a.paramTexts.emplace("minutes", "2");
  auto b = speedDraft("1");
  b.paramTexts.clear();
  b.paramTexts.emplace("minutes", "2");
  b.paramTexts.emplace("speed", "1");
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::hash<app::AlertRuleDraft>{}(a), std::hash<app::AlertRuleDraft>{}(b));

  auto text = b;
  text.paramTexts["minutes"] = "3";
  auto name = b;
  // Equality compares the raw members, not the body: "Fast" and the padded name are trimmed to the
  // same text but remain different drafts.
  name.name = "Fast";
  auto severity = b;
  severity.severity = AlertSeverity::critical;
  auto extra = b;
  extra.paramTexts["other"] = "";
  for (const auto* changed : {&text, &name, &severity, &extra}) {
    EXPECT_NE(a, *changed);
    // Different values may share a hash under the std::hash contract, so this asks for more: these
    // four changes each have to reach the hash.
    EXPECT_NE(std::hash<app::AlertRuleDraft>{}(a), std::hash<app::AlertRuleDraft>{}(*changed));
  }
}

TEST(FleetAlertDtoMapper, Envelopes) {
  namespace mapper = app::fleet_alert_dto_mapper;
  const auto mixed = mapper::feed(modelJson(R"({"alerts": [5, {"id": "a"}]})"));
  ASSERT_EQ(mixed.alerts.size(), 1u);
  EXPECT_EQ(mixed.alerts[0].id, "a");
  // The total falls back to the length of the received list, counting the 5 that was dropped, so
  // it is 2 with one alert kept.
  EXPECT_EQ(mixed.total, 2);
  EXPECT_EQ(mixed.page, 1);
  EXPECT_EQ(mixed.limit, 100);

  EXPECT_EQ(mapper::feed(Json()), app::AlertFeedPage());
  // A total given as text is ignored, and with no list to count the result is 0.
  EXPECT_EQ(mapper::feed(modelJson(R"({"alerts": "x", "total": "9"})")).total, 0);
  const auto paged = mapper::feed(modelJson(R"({"alerts": [], "total": 250.7, "page": 3, "limit": 20})"));
  // The fraction is cut off, not rounded: 250.7 becomes 250.
  EXPECT_EQ(paged.total, 250);
  EXPECT_EQ(paged.page, 3);
  EXPECT_EQ(paged.limit, 20);

  EXPECT_EQ(mapper::entry(modelJson(R"({"alert": {"id": "e", "status": "resolved"}})")).status, AlertStatus::resolved);
  EXPECT_EQ(mapper::entry(modelJson(R"({"alert": [1]})")), app::FleetAlertEntry());
  EXPECT_EQ(mapper::rule(modelJson(R"({"rule": {"id": "r"}})")).id, "r");
  EXPECT_EQ(mapper::rule(modelJson(R"(7)")), app::AlertRule());

  std::vector<std::string> ids;
  for (const auto& r : mapper::rules(modelJson(R"({"rules": [{"id": "z"}, null, {"id": "a"}, {"id": "m"}]})")))
    ids.push_back(r.id);
  // The null is skipped and the server's order z, a, m is kept, not sorted.
  EXPECT_EQ(ids, (std::vector<std::string>{"z", "a", "m"}));
  EXPECT_TRUE(mapper::rules(modelJson(R"({"rules": {}})")).empty());

  EXPECT_EQ(mapper::seed(modelJson(R"({"rules": []})")).created, 0);
  EXPECT_EQ(mapper::seed(modelJson(R"({"created": "4"})")).created, 0);
  EXPECT_EQ(mapper::seed(modelJson(R"({"created": 4})")).created, 4);
}
