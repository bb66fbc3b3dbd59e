// The production day and month calendar as the readers convert them: defaults, the
// lenient rules, and the strict members that fail the whole day.
#include <gtest/gtest.h>
#include <json/format_error.h>

#include <nlohmann/json.hpp>

#include "data/concrete/domain/iso_instant.h"
#include "data/production/production_data.h"

namespace {

using fw::Json;

// Feeds JSON texts through the readers of a production day, a trip and the month calendar, and
// compares the resulting structs member by member. Both helpers parse the text first, so a reader
// is handed an already valid JSON value and the checks concern its conversion alone. Most members
// are read leniently: a value of the wrong kind becomes the default or none, and a list entry that
// is not an object is skipped. A few nested objects are strict, and one of the wrong kind there
// makes the whole day throw fw::FormatError. The tests share no state and can run in any order.
app::ProductionDay dayOf(const std::string& text) { return app::ProductionDay::fromJson(Json::parse(text)); }

app::BoardTrip tripOf(const std::string& text) { return app::BoardTrip::fromJson(Json::parse(text)); }

}  // namespace

// An object without members, a JSON null and an empty JSON string must all give the same day. The
// last text is a pair of quotes, which is valid JSON, whereas a text of no characters would
// already fail in the parser.
TEST(ProductionDay, AnEmptyAnswerIsADayOfDefaults) {
  for (const char* text : {"{}", "null", "\"\""}) {
    SCOPED_TRACE(text);
    const app::ProductionDay day = dayOf(text);
    EXPECT_EQ(day.timezone, "Africa/Algiers");
    EXPECT_EQ(day.totals, app::DayTotals{});
    EXPECT_EQ(day.trucks, app::TruckCounts{});
    EXPECT_EQ(day.averages, app::Durations{});
    // any() must be false when none of the durations is present, so a caller can tell a day
    // without averages from one whose averages are zero.
    EXPECT_FALSE(day.averages.any());
    EXPECT_TRUE(day.orders.empty());
    EXPECT_TRUE(day.trips.empty());
    EXPECT_TRUE(day.materials.empty());
    EXPECT_TRUE(day.heldMixes.empty());
    EXPECT_TRUE(day.calibrationWarnings.empty());
  }
}

// Mixes well-formed members with wrongly typed ones in a single day, so the checks also show that
// a bad member costs only itself and leaves its neighbours intact.
TEST(ProductionDay, AFullAnswerKeepsWhatTheBoardShows) {
  const app::ProductionDay day = dayOf(R"({
    "date": "2025-03-04", "organization": {"timezone": "Europe/Paris"},
    "totals": {"volumeM3": 120.5, "sites": 4, "trips": 12.9, "tripsDelivered": "3", "deliveredM3": 40, "cementNeedT": 42.25},
    "trucks": {"atPlant": 2, "onRoad": 3, "onSite": 1, "waiting": 9},
    "averages": {"atPlantMin": 20, "travelMin": 35.8, "cycleMin": "90"},
    "materials": [{"id": 5, "name": "CEM II", "unit": "t", "capacity": 80, "level": 12.5, "needToday": 30,
                   "shortBy": 17.5, "lowThreshold": 15}, {"id": "m2", "lowThreshold": "15"}],
    "quality": {"heldMixes": [{"id": "h1", "code": "B25", "name": "Béton 25", "reason": ""}, 3],
                "calibrationWarnings": [{"id": "s1", "name": "Scale A", "nextCalibrationDue": "2025-03-01T10:00:00+01:00"},
                                        {"id": "s2", "state": "out_of_calibration", "kind": "scale"}, "x"]}})");
  EXPECT_EQ(day.timezone, "Europe/Paris");
  // The trip count 12.9 is cut to 12 rather than rounded to 13, and the text "3" for the delivered
  // trips counts as 0 instead of being parsed.
  EXPECT_EQ(day.totals, (app::DayTotals{120.5, 4, 12, 0, 40, 42.25}));
  // The "waiting" number in the answer has no place among the three counts, and its presence does
  // no harm.
  EXPECT_EQ(day.trucks, (app::TruckCounts{2, 3, 1}));
  // A duration differs from a total here: the text "90" gives no value instead of 0, just as the
  // absent on-site time does. 35.8 minutes become 35.
  EXPECT_EQ(day.averages, (app::Durations{20, 35, std::nullopt, std::nullopt}));
  ASSERT_EQ(day.materials.size(), 2u);
  // A numeric id is turned into text, 5 into "5", so ids can be compared as strings whichever way
  // they arrive.
  EXPECT_EQ(day.materials[0], (app::BoardMaterial{"5", "CEM II", "t", 80, 12.5, 30, 17.5, 15.0}));
  // The missing numbers of the second material fall to 0, but its low threshold stays none,
  // because 0 would be a real threshold. The text "15" is not converted either.
  EXPECT_EQ(day.materials[1], (app::BoardMaterial{"m2", "", "", 0, 0, 0, 0, std::nullopt}));
  // The bare 3 in the list is skipped, which leaves one held mix. The size is asserted because the
  // next line indexes the list.
  ASSERT_EQ(day.heldMixes.size(), 1u);
  EXPECT_EQ(day.heldMixes[0], (app::HeldMix{"h1", "B25", "Béton 25", std::nullopt}));
  ASSERT_EQ(day.calibrationWarnings.size(), 2u);
  // The first warning names no state and gets "overdue"; the second keeps the state it was sent
  // with.
  EXPECT_EQ(day.calibrationWarnings[0].state, "overdue");
  ASSERT_TRUE(day.calibrationWarnings[0].nextCalibrationDue);
  // The offset is applied on reading: 10:00 at +01:00 is 09:00 in UTC.
  EXPECT_EQ(app::isoUtcInstant(*day.calibrationWarnings[0].nextCalibrationDue), "2025-03-01T09:00:00.000Z");
  EXPECT_EQ(day.calibrationWarnings[1].state, "out_of_calibration");
  EXPECT_EQ(day.calibrationWarnings[1].name, "");
  EXPECT_FALSE(day.calibrationWarnings[1].nextCalibrationDue);
}

