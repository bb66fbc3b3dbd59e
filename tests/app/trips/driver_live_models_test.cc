// Drivers' phone positions read leniently, the driver's own record, his history points,
// the phone against the truck and the index by vehicle.
#include <gtest/gtest.h>

#include <map/geodesy.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "data/driver_live/driver_history.h"
#include "data/driver_live/driver_live.h"
#include "data/driver_live/driver_self.h"

using app::DriverLive;
using fw::Json;

namespace {

// Starts from a record that reads cleanly and overwrites or adds the given members, so a case
// shows just what it changes: driverWith({{"latitude", 91}}) still has its id and longitude. An
// empty argument changes nothing. It can't take a member away, which is why the cases with a
// missing member build their object by hand.
Json driverWith(Json members) {
  Json d{{"driverId", "d1"}, {"latitude", 36.75}, {"longitude", 3.06}};
  for (auto& [key, value] : members.items()) d[key] = value;
  return d;
}

// Fills in the struct directly and so bypasses the reader's checks. The vehicle id stays unset,
// and a test that needs one assigns it afterwards.
DriverLive liveAt(double latitude, double longitude, bool stale = false) {
  DriverLive d;
  d.driverId = "d1";
  d.latitude = latitude;
  d.longitude = longitude;
  d.stale = stale;
  return d;
}

app::VehicleLocation truckAt(double latitude, double longitude, bool stale = false) {
  app::VehicleLocation l;
  l.latitude = latitude;
  l.longitude = longitude;
  l.stale = stale;
  return l;
}

// The longitude east of (latitude, longitude) at which the geodesic distance reads
// exactly `metres`, found by halving and then stepping through neighbouring doubles.
double longitudeAtDistance(double latitude, double longitude, double metres) {
  // Both points share the latitude, so the distance depends on the eastern longitude alone and the
  // search has a single unknown.
  auto distance = [&](double east) {
    return fw::map::geodesy::vincentyDistance({latitude, longitude}, {latitude, east}).value();
  };
  // The target must lie between these two ends. At latitude 36.75, 0.1 degrees of longitude is
  // almost 9 km, which leaves ample room for 200 m. A much larger distance would need a wider
  // bracket.
  double low = longitude;
  double high = longitude + 0.1;
  // 200 halvings are far more than a double can use. Once low and high are neighbours, the middle
  // rounds to one of them and further rounds change nothing.
  for (int i = 0; i < 200; ++i) {
    const double middle = (low + high) / 2;
    (distance(middle) < metres ? low : high) = middle;
  }
  double east = low;
  // Rounding can make the computed distance jitter around the target, so the exact value may sit a
  // few doubles to either side of low. Going back 4096 steps and then scanning 8192 forward covers
  // both sides.
  for (int i = 0; i < 4096; ++i) east = std::nextafter(east, -180.0);
  for (int i = 0; i < 8192; ++i, east = std::nextafter(east, 180.0))
    if (distance(east) == metres) return east;
  // Reached when none of the scanned doubles gives exactly `metres`. The result is then merely
  // very close, so a caller that depends on the exact distance has to check it.
  return high;
}

}  // namespace

