// The fleet availability's readers and the card's texts and rows, without a window; and the
// value types of the fleet list's filters.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/fleet/fleet_availability.h"
#include "data/fleet/fleet_filters.h"
#include "data/fleet/fleet_availability_texts.h"

using app::FleetAvailability;
using app::FleetVehicle;
using fw::Json;

namespace {

// The tests build expected instants through this, so nothing here depends on the machine's own
// time zone.
Glib::DateTime utc(int year, int month, int day, int hour, int minute, double seconds = 0) {
  return Glib::DateTime::create_utc(year, month, day, hour, minute, seconds);
}

// The smallest entry that sets both kind and state; position, place and trips are left out, so
// tests using it look only at order, counting and hiding.
Json vehicleJson(const std::string& id, const std::string& kind, const std::string& state) {
  return Json{{"id", id}, {"name", "T " + id}, {"kind", kind}, {"state", state}};
}

}  // namespace

TEST(FleetAvailabilityReaders, CountsAndVehiclesAreReadLeniently) {
  // Each member breaks one rule of reading: a fraction, a number written as text, a negative, a
  // string where an object belongs, and list entries of the wrong type. None of them may make the
  // reader throw or lose the good entries beside it.
  const auto a = FleetAvailability::fromJson(Json::parse(R"({
    "summary": {"mixers": {"available": 2.9, "busy": "4", "at_site": -1.5}, "pumps": "x"},
    "vehicles": [7, "x", null, {"id": 12}, {"id": "m2", "kind": "pump", "state": "busy",
      "fixAt": "2026-06-01T10:00:00Z", "place": {"name": "Dépôt"},
      "trip": {"requestNumber": "R-9", "customer": "Cosider"},
      "nextTrip": {"at": "not a time", "requestNumber": "R-10"}}]})"));
  // Fractions are cut towards zero, so 2.9 gives 2 and -1.5 gives -1, where rounding down would
  // give -2. The text "4" is not converted: its key stays, with 0.
  EXPECT_EQ(a.mixers, (std::map<std::string, int>{{"available", 2}, {"busy", 0}, {"at_site", -1}}));
  EXPECT_TRUE(a.pumps.empty());
  // Five entries go in, and 7, "x" and null drop out. The assertion stops the test here because
  // the lines below index both remaining vehicles.
  ASSERT_EQ(a.vehicles.size(), 2u) << "entries that are not objects are skipped";
  const FleetVehicle& bare = a.vehicles[0];
  // A numeric id is turned into text, while the absent kind and state take the defaults "mixer"
  // and "no_gps". The optional members stay unset instead of becoming empty strings.
  EXPECT_EQ(bare.id, "12");
  EXPECT_EQ(bare.name, "");
  EXPECT_EQ(bare.kind, "mixer");
  EXPECT_EQ(bare.state, "no_gps");
  EXPECT_FALSE(bare.fixAt || bare.placeName || bare.tripText || bare.nextTripAt || bare.nextSite);
  const FleetVehicle& full = a.vehicles[1];
  EXPECT_EQ(full.kind, "pump");
  ASSERT_TRUE(full.fixAt);
  // Comparing Unix seconds compares the instants themselves, whatever zone the parsed time
  // carries.
  EXPECT_EQ(full.fixAt->to_unix(), utc(2026, 6, 1, 10, 0).to_unix());
  EXPECT_EQ(full.placeName, "Dépôt");
  EXPECT_EQ(full.tripText, "R-9 · Cosider") << "without a site the customer follows the separator";
  EXPECT_FALSE(full.nextTripAt) << "an unreadable time is none";
  EXPECT_EQ(full.nextSite, "R-10") << "without a site the request number";
}

TEST(FleetAvailabilityReaders, MissingOrWrongShapes) {
  // A null document, an array, wrongly typed members and an empty object must all end in the same
  // empty value.
  for (const char* body : {"null", "[]", R"({"summary": 3, "vehicles": {}})", "{}"}) {
    SCOPED_TRACE(body);
    const auto a = FleetAvailability::fromJson(Json::parse(body));
    EXPECT_TRUE(a.mixers.empty() && a.pumps.empty() && a.vehicles.empty());
  }
  // Here each member is present with the wrong type, which has to read the same as an absent one.
  const auto v = FleetVehicle::fromJson(Json::parse(R"({"place": "Dépôt", "trip": "R-1", "nextTrip": 4})"));
  EXPECT_FALSE(v.placeName || v.tripText || v.nextSite) << "members that are not objects give none";
  const auto t = FleetVehicle::fromJson(Json::parse(R"({"trip": {}})"));
  // The separator is written whenever the trip is an object, so two empty halves still leave " ·
  // ". Only a missing or wrongly typed trip leaves the text unset.
  EXPECT_EQ(t.tripText, " · ") << "a trip object with neither number nor place";
}