TEST(ProductionDay, TheLenientRulesOfOrdersAndTrips) {
  const app::ProductionDay day =
      dayOf(R"({"orders": [1, {"id": "a"}, {"id": 7, "requestNumber": "R-7", "customer": "ACME",
      "status": "pending", "mix": {"id": "m1", "code": "B30"}, "site": "", "requestedVolumeM3": 20, "plannedM3": "4",
      "deliveredM3": 8, "trips": 3.7, "isOpen": 1, "firstAt": "2025-03-04T07:30:00+01:00", "customerId": "c"},
      {"id": "b", "isOpen": true, "mix": {"code": "B25"}, "site": "Chantier", "firstAt": "soon"}]})");
  // Four entries go in and three come out, since the leading 1 is no object. The remaining orders
  // keep their sequence, so the indexes below follow the text.
  ASSERT_EQ(day.orders.size(), 3u);
  const app::BoardOrder& bare = day.orders[0];
  EXPECT_EQ(bare.id, "a");
  EXPECT_EQ(bare.requestNumber, "");
  EXPECT_EQ(bare.status, "scheduled");
  EXPECT_EQ(bare.requestedVolumeM3, 0);
  EXPECT_EQ(bare.plannedM3, 0);
  EXPECT_EQ(bare.deliveredM3, 0);
  EXPECT_FALSE(bare.mixId);
  // The default status "scheduled" does not wait for approval, while "pending" on the next order
  // does.
  EXPECT_FALSE(bare.awaitsApproval());
  const app::BoardOrder& full = day.orders[1];
  EXPECT_EQ(full.id, "7");
  EXPECT_EQ(full.mixId, "m1");
  EXPECT_EQ(full.mixCode, "B30");
  EXPECT_FALSE(full.site) << "an empty site is none";
  EXPECT_EQ(full.plannedM3, 0) << "a numeric text is not a real";
  EXPECT_EQ(full.trips, 3);
  EXPECT_FALSE(full.isOpen) << "1 is not true";
  EXPECT_TRUE(full.awaitsApproval());
  ASSERT_TRUE(full.firstAt);
  EXPECT_EQ(app::isoUtcInstant(*full.firstAt), "2025-03-04T06:30:00.000Z");
  EXPECT_TRUE(day.orders[2].isOpen);
  EXPECT_EQ(day.orders[2].site, "Chantier");
  // This mix has a code but no id, and the missing id is none rather than an empty text.
  EXPECT_FALSE(day.orders[2].mixId);
  EXPECT_FALSE(day.orders[2].firstAt) << "a text that does not parse";
}

