// The records whose own reading rules gave way to the framework's member readers: each
// kind of value under each member they read, so that the change of reader cannot change
// what a record takes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "data/alerts/alert_rule.h"
#include "data/alerts/fleet_alert_entry.h"
#include "data/production/stats_data.h"
#include "data/sites/company_site.h"
#include "data/sites/construction_site.h"

namespace {

using fw::Json;

// One member given as each kind of value; "absent" leaves it out.
Json objectWith(const char* key, const char* value) {
  // Starts as an object, so "absent" gives {} and not a JSON null.
  Json object = Json::object();
  // The value is JSON text: a string needs its own quotes, and "null" gives a member that is
  // present with a null value, a different case from "absent".
  if (std::string(value) != "absent") object[key] = Json::parse(value);
  return object;
}

TEST(ReaderSets, ASiteGeofenceIsTheTextOfAnyValueButAnEmptyOne) {
  struct Case {
    const char* value;
    std::optional<std::string> geofenceId;
  };
  // Numbers and booleans are taken as their text, so 42 gives "42". Blanks are kept untrimmed;
  // only an empty string, null or a missing member gives none.
  const std::vector<Case> cases = {
      {R"("g1")", "g1"},       {"42", "42"},           {"2.5", "2.5"},           {"true", "true"}, {R"("  ")", "  "},
      {R"("")", std::nullopt}, {"null", std::nullopt}, {"absent", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const Json row = objectWith("geofenceId", c.value);
    EXPECT_EQ(app::CompanySite::fromJson(row).geofenceId, c.geofenceId);
    // ConstructionSite shows only whether there is a geofence, so it is checked against the same
    // row and must agree with the text that CompanySite reads.
    EXPECT_EQ(app::ConstructionSite::fromJson(row).hasGeofence, c.geofenceId.has_value());
  }
}

TEST(ReaderSets, ASiteCountIsANumberUnderAnObjectCount) {
  struct Case {
    const char* count;
    std::int64_t vehicles;
  };
  // Fractions are cut toward zero, so 3.9 gives 3 and -2.5 gives -2. Text, booleans and null count
  // as 0, and so do 1e30, which no 64-bit integer can hold, and a count that is not an object.
  // Both members carry the same value so that one expected number serves both classes.
  const std::vector<Case> cases = {
      {R"({"vehicles": 3, "missions": 3})", 3},
      {R"({"vehicles": 3.9, "missions": 3.9})", 3},
      {R"({"vehicles": -2.5, "missions": -2.5})", -2},
      {R"({"vehicles": "3", "missions": "3"})", 0},
      {R"({"vehicles": null, "missions": true})", 0},
      {R"({"vehicles": 1e30, "missions": 1e30})", 0},
      {"5", 0},
      {"[3]", 0},
      {"null", 0},
      {"absent", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    const Json row = objectWith("_count", c.count);
    EXPECT_EQ(app::CompanySite::fromJson(row).vehicleCount, c.vehicles);
    EXPECT_EQ(app::ConstructionSite::fromJson(row).missionCount, c.vehicles);
  }
}

TEST(ReaderSets, StatsFiguresTakeJsonNumbersOnly) {
  struct Case {
    const char* value;
    double m3;
    std::int64_t loads;
  };
  // One value is read both as a double and as a 64-bit integer. 18446744073709551615 is above the
  // largest signed 64-bit integer, 9223372036854775807, so loads falls back to 0 while the volume
  // keeps it as a double; 1e30 does the same.
  const std::vector<Case> cases = {
      {"7.5", 7.5, 7},
      {"-7.5", -7.5, -7},
      {"12", 12, 12},
      {"1e30", 1e30, 0},
      {"18446744073709551615", 18446744073709551615.0, 0},
      {R"("7")", 0, 0},
      {"true", 0, 0},
      {"null", 0, 0},
      {"[7]", 0, 0},
      {"absent", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Json totals = objectWith("deliveredM3", c.value);
    // Merges the second member into the same object, so both figures come from one value; "absent"
    // adds nothing.
    totals.update(objectWith("loads", c.value));
    const app::StatsData data = app::StatsData::fromJson(Json{{"totals", totals}});
    EXPECT_EQ(data.deliveredM3, c.m3);
    EXPECT_EQ(data.loads, c.loads);
    Json item = objectWith("m3", c.value);
    item.update(objectWith("loads", c.value));
    const std::vector<app::StatsItem> items = app::StatsItem::listOf(Json::array({item}));
    // Stops the test before items[0] is read from an empty list. An item with neither figure must
    // still be listed, with zeros.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].m3, c.m3);
    EXPECT_EQ(items[0].loads, c.loads);
  }
}

TEST(ReaderSets, AlertTextsAreNonEmptyStringsAndConditionsAnObject) {
  struct Case {
    const char* value;
    std::optional<std::string> text;
    bool conditions;
  };
  // Stricter than the geofence above: 42 and true give no text here instead of "42" and "true".
  // Blanks are still kept, and only an object gives conditions.
  const std::vector<Case> cases = {
      {R"("Speed")", "Speed", false},  {R"("  ")", "  ", false},
      {R"("")", std::nullopt, false},  {"42", std::nullopt, false},
      {"true", std::nullopt, false},   {"null", std::nullopt, false},
      {"[1]", std::nullopt, false},    {R"({"a": 1})", std::nullopt, true},
      {"absent", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(app::FleetAlertEntry::fromJson(objectWith("description", c.value)).description, c.text);
    EXPECT_EQ(app::FleetAlertEntry::fromJson(objectWith("vehicleId", c.value)).vehicleId, c.text);
    const app::AlertRule rule = app::AlertRule::fromJson(objectWith("conditionsJson", c.value));
    EXPECT_EQ(rule.conditions.has_value(), c.conditions);
    // The conditions are compared with the parsed value, so the object must come through
    // unchanged.
    if (c.conditions) EXPECT_EQ(*rule.conditions, Json::parse(c.value));
  }
}

TEST(ReaderSets, AnAlertSeverityIsItsWireTextOrTheDefault) {
  const app::AlertRule critical = app::AlertRule::fromJson(objectWith("severity", R"("critical")"));
  // The wire text is matched with its case, so "CRITICAL" is unknown and gives warning, the same
  // as a missing severity.
  const app::AlertRule defaulted = app::AlertRule::fromJson(objectWith("severity", R"("CRITICAL")"));
  const app::AlertRule absent = app::AlertRule::fromJson(objectWith("severity", "absent"));
  EXPECT_EQ(critical.severity, app::AlertSeverity::critical);
  EXPECT_EQ(defaulted.severity, app::AlertSeverity::warning);
  EXPECT_EQ(absent.severity, app::AlertSeverity::warning);
}

}  // namespace
