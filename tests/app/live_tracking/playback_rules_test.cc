// The route playback's rules apart from its widgets: the pin between points, the dock's
// point, the runs at each speed, landing on a point, the refit key, the fit padding and
// the period of a range of organisation days.
#include <gtest/gtest.h>

#include "features/live_tracking/playback_rules.h"

namespace pb = app::playback;
using fw::map::LatLng;

namespace {

std::vector<LatLng> northward(int count) {
  std::vector<LatLng> points;
  for (int i = 0; i < count; ++i) points.push_back({36.0 + i, 3.0 + 2.0 * i});
  return points;
}

}  // namespace

TEST(PlaybackRules, ThePinGlidesBetweenPointsAndTheDockRoundsToOne) {
  const struct {
    int count;
    double progress;
    LatLng pin;
    std::size_t index;
  } cases[] = {
      {2, 0.3, {36.3, 3.6}, 0},    // 30 % of the way, the dock still on the first
      {11, 0.55, {41.5, 14.0}, 6},  // half-way between 5 and 6, the dock on the 7th
      {11, 0.05, {36.5, 4.0}, 1},   // 0.5 rounds away from zero
      {1, 0.7, {36.0, 3.0}, 0},
      {3, 1.7, {38.0, 7.0}, 2},     // clamped
      {3, -1, {36.0, 3.0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " at " << c.progress);
    const auto pin = pb::cursor(northward(c.count), c.progress);
    ASSERT_TRUE(pin);
    EXPECT_NEAR(pin->latitude, c.pin.latitude, 1e-9);
    EXPECT_NEAR(pin->longitude, c.pin.longitude, 1e-9);
    EXPECT_EQ(pb::currentIndex(c.count, c.progress), c.index);
  }
  EXPECT_FALSE(pb::cursor({}, 0.5));
  EXPECT_EQ(pb::currentIndex(0, 0.5), 0u);
}

TEST(PlaybackRules, ARunEndsExactlyAtTheEndAfterItsTicks) {
  for (auto [speed, ticks] : {std::pair{1, 100}, std::pair{4, 25}, std::pair{16, 7}}) {
    SCOPED_TRACE(speed);
    double progress = 0;
    int taken = 0;
    bool stopped = false;
    while (!stopped && taken < 1000) {
      const pb::Tick next = pb::tick(progress, speed);
      progress = next.progress;
      stopped = next.stop;
      ++taken;
    }
    EXPECT_EQ(taken, ticks);
    EXPECT_EQ(progress, 1.0);
  }
  // Play pressed at the end stops at the first tick.
  const pb::Tick atEnd = pb::tick(1.0, 4);
  EXPECT_TRUE(atEnd.stop);
  EXPECT_EQ(atEnd.progress, 1.0);
}

TEST(PlaybackRules, ChoosingAPointLandsOnIt) {
  for (std::size_t index : {0u, 3u, 10u, 14u}) {
    SCOPED_TRACE(index);
    const double progress = pb::progressOf(index, 11);
    EXPECT_EQ(pb::currentIndex(11, progress), std::min<std::size_t>(index, 10));
    const auto pin = pb::cursor(northward(11), progress);
    EXPECT_NEAR(pin->latitude, 36.0 + static_cast<double>(std::min<std::size_t>(index, 10)), 1e-9);
  }
  EXPECT_EQ(pb::progressOf(4, 1), 0.0);
  EXPECT_EQ(pb::progressOf(0, 0), 0.0);
}

TEST(PlaybackRules, TheCameraRefitsForANewVehicleOrStartDayOnly) {
  const std::string first = pb::fitKey("v1", pb::dayStart({std::chrono::year(2026), std::chrono::May, std::chrono::day(3)},
                                                          "Africa/Algiers"));
  EXPECT_NE(first, pb::fitKey("v2", pb::dayStart({std::chrono::year(2026), std::chrono::May, std::chrono::day(3)},
                                                 "Africa/Algiers")));
  EXPECT_NE(first, pb::fitKey("v1", pb::dayStart({std::chrono::year(2026), std::chrono::May, std::chrono::day(2)},
                                                 "Africa/Algiers")));
  // The end day is not part of the key: a new end alone keeps the same start.
  EXPECT_EQ(first, "v1-2026-05-02T23:00:00.000Z");
}

TEST(PlaybackRules, TheFitLeavesRoomForTheDock) {
  for (auto [height, bottom] : {std::pair{200.0, 140.0}, std::pair{600.0, 270.0}, std::pair{1200.0, 480.0}}) {
    SCOPED_TRACE(height);
    const fw::map::EdgeInsets pad = pb::fitPad(height);
    EXPECT_EQ(pad.left, 40);
    EXPECT_EQ(pad.top, 96);
    EXPECT_EQ(pad.right, 40);
    EXPECT_DOUBLE_EQ(pad.bottom, bottom);
  }
}

TEST(PlaybackRules, ThePeriodCoversWholeOrganisationDays) {
  using namespace std::chrono;
  const struct {
    const char* zone;
    year_month_day start;
    year_month_day end;
    const char* from;
    const char* to;
  } cases[] = {
      {"Africa/Algiers", {year(2026), May, day(1)}, {year(2026), May, day(1)}, "2026-04-30T23:00:00.000Z",
       "2026-05-01T23:00:00.000Z"},
      // The spring change: the day of 29 March 2026 lasts 23 hours in Paris.
      {"Europe/Paris", {year(2026), March, day(29)}, {year(2026), March, day(29)}, "2026-03-28T23:00:00.000Z",
       "2026-03-29T22:00:00.000Z"},
      {"Europe/Paris", {year(2026), March, day(28)}, {year(2026), March, day(30)}, "2026-03-27T23:00:00.000Z",
       "2026-03-30T22:00:00.000Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    EXPECT_EQ(pb::dayStart(c.start, c.zone), c.from);
    EXPECT_EQ(pb::dayAfter(c.end, c.zone), c.to);
  }
}