// Each case pairs a JSON text with the check of the trip read from it. An ASSERT inside a check
// leaves only that lambda, so the cases after it still run.
TEST(ProductionDay, TripsAsTheTableOfEdgeCases) {
  struct Case {
    const char* name;
    std::string json;
    std::function<void(const app::BoardTrip&)> check;
  };
  const std::vector<Case> cases = {
      {"delivered 0 wins over planned", R"({"id": "t", "deliveredVolumeM3": 0, "plannedVolumeM3": 8})",
       [](const app::BoardTrip& t) { EXPECT_EQ(t.volumeM3, 0); }},
      {"without delivered the planned volume", R"({"id": "t", "plannedVolumeM3": 8})",
       [](const app::BoardTrip& t) { EXPECT_EQ(t.volumeM3, 8); }},
      {"a delivered text falls to the planned volume", R"({"deliveredVolumeM3": "5", "plannedVolumeM3": 8})",
       [](const app::BoardTrip& t) { EXPECT_EQ(t.volumeM3, 8); }},
      {"a trip number text is 0", R"({"tripNumber": "12"})",
       [](const app::BoardTrip& t) { EXPECT_EQ(t.tripNumber, 0); }},
      {"a real trip number truncates", R"({"tripNumber": 3.7})",
       [](const app::BoardTrip& t) { EXPECT_EQ(t.tripNumber, 3); }},
      {"held only for true", R"({"held": "true"})", [](const app::BoardTrip& t) { EXPECT_FALSE(t.held); }},
      {"held true", R"({"held": true})", [](const app::BoardTrip& t) { EXPECT_TRUE(t.held); }},
      {"an empty note number is none", R"({"deliveryNoteNumber": ""})",
       [](const app::BoardTrip& t) { EXPECT_FALSE(t.deliveryNoteNumber); }},
      {"an eta text is no estimate", R"({"eta": "soon"})", [](const app::BoardTrip& t) { EXPECT_FALSE(t.eta); }},
      {"an empty eta object", R"({"eta": {}})",
       [](const app::BoardTrip& t) {
         // An empty object still counts as an estimate, with default state and basis and no times,
         // whereas the text "soon" in the case before gives no estimate at all.
         ASSERT_TRUE(t.eta);
         EXPECT_EQ(t.eta->state, "scheduled");
         EXPECT_EQ(t.eta->basis, "none");
         EXPECT_FALSE(t.eta->etaAt);
         EXPECT_FALSE(t.eta->departsAt);
         EXPECT_FALSE(t.eta->minutes);
       }},
      {"without id or order id both are empty", R"({"status": "loaded", "orderId": null})",
       [](const app::BoardTrip& t) {
         EXPECT_EQ(t.id, "");
         EXPECT_EQ(t.orderId, "");
         EXPECT_TRUE(t.inDrum());
       }},
      {"defaults", R"({})",
       [](const app::BoardTrip& t) {
         EXPECT_EQ(t.status, "planned");
         EXPECT_FALSE(t.inDrum());
         EXPECT_FALSE(t.timeLimit);
         EXPECT_FALSE(t.durations.any());
         EXPECT_FALSE(t.siteName);
       }},
      {"every member", R"({"id": 9, "tripNumber": 2, "orderId": "o1", "status": "in_transit", "plannedVolumeM3": 7.5,
          "customer": "ACME", "mix": {"code": "B30"}, "site": {"name": "Tower"}, "scheduledAt": "2025-03-04T08:00:00Z",
          "deliveryNoteNumber": "BL-1", "vehicle": {"name": "T1", "plate": "123"}, "driver": "Ali",
          "gps": {"latitude": 36, "longitude": 6.6147, "speedKmh": "40", "fixAt": "2025-03-04T08:10:00Z"},
          "eta": {"state": "en_route", "basis": "live", "etaAt": "2025-03-04T08:40:00Z", "minutes": 12.9,
                  "distanceKm": 3}, "durations": {"onSiteMin": 15}, "releaseStatus": "released",
          "timeLimit": {"elapsedMinutes": 30}, "mixId": "m1", "divertedFrom": {"requestNumber": "R-3"}})",
       [](const app::BoardTrip& t) {
         EXPECT_EQ(t.id, "9");
         EXPECT_TRUE(t.inDrum());
         EXPECT_EQ(t.volumeM3, 7.5);
         EXPECT_EQ(t.mixCode, "B30");
         EXPECT_EQ(t.siteName, "Tower");
         EXPECT_EQ(app::isoUtcInstant(*t.scheduledAt), "2025-03-04T08:00:00.000Z");
         EXPECT_EQ(t.vehicleName, "T1");
         EXPECT_EQ(t.vehiclePlate, "123");
         EXPECT_EQ(t.driver, "Ali");
         // The whole number 36 is accepted as a real, unlike the quoted speed checked below.
         EXPECT_EQ(t.latitude, 36);
         EXPECT_EQ(t.longitude, 6.6147);
         EXPECT_FALSE(t.speedKmh) << "a text is no real";
         ASSERT_TRUE(t.fixAt);
         ASSERT_TRUE(t.eta);
         EXPECT_EQ(t.eta->basis, "live");
         EXPECT_EQ(t.eta->minutes, 12);
         EXPECT_EQ(t.durations, (app::Durations{std::nullopt, std::nullopt, 15, std::nullopt}));
         EXPECT_EQ(t.releaseStatus, "released");
         ASSERT_TRUE(t.timeLimit);
         // Only 30 elapsed minutes are sent, with no limit. The 60 remaining therefore rest on a
         // default limit of 90 minutes: 90 - 30 = 60.
         EXPECT_EQ(t.timeLimit->remainingMinutes, 60);
         EXPECT_EQ(t.mixId, "m1");
         EXPECT_EQ(t.divertedFrom, "R-3");
       }},
      {"a vehicle or gps that is not an object counts as absent", R"({"vehicle": "T1", "gps": [36, 6]})",
       [](const app::BoardTrip& t) {
         // Vehicle and GPS are lenient where a trip's mix, site and diversion are strict: a text
         // or a list in their place leaves the members none and the trip is still read.
         EXPECT_FALSE(t.vehicleName);
         EXPECT_FALSE(t.latitude);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.check(tripOf(c.json));
  }
}

