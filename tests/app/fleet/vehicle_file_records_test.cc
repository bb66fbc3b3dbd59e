// The vehicle file's records without a screen: what each reader makes of the server's
// members and what each writer sends, in member order, and the rule that builds a new
// specifications list.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/fleet/vehicle_file_records.h"

using app::VehicleSpec;
using fw::Json;

namespace {

std::string keysOf(const std::vector<VehicleSpec>& specs) {
  std::string keys;
  for (const VehicleSpec& spec : specs) keys += (keys.empty() ? "" : ",") + spec.key + "=" + spec.value;
  return keys;
}

}  // namespace

TEST(VehicleSpecRecord, ReadsAndWritesItsThreeMembers) {
  struct Case {
    const char* name;
    const char* in;
    std::string key;
    std::string value;
    std::optional<std::string> unit;
    const char* out;
  };
  const std::vector<Case> cases = {
      {"all three", R"({"key": "Drum", "value": "9", "unit": "m³"})", "Drum", "9", "m³",
       R"({"key":"Drum","value":"9","unit":"m³"})"},
      {"a number as value", R"({"key": "Axles", "value": 3})", "Axles", "3", std::nullopt,
       R"({"key":"Axles","value":"3"})"},
      {"a blank unit is none", R"({"key": "Axles", "value": "3", "unit": "   "})", "Axles", "3", std::nullopt,
       R"({"key":"Axles","value":"3"})"},
      {"a unit that is not text is none", R"({"key": "Axles", "value": "3", "unit": 4})", "Axles", "3", std::nullopt,
       R"({"key":"Axles","value":"3"})"},
      {"kept as received, trimmed on the way out", R"({"unit": " t ", "value": " 12 ", "key": " Load "})", " Load ",
       " 12 ", " t ", R"({"key":"Load","value":"12","unit":"t"})"},
      {"nothing", R"({})", "", "", std::nullopt, R"({"key":"","value":""})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VehicleSpec spec = VehicleSpec::fromJson(Json::parse(c.in));
    EXPECT_EQ(spec.key, c.key);
    EXPECT_EQ(spec.value, c.value);
    EXPECT_EQ(spec.unit, c.unit);
    EXPECT_EQ(spec.toJson().dump(), c.out);
  }
}

TEST(VehicleSpecRecord, ANewListKeepsNamesUniqueAndPutsTheSavedEntryLast) {
  const std::vector<VehicleSpec> start = {
      {"Drum", "9", "m³"}, {"Axles", "3", std::nullopt}, {"Load", "12", "t"}, {"Axles", "4", std::nullopt}};
  struct Case {
    const char* name;
    std::optional<std::string> edited;
    VehicleSpec submitted;
    const char* keys;
  };
  const std::vector<Case> cases = {
      {"an edit that keeps its name moves to the end", "Drum", {"Drum", "10", "m³"}, "Axles=3,Load=12,Axles=4,Drum=10"},
      {"an edit onto another entry's name drops that one", "Drum", {"Load", "14", "t"}, "Axles=3,Axles=4,Load=14"},
      {"an add of a name held replaces it", std::nullopt, {"Load", "15", "t"}, "Drum=9,Axles=3,Axles=4,Load=15"},
      {"names differing by case are others",
       std::nullopt,
       {"drum", "1", std::nullopt},
       "Drum=9,Axles=3,Load=12,Axles=4,drum=1"},
      {"an add of a new name goes last",
       std::nullopt,
       {"Pump", "yes", std::nullopt},
       "Drum=9,Axles=3,Load=12,Axles=4,Pump=yes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(keysOf(app::specsWith(start, c.edited, c.submitted)), c.keys);
  }
  EXPECT_EQ(keysOf(app::specsWithout(start, "Axles")), "Drum=9,Load=12");
  EXPECT_EQ(keysOf(app::specsWithout(start, "axles")), "Drum=9,Axles=3,Load=12,Axles=4");
}