// Numbers may come as text, but a truth value, "NaN" or "Infinity" is no coordinate, and the bound
// -90 itself is accepted. An unusable id or coordinate drops the whole entry, while an unusable
// vehicle costs just the vehicle id.
TEST(DriverLiveReader, ReadsEachMemberByItsRules) {
  struct Case {
    const char* name;
    Json entry;
    // When this is false the expected values after it are mere fillers, since the loop moves on
    // before comparing them.
    bool kept;
    std::string driverId;
    double latitude;
    // True for true, 1, "1" and "TRUE"; 0 and "yes" read as false and don't drop the entry.
    bool stale;
    std::optional<std::string> vehicleId;
  };
  const std::vector<Case> cases = {
      {"texts trimmed, no vehicle", Json{{"driverId", " 12 "}, {"latitude", "36.75"}, {"longitude", 3.06}}, true, "12",
       36.75, false, std::nullopt},
      {"latitude out of range", driverWith({{"latitude", 91}}), false, "", 0, false, std::nullopt},
      {"latitude at its bound", driverWith({{"latitude", -90}}), true, "d1", -90, false, std::nullopt},
      {"longitude not a number", driverWith({{"longitude", "abc"}}), false, "", 0, false, std::nullopt},
      {"longitude out of range", driverWith({{"longitude", 180.5}}), false, "", 0, false, std::nullopt},
      {"latitude as infinity", driverWith({{"latitude", "Infinity"}}), false, "", 0, false, std::nullopt},
      {"latitude as NaN", driverWith({{"latitude", "NaN"}}), false, "", 0, false, std::nullopt},
      {"latitude as a truth value", driverWith({{"latitude", true}}), false, "", 0, false, std::nullopt},
      {"latitude missing", Json{{"driverId", "d1"}, {"longitude", 3}}, false, "", 0, false, std::nullopt},
      {"no driver id", Json{{"latitude", 1}, {"longitude", 1}}, false, "", 0, false, std::nullopt},
      {"blank driver id", driverWith({{"driverId", "  "}}), false, "", 0, false, std::nullopt},
      {"numeric driver id", driverWith({{"driverId", 7}}), true, "7", 36.75, false, std::nullopt},
      {"stale TRUE", driverWith({{"stale", "TRUE"}}), true, "d1", 36.75, true, std::nullopt},
      {"stale 1", driverWith({{"stale", 1}}), true, "d1", 36.75, true, std::nullopt},
      {"stale \"1\"", driverWith({{"stale", "1"}}), true, "d1", 36.75, true, std::nullopt},
      {"stale 0", driverWith({{"stale", 0}}), true, "d1", 36.75, false, std::nullopt},
      {"stale yes", driverWith({{"stale", "yes"}}), true, "d1", 36.75, false, std::nullopt},
      {"stale true", driverWith({{"stale", true}}), true, "d1", 36.75, true, std::nullopt},
      {"vehicle with an id", driverWith({{"vehicle", {{"id", " v1 "}}}}), true, "d1", 36.75, false, "v1"},
      {"vehicle id of blanks", driverWith({{"vehicle", {{"id", "   "}}}}), true, "d1", 36.75, false, std::nullopt},
      {"vehicle numeric id", driverWith({{"vehicle", {{"id", 5}}}}), true, "d1", 36.75, false, "5"},
      {"vehicle as a text", driverWith({{"vehicle", "v1"}}), true, "d1", 36.75, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto driver = DriverLive::tryFrom(c.entry);
    ASSERT_EQ(driver.has_value(), c.kept);
    if (!driver) continue;
    EXPECT_EQ(driver->driverId, c.driverId);
    // Exact comparison is sound here because 36.75 has an exact binary form, so the text and the
    // number give the same double.
    EXPECT_EQ(driver->latitude, c.latitude);
    EXPECT_EQ(driver->stale, c.stale);
    EXPECT_EQ(driver->vehicleId, c.vehicleId);
  }
}

// Unlike the driver id, the name keeps its surrounding blanks, and the time stays a text that
// isn't parsed. Both become empty texts when absent, and neither absence drops the driver.
TEST(DriverLiveReader, TheNameAndTimeStayAsSentAndAbsentStaleIsFalse) {
  const auto driver = DriverLive::tryFrom(driverWith({{"name", " Amel "}, {"fixAt", "2026-05-01T08:00:00Z"}}));
  ASSERT_TRUE(driver);
  EXPECT_EQ(driver->name, " Amel ");
  EXPECT_EQ(driver->fixAt, "2026-05-01T08:00:00Z");
  EXPECT_FALSE(driver->stale);
  const auto bare = DriverLive::tryFrom(driverWith({}));
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->name, "");
  EXPECT_EQ(bare->fixAt, "");
}

