/*
 * Checks how JSON answers about vehicle positions, alerts, trips and position history become plain
 * values when members are missing, go by another name or have the wrong type. Most tests are
 * tables: a case holds JSON text and the expected result, the text is parsed and handed to the
 * reader under test, and the values are compared. Unusable input is expected to give a default or
 * an empty optional, not an error. The cases share no state, and the trace in the loops puts the
 * JSON of a failing case into the message.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "data/tracking/alerts_page.h"
#include "data/alerts/fleet_alert.h"
#include "data/tracking/history_position.h"
#include "data/tracking/trip_summary.h"
#include "data/tracking/vehicle_location.h"

using fw::Json;

namespace {
Json parse(const std::string& text) { return Json::parse(text); }

// The argument is pasted in as raw JSON text, so it must be valid JSON by itself, with quotes
// around a string.
app::VehicleLocation withTelemetry(const std::string& telemetry) {
  return app::VehicleLocation::fromJson(parse(R"({"telemetry": )" + telemetry + "}"));
}
}  // namespace

TEST(VehicleLocation, PositionMembersTable) {
  struct Case {
    const char* object;
    double lat, lng, speed;
    std::string fixTime;
    bool stale, valid;
  };
  // A position member may come under several names, such as latitude or lat, and longitude, lng or
  // lon. A null under the first name falls through to the next, so the null latitude gives way to
  // lat 5. Numeric text is converted, while "north" and true read as 0. A timestamp given as a
  // number becomes text. The flags are strict: stale accepts true and "TRUE" but not 1 or "yes",
  // and valid turns false only for a JSON false, not for "false" or 0.
  const std::vector<Case> cases = {
      {R"({})", 0, 0, 0, "", false, true},
      {R"({"latitude": 36.75, "longitude": 3.05, "speedKmh": 42.5, "fixTime": "2026-01-01T10:00:00Z"})", 36.75, 3.05,
       42.5, "2026-01-01T10:00:00Z", false, true},
      {R"({"lat": "36.5", "lng": "-3.25", "speed": "12"})", 36.5, -3.25, 12, "", false, true},
      {R"({"lat": 1, "lon": 2, "speedKph": 3, "timestamp": 1700000000})", 1, 2, 3, "1700000000", false, true},
      {R"({"latitude": null, "lat": 5, "updatedAt": "u"})", 5, 0, 0, "u", false, true},
      {R"({"lat": "north", "lng": true})", 0, 0, 0, "", false, true},
      {R"({"stale": "TRUE", "valid": "false"})", 0, 0, 0, "", true, true},
      {R"({"stale": 1, "valid": false})", 0, 0, 0, "", false, false},
      {R"({"stale": true, "valid": null})", 0, 0, 0, "", true, true},
      {R"({"stale": "yes", "valid": 0})", 0, 0, 0, "", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    const auto l = app::VehicleLocation::fromJson(parse(c.object));
    EXPECT_EQ(l.latitude, c.lat);
    EXPECT_EQ(l.longitude, c.lng);
    EXPECT_EQ(l.speedKmh, c.speed);
    EXPECT_EQ(l.fixTime, c.fixTime);
    EXPECT_EQ(l.stale, c.stale);
    EXPECT_EQ(l.valid, c.valid);
    // The pair 0, 0 stands for no position. One coordinate other than zero is enough, as in the
    // case with lat 5 and no longitude.
    EXPECT_EQ(l.hasPosition(), c.lat != 0 || c.lng != 0);
  }
}

TEST(VehicleLocation, TruthValuesOfTheTelemetry) {
  struct Case {
    const char* value;
    std::optional<bool> read;
  };
  // Accepted are the JSON booleans, the numbers 1 and 0, and the texts "1", "0", "true" and
  // "false" in lower case. Anything else is unknown, not false. These rules differ from those of
  // the stale flag, which takes "TRUE" and ignores 1.
  const std::vector<Case> cases = {
      {"true", true},    {"false", false},     {"1", true},        {"0", false},       {"1.0", true},
      {R"("1")", true},  {R"("0")", false},    {R"("true")", true}, {R"("false")", false},
      {R"("TRUE")", std::nullopt}, {R"("yes")", std::nullopt}, {"2", std::nullopt}, {"null", std::nullopt},
      {"[]", std::nullopt},
  };
  // Every key is run against every value, so all these members must follow the same reading rules.
  const std::vector<std::string> keys = {"ignition", "charging", "positioned", "south", "west", "outOfService",
                                         "encrypted", "loaded", "oilCircuitCut", "powerCircuitCut", "doorLocked"};
  for (const auto& c : cases) {
    for (const auto& key : keys) {
      SCOPED_TRACE(key + " = " + c.value);
      const auto l = withTelemetry(R"({")" + key + R"(": )" + c.value + "}");
      // A key added to the list needs its own branch here, because whatever matches none of them
      // is compared with doorLocked.
      const std::optional<bool> read = key == "ignition"     ? l.ignition
                                       : key == "charging"   ? l.charging
                                       : key == "positioned" ? l.positioned
                                       : key == "south"      ? l.south
                                       : key == "west"       ? l.west
                                       : key == "outOfService" ? l.outOfService
                                       : key == "encrypted"  ? l.encrypted
                                       : key == "loaded"     ? l.loaded
                                       : key == "oilCircuitCut" ? l.oilCircuitCut
                                       : key == "powerCircuitCut" ? l.powerCircuitCut
                                                                  : l.doorLocked;
      EXPECT_EQ(read, c.read);
    }
    SCOPED_TRACE(std::string("tzShifted = ") + c.value);
    // This member is a plain bool and cannot express unknown, so a value that cannot be read is
    // expected as false.
    EXPECT_EQ(withTelemetry(std::string(R"({"tzShifted": )") + c.value + "}").tzShifted, c.read.value_or(false));
  }
}

TEST(VehicleLocation, NumbersOfTheTelemetry) {
  struct Case {
    const char* telemetry;
    // The optional keeps a missing or unreadable reading apart from a real 0.
    std::optional<double> battery;
    std::optional<std::int64_t> satellites, alarm, status;
    std::optional<double> distance;
  };
  // Whole numbers are rounded with halves going away from zero: 7.5 satellites become 8, a status
  // of 2.5 becomes 3 and -2.5 becomes -3, while 6.49 gives 6. Numeric text is read as well, and
  // "6.5" satellites become 7. The alarm is stricter with text: "12" is read, but "1.5" gives
  // nothing.
  const std::vector<Case> cases = {
      {R"({})", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {R"({"batteryLevel": 87.5, "satellites": 7.5, "alarm": 4, "status": 2.5, "totalDistanceM": 1200})", 87.5, 8, 4,
       3, 1200.0},
      {R"({"batteryLevel": "60", "satellites": "6", "alarm": "12", "status": -2.5, "totalDistanceM": "12.5"})", 60.0, 6,
       12, -3, 12.5},
      {R"({"batteryLevel": "full", "satellites": 6.49, "alarm": "1.5", "status": "x", "totalDistanceM": null})",
       std::nullopt, 6, std::nullopt, std::nullopt, std::nullopt},
      {R"({"batteryLevel": null, "satellites": "6.5", "alarm": true})", std::nullopt, 7, std::nullopt, std::nullopt,
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.telemetry);
    const auto l = withTelemetry(c.telemetry);
    EXPECT_EQ(l.batteryLevel, c.battery);
    EXPECT_EQ(l.satellites, c.satellites);
    EXPECT_EQ(l.alarm, c.alarm);
    EXPECT_EQ(l.status, c.status);
    EXPECT_EQ(l.totalDistanceM, c.distance);
  }
}

TEST(VehicleLocation, ListsOfTheTelemetry) {
  const auto l = withTelemetry(R"({
    "doorsOpen": [1, "2", "front", 3.6, null, true, -1.5],
    "alarmBits": "1,2", "statusBits": [7],
    "alarms": ["sos", 3, "overspeed", null],
    "extras": [{"id": 18, "hex": "0A1B"}, {"id": "18", "hex": "FF"}, {"id": 2.5, "hex": "01"},
               {"id": 3, "hex": 5}, "x", {"id": 255, "hex": ""}]
  })");
  // Elements that are no number are skipped one by one without losing the rest: "front", null and
  // true drop out, "2" is converted, and 3.6 and -1.5 are rounded to 4 and -2.
  EXPECT_EQ(l.doorsOpen, (std::vector<std::int64_t>{1, 2, 4, -2}));
  // The text "1,2" is not split into numbers; a member that is no array gives an empty list.
  EXPECT_TRUE(l.alarmBits.empty());
  EXPECT_EQ(l.statusBits, (std::vector<std::int64_t>{7}));
  // Only strings are kept here, so the number 3 is dropped and not turned into text.
  EXPECT_EQ(l.alarms, (std::vector<std::string>{"sos", "overspeed"}));
  // Three of the six entries remain. An id given as text, a hex that is no string and an element
  // that is no object are dropped, whereas the id 2.5 is rounded to 3 and an empty hex is allowed.
  // The fatal check protects the indexing below.
  ASSERT_EQ(l.extras.size(), 3u);
  EXPECT_EQ(l.extras[0], (app::TelemetryExtra{18, "0A1B"}));
  EXPECT_EQ(l.extras[1], (app::TelemetryExtra{3, "01"}));
  EXPECT_EQ(l.extras[2], (app::TelemetryExtra{255, ""}));
  // The label is the id in upper-case hexadecimal with at least two digits: 18 gives 0x12 and 3
  // gives 0x03. Larger ids are not cut, so 4096 gives 0x1000.
  EXPECT_EQ(l.extras[0].label(), "0x12");
  EXPECT_EQ(l.extras[1].label(), "0x03");
  EXPECT_EQ(l.extras[2].label(), "0xFF");
  EXPECT_EQ((app::TelemetryExtra{4096, ""}).label(), "0x1000");
}

TEST(VehicleLocation, TelemetryThatIsNoObjectIsEmpty) {
  // The last object has ignition beside the telemetry instead of inside it, where it must not be
  // picked up.
  for (const char* object : {R"({"telemetry": [1]})", R"({"telemetry": "on"})", R"({"ignition": true})"}) {
    SCOPED_TRACE(object);
    const auto l = app::VehicleLocation::fromJson(parse(object));
    // Comparing with a default object covers all members that take part in equality at once, so a
    // stray value in one of them would show.
    EXPECT_EQ(l, app::VehicleLocation());
  }
}

TEST(FleetAlert, MembersAndUnread) {
  struct Case {
    const char* object;
    std::string id, vehicleId, kind, createdAt;
    bool unread;
  };
  // A numeric id becomes text. The kind falls back to "type" when it is missing or null, and the
  // time may also come as timestamp or created_at. A payload that is an array is replaced by an
  // empty object.
  const std::vector<Case> cases = {
      {R"({})", "", "", "", "", true},
      {R"({"id": 5, "vehicleId": "v1", "kind": "overspeed", "createdAt": "c", "payload": {"readAt": "r"}})", "5",
       "v1", "overspeed", "c", false},
      {R"({"id": "a", "type": "sos", "timestamp": 17, "payload": {"readAt": ""}})", "a", "", "sos", "17", true},
      {R"({"kind": null, "type": "geofence", "created_at": "x", "payload": [1]})", "", "", "geofence", "x", true},
      {R"({"payload": {"readAt": null}})", "", "", "", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    const auto a = app::FleetAlert::fromJson(parse(c.object));
    EXPECT_EQ(a.id, c.id);
    EXPECT_EQ(a.vehicleId, c.vehicleId);
    EXPECT_EQ(a.kind, c.kind);
    EXPECT_EQ(a.createdAt, c.createdAt);
    EXPECT_TRUE(a.payload.is_object());
    // Only a non-empty readAt marks an alert as read. Empty text, null and a missing payload all
    // leave it unread.
    EXPECT_EQ(a.unread(), c.unread);
  }
}

TEST(AlertsPage, CursorAndListShapes) {
  struct Case {
    const char* body;
    std::vector<std::string> ids;
    std::optional<std::string> cursor;
    bool hasMore;
  };
  // The list may be under alerts, data or items, or be the body itself, and a null under alerts
  // does not stop the search. Elements that are no objects are skipped, so the 3 between a1 and a2
  // leaves two ids. A cursor counts only as non-empty text: "" and 5 both mean that there is no
  // further page.
  const std::vector<Case> cases = {
      {R"({"alerts": [{"id": "a1"}, 3, {"id": "a2"}], "nextCursor": "c2"})", {"a1", "a2"}, "c2", true},
      {R"({"alerts": [{"id": "a1"}]})", {"a1"}, std::nullopt, false},
      {R"({"alerts": [{"id": "a1"}], "nextCursor": ""})", {"a1"}, std::nullopt, false},
      {R"({"alerts": [], "nextCursor": 5})", {}, std::nullopt, false},
      {R"({"data": [{"id": "d"}], "nextCursor": "c"})", {"d"}, "c", true},
      {R"({"alerts": null, "items": [{"id": "i"}]})", {"i"}, std::nullopt, false},
      {R"([{"id": "b"}])", {"b"}, std::nullopt, false},
      {R"("alerts")", {}, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const auto page = app::parseAlertsPage(parse(c.body));
    std::vector<std::string> ids;
    for (const auto& a : page.alerts) ids.push_back(a.id);
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(page.nextCursor, c.cursor);
    EXPECT_EQ(page.hasMore(), c.hasMore);
  }
  EXPECT_FALSE(app::AlertsPage().hasMore());
}

TEST(TripSummary, MembersTable) {
  struct Case {
    const char* object;
    app::TripSummary summary;
  };
  // Counts are cut towards zero, not rounded as the satellites are: 2.9 gives 2 and -2.9 gives -2.
  // Null passes on to the other name, so a null count with a tripCount of 4 gives 4. Unreadable
  // numbers become 0, while a number under "from" is kept as text.
  const std::vector<Case> cases = {
      {R"({})", {0, 0, 0, "", ""}},
      {R"({"tripCount": "3", "distance": 12.5})", {3, 12.5, 0, "", ""}},
      {R"({"count": 2.9, "distanceKm": "7.25", "durationMin": 30, "from": "f", "to": "t"})", {2, 7.25, 30, "f", "t"}},
      {R"({"count": -2.9, "duration": "12.5"})", {-2, 0, 12.5, "", ""}},
      {R"({"count": null, "tripCount": 4, "distanceKm": null, "distance": "1"})", {4, 1, 0, "", ""}},
      {R"({"count": "many", "distanceKm": "far", "from": 5})", {0, 0, 0, "5", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    EXPECT_EQ(app::TripSummary::fromJson(parse(c.object)), c.summary);
  }
}

TEST(HistoryPosition, MembersAndListShapes) {
  struct Case {
    const char* object;
    app::HistoryPosition position;
  };
  // The address is kept only when it is non-empty text. Empty text and the number 12 both give no
  // address, although a numeric timestamp in the same table is turned into text.
  const std::vector<Case> cases = {
      {R"({})", {0, 0, 0, "", std::nullopt}},
      {R"({"latitude": 36.7, "longitude": 3.1, "speedKmh": 40, "fixTime": "t", "address": "Rue 1"})",
       {36.7, 3.1, 40, "t", "Rue 1"}},
      {R"({"lat": "36.7", "lon": "3.1", "speed": "x", "timestamp": 5, "address": ""})", {36.7, 3.1, 0, "5", std::nullopt}},
      {R"({"lat": 1, "lng": 2, "address": 12})", {1, 2, 0, "", std::nullopt}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    EXPECT_EQ(app::HistoryPosition::fromJson(parse(c.object)), c.position);
  }
  // The element that is no object is skipped, which leaves two of the three.
  EXPECT_EQ(app::parseHistory(parse(R"({"positions": [{"lat": 1}, "x", {"lat": 2}]})")).size(), 2u);
  // A "positions" member of the wrong type ends the search: the usable list under "data" is not
  // tried, and the result is empty.
  EXPECT_EQ(app::parseHistory(parse(R"({"positions": {"lat": 1}, "data": [{"lat": 2}]})")).size(), 0u);
  EXPECT_EQ(app::parseHistory(parse(R"({"items": [{"lat": 2}]})")).size(), 1u);
  // A bare array is accepted as the list itself, just as for the alerts.
  EXPECT_EQ(app::parseHistory(parse(R"([{"lat": 2}])")).size(), 1u);
}