// Below an hour the minutes are cut, but hours and days are rounded: 89 minutes is 1.48 h and
// gives 1 h, 90 minutes is 1.5 h and gives 2 h. At 47.5 h the rounded hours reach 48 and the text
// changes to 2 d; 84 h is 3.5 days and gives 4 d.
TEST(FleetAvailabilityTexts, AgeOfAFix) {
  const Glib::DateTime now = utc(2026, 6, 1, 12, 0);
  struct Case {
    double minutesAgo;
    std::string expected;
  };
  const Case cases[] = {
      {0.5, "\u20660 min ago\u2069"}, {59.9, "\u206659 min ago\u2069"},    {90, "\u20662 h ago\u2069"},
      {89, "\u20661 h ago\u2069"},    {47.4 * 60, "\u206647 h ago\u2069"}, {47.5 * 60, "\u20662 d ago\u2069"},
      {-30, "\u20660 min ago\u2069"}, {84 * 60, "\u20664 d ago\u2069"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minutesAgo);
    // A negative age puts the fix after now, as a device clock running ahead would; the -30 case
    // expects 0 minutes, not a negative age.
    const Glib::DateTime fix = now.add_seconds(-c.minutesAgo * 60);
    EXPECT_EQ(app::availabilityAgo(fix, now, "en"), c.expected);
  }
  EXPECT_EQ(app::availabilityAgo(std::nullopt, now, "en"), "");
}

TEST(FleetAvailabilityTexts, NextTripTimeIsOnTheOrganisationsClock) {
  // Algiers stays at UTC+1 all year, so both dates give 07:30, while Paris is at UTC+2 in July and
  // gives 08:30. A fixed offset for every zone would fail one of these.
  const auto winter = utc(2026, 1, 10, 6, 30);
  const auto summer = utc(2026, 7, 10, 6, 30);
  EXPECT_EQ(app::availabilityTime(winter, "Africa/Algiers"), "07:30");
  EXPECT_EQ(app::availabilityTime(summer, "Africa/Algiers"), "07:30");
  EXPECT_EQ(app::availabilityTime(summer, "Europe/Paris"), "08:30");
  EXPECT_EQ(app::availabilityTime(utc(2026, 7, 10, 7, 5), "UTC"), "07:05");
  EXPECT_EQ(app::availabilityTime(std::nullopt, "Africa/Algiers"), "");
}

