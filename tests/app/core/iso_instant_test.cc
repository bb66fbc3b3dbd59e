/*
 * Checks that an instant is written as UTC text ending in Z, and that counting back whole days
 * crosses month, leap-year and year ends. The dated cases use fixed instants, passed as a clock
 * lambda where the code asks for the time, so they do not depend on the day of the run; the last
 * test reads the system clock.
 */
#include "base/time/iso_instant.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono;

system_clock::time_point at(sys_days day, hours h, minutes m, seconds s, microseconds fraction = {}) {
  return system_clock::time_point(day + h + m + s + fraction);
}

// 120000us is a whole 120 ms, so three digits are enough, while 1us needs six. The 1969 instant
// lies before the epoch, where the count is negative and rounding toward zero would spoil the
// seconds.
TEST(IsoInstant, WritesMillisecondsAlwaysAndMicrosecondsOnlyWhenSet) {
  struct Case {
    system_clock::time_point instant;
    std::string text;
  };
  const Case cases[] = {
      {at(2026y / 3 / 5, 8h, 15min, 2s, 123456us), "2026-03-05T08:15:02.123456Z"},
      {at(2026y / 2 / 28, 0h, 30min, 0s), "2026-02-28T00:30:00.000Z"},
      {at(2026y / 2 / 28, 0h, 30min, 0s, 120000us), "2026-02-28T00:30:00.120Z"},
      {at(2026y / 2 / 28, 0h, 30min, 0s, 1us), "2026-02-28T00:30:00.000001Z"},
      {at(2026y / 12 / 31, 23h, 59min, 59s, 999999us), "2026-12-31T23:59:59.999999Z"},
      {at(1969y / 12 / 31, 23h, 0min, 0s, 500us), "1969-12-31T23:00:00.000500Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(app::isoInstant(c.instant), c.text);
  }
}

TEST(IsoInstant, DaysAgoCountsWholeDaysAcrossMonthAndYearEnds) {
  struct Case {
    system_clock::time_point now;
    int days;
    std::string from;
  };
  // Thirty days before 10 March is 8 February in 2026 but 9 February in 2024, a leap year.
  const Case cases[] = {
      {at(2026y / 3 / 1, 0h, 30min, 0s), 1, "2026-02-28T00:30:00.000Z"},
      {at(2026y / 3 / 10, 12h, 0min, 0s, 250us), 30, "2026-02-08T12:00:00.000250Z"},
      {at(2024y / 3 / 10, 12h, 0min, 0s), 30, "2024-02-09T12:00:00.000Z"},
      {at(2027y / 1 / 15, 6h, 5min, 7s, 42000us), 30, "2026-12-16T06:05:07.042Z"},
      {at(2027y / 1 / 3, 23h, 59min, 59s), 7, "2026-12-27T23:59:59.000Z"},
      {at(2027y / 1 / 3, 23h, 59min, 59s), 0, "2027-01-03T23:59:59.000Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    const app::InstantClock clock = [now = c.now] { return now; };
    EXPECT_EQ(app::isoDaysAgo(c.days, clock), c.from);
    EXPECT_EQ(app::isoNow(clock), app::isoInstant(c.now));
  }
}

TEST(IsoInstant, WithoutAClockReadsTheSystemClock) {
  // Readings on both sides bracket isoNow, so no fixed text is needed.
  const std::string before = app::isoInstant(system_clock::now());
  const std::string now = app::isoNow();
  const std::string after = app::isoInstant(system_clock::now());
  // The same width for one and for six fraction digits, so texts compare as instants only
  // within one form: compare the whole seconds.
  EXPECT_LE(before.substr(0, 19), now.substr(0, 19));
  EXPECT_LE(now.substr(0, 19), after.substr(0, 19));
  EXPECT_EQ(now.back(), 'Z');
  EXPECT_LT(app::isoDaysAgo().substr(0, 19), now.substr(0, 19));
}

}  // namespace