// An unreadable entry is skipped without spoiling its neighbours: of the six entries in the mixed
// list, "a" and "b" survive in their order. A reply of the wrong shape gives an empty list rather
// than an error.
TEST(DriverLiveReader, ParseAllKeepsTheReadableObjectsInOrder) {
  struct Case {
    const char* name;
    Json data;
    std::vector<std::string> ids;
  };
  // Json::array is spelled out because nlohmann turns a braced list of key and value pairs into an
  // object. The "drivers not a list" case uses that very rule: its inner braces make one object.
  const std::vector<Case> cases = {
      {"mixed list",
       Json{{"drivers", Json::array({driverWith({{"driverId", "a"}}), 3, "x", nullptr, driverWith({{"latitude", 91}}),
                                     driverWith({{"driverId", "b"}})})}},
       {"a", "b"}},
      {"drivers not a list", Json{{"drivers", {{"driverId", "a"}}}}, {}},
      {"bare list", Json::array({driverWith({})}), {}},
      {"a text", Json("none"), {}},
      {"no drivers", Json::object(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> ids;
    for (const auto& d : DriverLive::parseAll(c.data)) ids.push_back(d.driverId);
    EXPECT_EQ(ids, c.ids);
  }
}

// This reader doesn't trim: " d1 " stays as it is, where the live reader would give "d1". Numeric
// ids become text, and a missing driver id becomes an empty text instead of rejecting the record.
TEST(DriverSelfReader, TheRecordAndItsTruck) {
  struct Case {
    const char* name;
    Json answer;
    std::string driverId;
    // A vehicle needs an id that isn't empty. With {"id": "", "name": "T1"} the name is dropped
    // too and the driver has no vehicle, while a missing name or plate just reads as empty.
    std::optional<app::DriverSelfVehicle> vehicle;
  };
  const std::vector<Case> cases = {
      {"numeric id, vehicle with an empty id", Json{{"driverId", 42}, {"vehicle", {{"id", ""}, {"name", "T1"}}}}, "42",
       std::nullopt},
      {"untrimmed id, whole vehicle",
       Json{{"driverId", " d1 "}, {"vehicle", {{"id", "v1"}, {"name", "Mixer"}, {"plate", "123-45"}}}}, " d1 ",
       app::DriverSelfVehicle{"v1", "Mixer", "123-45"}},
      {"vehicle without name or plate", Json{{"vehicle", {{"id", 9}}}}, "", app::DriverSelfVehicle{"9", "", ""}},
      {"vehicle as a list", Json{{"driverId", "d1"}, {"vehicle", Json::array()}}, "d1", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const app::DriverSelf self = app::DriverSelf::fromJson(c.answer);
    EXPECT_EQ(self.driverId, c.driverId);
    EXPECT_EQ(self.vehicle, c.vehicle);
  }
}

TEST(DriverHistoryReader, PointsOutOfRangeAreSkipped) {
  const Json data{
      {"points",
       Json::array({Json{{"latitude", "36.7"}, {"longitude", 3.1}, {"fixAt", "t1"}},
                    Json{{"latitude", 90.01}, {"longitude", 3}}, Json{{"latitude", 1}, {"longitude", -180.01}},
                    Json{{"latitude", 1}, {"longitude", " x "}}, 5, Json{{"latitude", -90}, {"longitude", 180}}})}};
  const auto points = app::DriverHistoryPoint::parseAll(data);
  ASSERT_EQ(points.size(), 2u);
  // The extra parentheses keep the preprocessor from splitting the braced value at its commas into
  // several macro arguments.
  EXPECT_EQ(points[0], (app::DriverHistoryPoint{36.7, 3.1, "t1"}));
  EXPECT_EQ(points[1], (app::DriverHistoryPoint{-90, 180, ""}));
  EXPECT_TRUE(app::DriverHistoryPoint::parseAll(Json{{"points", "none"}}).empty());
  EXPECT_TRUE(app::DriverHistoryPoint::parseAll(Json::array({Json{{"latitude", 1}, {"longitude", 1}}})).empty());
}

// Equal keys must hash alike or a hashed lookup would miss them. Different keys may share a hash,
// so the three variants, which change one field at a time, are compared with != and not by hash.
TEST(DriverHistoryKey, EqualKeysHashAlikeAndEachFieldCounts) {
  const app::DriverHistoryParams key{"d1", "a", "b"};
  const std::hash<app::DriverHistoryParams> hash;
  EXPECT_EQ(key, (app::DriverHistoryParams{"d1", "a", "b"}));
  EXPECT_EQ(hash(key), hash(app::DriverHistoryParams{"d1", "a", "b"}));
  for (const app::DriverHistoryParams& other :
       {app::DriverHistoryParams{"d2", "a", "b"}, app::DriverHistoryParams{"d1", "x", "b"},
        app::DriverHistoryParams{"d1", "a", "x"}})
    EXPECT_NE(key, other);
}

TEST(DriverAgainstTruck, ComparedOnlyWhenBothAreFreshAndPlaced) {
  // Near the meridian the doubles are fine enough for a gap of exactly 200 m.
  const double lat = 36.75;
  // At this latitude 200 m is about 0.0022 degrees of longitude, so a start at -0.0011 puts the
  // other end near +0.0011. Both longitudes stay close to zero, where neighbouring doubles lie
  // closest together.
  const double lon = -0.0011;
  const double at200 = longitudeAtDistance(lat, lon, 200.0);
  const double at200_5 = longitudeAtDistance(lat, lon, 200.5);
  // Makes sure the search hit the distance exactly. With its fallback value the "exactly 200 m"
  // row could lie a hair over the limit and test something else.
  ASSERT_EQ(liveAt(lat, lon).gapMetersTo(lat, at200), 200.0);
  struct Case {
    const char* name;
    std::optional<DriverLive> driver;
    std::optional<app::VehicleLocation> truck;
    bool compared;
    bool disagree;
  };
  // A position counts as missing when both coordinates are zero: (0, 0) gives no comparison, but
  // latitude 0 with another longitude does. The last two rows enclose the limit, as 200 m still
  // agrees and 200.5 m does not.
  const std::vector<Case> cases = {
      {"no driver", std::nullopt, truckAt(lat, lon), false, false},
      {"no truck", liveAt(lat, lon), std::nullopt, false, false},
      {"stale driver", liveAt(lat, lon, true), truckAt(lat, lon), false, false},
      {"driver at 0, 0", liveAt(0, 0), truckAt(lat, lon), false, false},
      {"truck at 0, 0", liveAt(lat, lon), truckAt(0, 0), false, false},
      {"stale truck", liveAt(lat, lon), truckAt(lat, lon, true), false, false},
      {"driver on the equator", liveAt(0, lon), truckAt(0, lon), true, false},
      {"exactly 200 m", liveAt(lat, lon), truckAt(lat, at200), true, false},
      {"200.5 m", liveAt(lat, lon), truckAt(lat, at200_5), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto agreement = app::compareDriverToTruck(c.driver, c.truck);
    ASSERT_EQ(agreement.has_value(), c.compared);
    if (agreement) {
      EXPECT_EQ(agreement->disagree, c.disagree);
    }
  }
}

// An independent check with known cities: about 351.4 km, with 1 km of tolerance. The fractional
// comparison in kilometres also shows that gapMeters is in metres.
TEST(DriverAgainstTruck, AlgiersToOranIsTheGeodesicDistance) {
  const auto agreement = app::compareDriverToTruck(liveAt(36.7538, 3.0588), truckAt(35.6971, -0.6308));
  ASSERT_TRUE(agreement);
  EXPECT_NEAR(agreement->gapMeters / 1000, 351.4, 1.0);
  EXPECT_TRUE(agreement->disagree);
}

// Of five drivers two entries remain. "d" replaces "a" under v1 because it comes later in the
// list, and "b" without a vehicle and "e" with an empty vehicle id get no entry.
TEST(DriversByVehicle, TheLaterDriverOfAVehicleWins) {
  auto linked = [](std::string id, std::optional<std::string> vehicle) {
    DriverLive d = liveAt(1, 1);
    d.driverId = std::move(id);
    d.vehicleId = std::move(vehicle);
    return d;
  };
  const auto index = app::indexDriversByVehicle(
      {linked("a", "v1"), linked("b", std::nullopt), linked("c", "v2"), linked("d", "v1"), linked("e", "")});
  ASSERT_EQ(index.size(), 2u);
  EXPECT_EQ(index.at("v1").driverId, "d");
  EXPECT_EQ(index.at("v2").driverId, "c");
}