TEST(ProductionDay, AStrictMemberOfAnotherKindFailsTheWholeDay) {
  // One text per strict member. A trip's site must be an object, so the text "Tower" fails,
  // although an order's site is itself a text. The failure is not contained in its order or trip:
  // the whole day throws.
  const std::vector<std::string> failing = {
      R"({"quality": []})",
      R"({"organization": []})",
      R"({"organization": "Africa/Algiers"})",
      R"({"orders": [{"id": "a", "mix": []}]})",
      R"({"trips": [{"id": "t", "mix": []}]})",
      R"({"trips": [{"id": "t", "site": []}]})",
      R"({"trips": [{"id": "t", "site": "Tower"}]})",
      R"({"trips": [{"id": "t", "divertedFrom": []}]})",
  };
  for (const std::string& text : failing) {
    SCOPED_TRACE(text);
    EXPECT_THROW(dayOf(text), fw::FormatError);
  }
  // Null passes for each of these strict members and counts as absent, so only a value of another
  // kind is an error.
  const app::ProductionDay nulls = dayOf(
      R"({"quality": null, "organization": null, "orders": [{"mix": null}], "trips": [{"mix": null, "site": null, "divertedFrom": null}]})");
  EXPECT_TRUE(nulls.heldMixes.empty());
  EXPECT_TRUE(nulls.calibrationWarnings.empty());
  EXPECT_EQ(nulls.timezone, "Africa/Algiers");
  ASSERT_EQ(nulls.trips.size(), 1u);
  EXPECT_FALSE(nulls.trips[0].divertedFrom);
}

// The two entries of 4 March are not added up: 12 followed by 7.5 gives 7.5, not 19.5. The text
// "7" counts as 0, the bare 4 is skipped, and a "days" that is not a list gives an empty calendar.
TEST(ProductionCalendar, ALaterEntryOfADateReplacesAnEarlierOne) {
  const auto days = app::calendarFromJson(Json::parse(R"({"days": [
      {"date": "2025-03-04", "volumeM3": 12, "orders": 3}, {"date": "2025-03-05", "volumeM3": "7"}, 4,
      {"date": "2025-03-04", "volumeM3": 7.5}]})"));
  const std::map<std::string, app::CalendarDay> expected = {{"2025-03-04", {7.5}}, {"2025-03-05", {0}}};
  EXPECT_EQ(days, expected);
  EXPECT_TRUE(app::calendarFromJson(Json::parse("null")).empty());
  EXPECT_TRUE(app::calendarFromJson(Json::parse(R"({"days": {}})")).empty());
}