TEST(FleetAvailabilityTexts, WhereLineAndNextTrip) {
  const Glib::DateTime now = utc(2026, 6, 1, 12, 0);
  auto vehicle = [&](const char* json) { return FleetVehicle::fromJson(Json::parse(json)); };
  struct Case {
    const char* json;
    std::string detail;
  };
  // A trip takes the place of the site name, as in the busy case, and a state without a place
  // falls back to its label. The next trip goes on a second line, but with no first line there is
  // no leading line break. Times move to Algiers: 06:30 UTC reads 07:30.
  const Case cases[] = {
      {R"({"state": "at_site", "place": {"name": "Chantier A"}, "fixAt": "2026-06-01T11:01:00Z"})",
       "Chantier A · \u206659 min ago\u2069"},
      {R"({"state": "busy", "place": {"name": "Chantier A"}, "trip": {"requestNumber": "R-7", "site": "Bab Ezzouar"}})",
       "R-7 · Bab Ezzouar"},
      {R"({"state": "on_road", "fixAt": "2026-06-01T10:30:00Z"})", "On the road · \u20662 h ago\u2069"},
      {R"({"state": "available"})", ""},
      {R"({"state": "available", "nextTrip": {"at": "2026-06-01T06:30:00Z", "site": "Hydra"}})",
       "next \u206607:30\u2069 → Hydra"},
      {R"({"state": "on_road", "fixAt": "2026-06-01T11:58:00Z", "nextTrip": {"at": "2026-06-01T13:00:00Z", "site": "Kouba"}})",
       "On the road · \u20662 min ago\u2069\nnext \u206614:00\u2069 → Kouba"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(app::availabilityDetail(vehicle(c.json), now, "Africa/Algiers", "en"), c.detail);
  }
}

TEST(FleetAvailabilityTexts, RowsToggleAndPumps) {
  Json vehicles = Json::array();
  for (int i = 0; i < 10; ++i) vehicles.push_back(vehicleJson("m" + std::to_string(i), "mixer", "available"));
  // The second insertion counts positions after the first one, so the list begins m0, m1, g1, m2,
  // m3, g2. Vehicles without a position thus sit among the first six, where the collapsed card
  // must pass over them.
  vehicles.insert(vehicles.begin() + 2, vehicleJson("g1", "mixer", "no_gps"));
  vehicles.insert(vehicles.begin() + 5, vehicleJson("g2", "mixer", "no_gps"));
  for (int i = 0; i < 3; ++i) vehicles.push_back(vehicleJson("p" + std::to_string(i), "pump", "busy"));
  // The summary says one pump is available while all three listed pumps are busy, so the pumps
  // line can only come from the summary: 1 + 2 = 3.
  const auto fleet = FleetAvailability::fromJson(
      Json{{"summary", {{"pumps", {{"available", 1}, {"busy", 2}}}}}, {"vehicles", vehicles}});

  auto ids = [](const app::AvailabilityRows& rows) {
    std::vector<std::string> out;
    for (const FleetVehicle* v : rows.rows) out.push_back(v->id);
    return out;
  };
  const auto collapsed = app::availabilityRows(fleet, 6, false, "en");
  EXPECT_EQ(ids(collapsed), (std::vector<std::string>{"m0", "m1", "m2", "m3", "m4", "m5"}));
  // The count covers everything not shown, including the vehicles passed over: 10 + 2 + 3 = 15
  // vehicles, less 6 rows, leaves 9.
  EXPECT_EQ(collapsed.toggle, "Show all (9 more)");
  const auto expanded = app::availabilityRows(fleet, 6, true, "en");
  EXPECT_EQ(expanded.rows.size(), 15u) << "every vehicle, of every kind and state";
  // Expanding keeps the order received, so g1 is back at its own index.
  EXPECT_EQ(expanded.rows[2]->id, "g1");
  EXPECT_EQ(expanded.toggle, "Show less");
  EXPECT_EQ(app::availabilityPumpsLine(fleet, "en"), "Pumps: 1 available of 3");

  Json four = Json::array();
  for (int i = 0; i < 4; ++i) four.push_back(vehicleJson("m" + std::to_string(i), "mixer", "busy"));
  // Four vehicles fit under the limit of 6, and the absent summary leaves the pump counts empty.
  const auto small = FleetAvailability::fromJson(Json{{"vehicles", four}});
  const auto rows = app::availabilityRows(small, 6, false, "en");
  EXPECT_EQ(rows.rows.size(), 4u);
  EXPECT_EQ(rows.toggle, "") << "every vehicle shown: no button";
  EXPECT_EQ(app::availabilityPumpsLine(small, "en"), "") << "no pumps, no line";
}

TEST(FleetAvailabilityTexts, StateColours) {
  EXPECT_EQ(app::availabilityColour("available").hex(), "#16A34A");
  EXPECT_EQ(app::availabilityColour("blocked").hex(), "#DC2626");
  EXPECT_EQ(app::availabilityColour("at_garage").hex(), "#9333EA");
  EXPECT_EQ(app::availabilityColour("parked").hex(), "#64748B") << "a state the card does not know is slate";
  EXPECT_EQ(app::availabilityLabelKey("on_road"), "fa_on_road");
}

TEST(FleetFilterValues, EqualityHashAndTextForms) {
  app::FleetFilters a;
  a.kind = app::FleetKind::pump;
  a.gps = app::FleetGps::offline;
  a.noDriver = true;
  app::FleetFilters b = a;
  EXPECT_EQ(a, b);
  // Equal values must hash alike to work as keys. The reverse is not checked once the sort
  // differs, since unequal values may share a hash.
  EXPECT_EQ(std::hash<app::FleetFilters>()(a), std::hash<app::FleetFilters>()(b));
  b.sort = app::FleetSort::attention;
  EXPECT_NE(a, b) << "the sort alone makes them differ";
  EXPECT_EQ(app::fleetText(app::FleetSort::name), "FleetSort.name");
  EXPECT_EQ(app::fleetText(app::FleetSort::attention), "FleetSort.attention");
  EXPECT_EQ(app::fleetText(app::FleetKind::tanker), "FleetKind.tanker");
  EXPECT_EQ(app::fleetText(app::FleetGps::unknown), "FleetGps.unknown");
  EXPECT_EQ(app::fleetText(app::FleetPapersFilter::ok), "FleetPapersFilter.ok");
}
