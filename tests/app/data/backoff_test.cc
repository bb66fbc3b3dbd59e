/*
 * Checks the retry delay, the Retry-After parser and the HTTP date parser, mostly against tables
 * of inputs and expected results. The delay tests pass in their own random source, so the ceiling
 * can be read from what that source was asked for; one test uses a seeded engine for the real draw
 * instead. Retry-After cases are measured from the fixed instant kNow, so none of them depends on
 * the wall clock. Date results are compared as epoch seconds, with an empty optional on either
 * side standing for a refused text.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/sync/backoff.h"

namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// A source that remembers every upper end it was asked for and answers with a fixed
// choice of that range.
struct RecordingDraw {
  enum class Answer { lowest, highest };
  Answer answer = Answer::highest;
  std::vector<std::int64_t> uppers;

  // The returned function keeps a pointer to this object, so the object must outlive it. It reads
  // answer at the time of the draw, which lets a test switch from highest to lowest between two
  // calls.
  app::RandomDraw draw() {
    return [this](std::int64_t upper) {
      uppers.push_back(upper);
      // The upper end itself is a legal answer: the range is closed at both ends.
      return answer == Answer::highest ? upper : 0;
    };
  }
};

struct CeilingCase {
  int attempt;
  app::BackoffBounds bounds;
  // The expected ceiling in milliseconds. It serves twice: as the number the source must be asked
  // for, and as the delay when the source answers with its highest value.
  std::int64_t upperMs;
};

class FullJitterCeiling : public ::testing::TestWithParam<CeilingCase> {};

TEST_P(FullJitterCeiling, DrawsOverZeroToTheCeiling) {
  const auto& c = GetParam();
  RecordingDraw source;
  EXPECT_EQ(app::fullJitterBackoff(c.attempt, source.draw(), c.bounds), milliseconds(c.upperMs));
  source.answer = RecordingDraw::Answer::lowest;
  EXPECT_EQ(app::fullJitterBackoff(c.attempt, source.draw(), c.bounds), 0ms);
  // Comparing the whole list catches a second draw within one call as well as a wrong upper end.
  EXPECT_EQ(source.uppers, (std::vector<std::int64_t>{c.upperMs, c.upperMs})) << "one draw per call, over 0..ceiling";
}

// The table pins these defaults to a base of 2000 ms doubled per attempt and a cap of 300000 ms:
// attempt 7 gives 2000 * 128 = 256000, while attempt 8 would give 512000 and is cut to 300000.
const app::BackoffBounds kDefaults{};
// Only the cap differs from the defaults: attempt 5 stays below it with 64000, and attempt 6 would
// give 128000 and is cut to 120000.
const app::BackoffBounds kTrackerCap{.cap = 120s};
// Doubling zero stays zero, yet the expected ceiling is 1 ms at attempt 0 and at attempt 20 alike,
// so the draw still has two values to choose from.
const app::BackoffBounds kZeroBase{.base = 0ms};
// With the cap out of the way, the limit on the attempt becomes visible. Under the default cap,
// attempts 20 and 50 give 300000 whether or not the exponent is limited.
const app::BackoffBounds kUncapped{.base = 500ms, .cap = milliseconds::max()};
// Half the largest value already overflows at the second doubling, so attempt 20 is far beyond
// what the type can hold.
const app::BackoffBounds kHugeBase{.base = milliseconds(milliseconds::max().count() / 2), .cap = milliseconds::max()};

// A negative attempt counts as attempt 0: -3 has the same ceiling of 2000.
INSTANTIATE_TEST_SUITE_P(Table, FullJitterCeiling,
                         ::testing::Values(CeilingCase{-3, kDefaults, 2000}, CeilingCase{0, kDefaults, 2000},
                                           CeilingCase{1, kDefaults, 4000}, CeilingCase{2, kDefaults, 8000},
                                           CeilingCase{3, kDefaults, 16000}, CeilingCase{4, kDefaults, 32000},
                                           CeilingCase{5, kDefaults, 64000}, CeilingCase{6, kDefaults, 128000},
                                           CeilingCase{7, kDefaults, 256000}, CeilingCase{8, kDefaults, 300000},
                                           CeilingCase{20, kDefaults, 300000}, CeilingCase{50, kDefaults, 300000},
                                           CeilingCase{5, kTrackerCap, 64000}, CeilingCase{6, kTrackerCap, 120000},
                                           CeilingCase{0, kZeroBase, 1}, CeilingCase{20, kZeroBase, 1},
                                           // The attempt stops growing at 20: 500 ms * 2^20 and no more.
                                           CeilingCase{20, kUncapped, 524288000}, CeilingCase{21, kUncapped, 524288000},
                                           CeilingCase{1000, kUncapped, 524288000},
                                           // A base that would overflow saturates at the cap rather than wrapping.
                                           CeilingCase{20, kHugeBase, milliseconds::max().count()}));

TEST(FullJitterBackoff, RefusesARandomSourceThatAnswersOutsideTheRange) {
  // Attempt 0 with the default bounds draws over 0..2000, so these are the nearest values outside
  // each end.
  for (std::int64_t bad : {std::int64_t{-1}, std::int64_t{2001}}) {
    const app::RandomDraw source = [bad](std::int64_t) { return bad; };
    EXPECT_THROW(app::fullJitterBackoff(0, source), std::logic_error) << bad;
  }
}

TEST(FullJitterBackoff, UniformDrawReachesBothEndsAndStaysInside) {
  // A fixed seed gives the same engine output on every run, so the checks on spread below do not
  // pass one time and fail the next.
  std::mt19937_64 engine(12345);
  const auto draw = app::uniformDraw(engine);
  bool sawZero = false, sawOne = false;
  for (int i = 0; i < 200; ++i) {
    // The ceiling of 1 leaves just 0 ms and 1 ms. With a fair draw, 200 tries miss one of them
    // with a chance of 2 in 2^200.
    const auto d = app::fullJitterBackoff(0, draw, kZeroBase);
    ASSERT_TRUE(d == 0ms || d == 1ms) << d.count();
    sawZero |= d == 0ms;
    sawOne |= d == 1ms;
  }
  EXPECT_TRUE(sawZero && sawOne);

  // Both start at the wrong extreme, so the first draw replaces them.
  milliseconds lowest = milliseconds::max(), highest = milliseconds::min();
  for (int i = 0; i < 2000; ++i) {
    // Attempt 8 is the first one that reaches the default cap, which makes the range 0..300000 ms.
    const auto d = app::fullJitterBackoff(8, draw);
    ASSERT_GE(d, 0ms);
    ASSERT_LE(d, 300000ms);
    lowest = std::min(lowest, d);
    highest = std::max(highest, d);
  }
  // The two limits mark the lowest and the highest tenth of the range. A draw that kept to the
  // middle, or to one end, would fail one of them.
  EXPECT_LT(lowest, 30000ms) << "draws spread over the whole range";
  EXPECT_GT(highest, 270000ms);
}

// 10 March 2024 12:00:00 UTC, a Sunday.
const auto kNow = std::chrono::sys_days(std::chrono::year(2024) / 3 / 10) + 12h;

struct RetryAfterCase {
  // Empty when there is no header at all, which is a different input from an empty text.
  std::optional<std::string> value;
  // Empty when the value must be refused; a delay of 0 is a real answer.
  std::optional<std::int64_t> delayMs;
};

class ParseRetryAfter : public ::testing::TestWithParam<RetryAfterCase> {};

TEST_P(ParseRetryAfter, Table) {
  const auto& c = GetParam();
  // The view points into the test parameter, which outlives the call.
  const auto got = app::parseRetryAfter(c.value ? std::optional<std::string_view>(*c.value) : std::nullopt, kNow);
  const auto shown = c.value ? "\"" + *c.value + "\"" : std::string("none");
  if (c.delayMs) {
    ASSERT_TRUE(got.has_value()) << shown;
    EXPECT_EQ(got->count(), *c.delayMs) << shown;
  } else {
    // The message is evaluated only when the check fails, that is when got holds a value, so
    // reading through it here is sound.
    EXPECT_FALSE(got.has_value()) << shown << " gave " << got->count();
  }
}

// Outer white space is dropped and the result is held within 0..3600 s: 3601 gives 3600000 ms and
// -5 gives 0. Numbers too long for 64 bits still count as numbers and go to the end that their
// sign points to.
INSTANTIATE_TEST_SUITE_P(Seconds, ParseRetryAfter,
                         ::testing::Values(RetryAfterCase{std::nullopt, std::nullopt}, RetryAfterCase{"", std::nullopt},
                                           RetryAfterCase{" \t ", std::nullopt}, RetryAfterCase{"120", 120000},
                                           RetryAfterCase{" 7 ", 7000}, RetryAfterCase{"\t7\r\n", 7000},
                                           RetryAfterCase{"0", 0}, RetryAfterCase{"+5", 5000}, RetryAfterCase{"-5", 0},
                                           RetryAfterCase{"3600", 3600000}, RetryAfterCase{"3601", 3600000},
                                           RetryAfterCase{"86400", 3600000},
                                           RetryAfterCase{"99999999999999999999999", 3600000},
                                           RetryAfterCase{"-99999999999999999999999", 0}));

// The whole text must be one integer. A valid start such as the 12 in "12s" is not enough, and
// neither is a sign without digits.
INSTANTIATE_TEST_SUITE_P(Garbage, ParseRetryAfter,
                         ::testing::Values(RetryAfterCase{"soon", std::nullopt}, RetryAfterCase{"12s", std::nullopt},
                                           RetryAfterCase{"1.5", std::nullopt}, RetryAfterCase{"0x10", std::nullopt},
                                           RetryAfterCase{"1 2", std::nullopt}, RetryAfterCase{"-", std::nullopt},
                                           RetryAfterCase{"+", std::nullopt}));

// A date gives its distance from kNow, held within the same 0..3600000 ms: 12:00:30 is 30 s ahead,
// 11:59:00 has passed and gives 0, and the next day is cut to an hour. The years 997 and 9999 lie
// further away than 64-bit nanoseconds can count (about 292 years), so the difference must be
// taken in a coarser unit. Month and zone must match in letter case, and the two older date
// layouts are refused.
INSTANTIATE_TEST_SUITE_P(HttpDates, ParseRetryAfter,
                         ::testing::Values(RetryAfterCase{"Sun, 10 Mar 2024 12:00:30 GMT", 30000},
                                           RetryAfterCase{"  Sun, 10 Mar 2024 12:00:30 GMT ", 30000},
                                           RetryAfterCase{"Xyz, 10 Mar 2024 12:00:30 GMT",
                                                          30000},  // the weekday is not read
                                           RetryAfterCase{"Sun, 10 Mar 2024 12:59:59 GMT", 3599000},
                                           RetryAfterCase{"Mon, 11 Mar 2024 12:00:00 GMT", 3600000},
                                           RetryAfterCase{"Sun, 10 Mar 2024 11:59:00 GMT", 0},
                                           RetryAfterCase{"Sun, 06 Nov 0997 08:49:37 GMT", 0},        // centuries back
                                           RetryAfterCase{"Fri, 31 Dec 9999 23:59:59 GMT", 3600000},  // centuries ahead
                                           RetryAfterCase{"Sun, 10 mar 2024 12:00:30 GMT", std::nullopt},
                                           RetryAfterCase{"Sun, 10 MAR 2024 12:00:30 GMT", std::nullopt},
                                           RetryAfterCase{"Sun, 10 Mar 2024 12:00:30 UTC", std::nullopt},
                                           RetryAfterCase{"Sun, 10 Mar 2024 12:00:30 GMT+1", std::nullopt},
                                           RetryAfterCase{"Sunday, 10-Mar-24 12:00:30 GMT", std::nullopt},
                                           RetryAfterCase{"Sun Mar 10 12:00:30 2024", std::nullopt},
                                           RetryAfterCase{"Sun, 31 Feb 2024 12:00:30 GMT", std::nullopt},
                                           RetryAfterCase{"Sun, 10 Mar 2024 24:00:00 GMT", std::nullopt}));

struct HttpDateCase {
  std::string text;
  std::optional<std::chrono::sys_seconds> at;
};

// Does no checking of its own; the callers pass real dates and times.
std::chrono::sys_seconds utc(int y, unsigned m, unsigned d, int h, int min, int s) {
  return std::chrono::sys_days(std::chrono::year(y) / m / d) + std::chrono::hours(h) + std::chrono::minutes(min) +
         std::chrono::seconds(s);
}

// Seconds since the epoch, so that a failure prints readable numbers.
std::optional<std::int64_t> epochSeconds(std::optional<std::chrono::sys_seconds> t) {
  // An empty value stays empty, so a refused date compares equal to an expected refusal.
  if (!t) return std::nullopt;
  return t->time_since_epoch().count();
}

TEST(ParseHttpDate, Table) {
  // The layout has fixed widths, so a one-digit day or a two-digit year is refused. The weekday
  // needs three word characters, which "a_1" meets and "Su-" does not. The day is checked against
  // month and year: 29 February passes in 2024 and fails in 2023. Second 60 is accepted and
  // carries over, so 23:59:60 becomes midnight of the next day, but 61 is refused.
  const std::vector<HttpDateCase> cases = {
      {"Sun, 06 Nov 1994 08:49:37 GMT", utc(1994, 11, 6, 8, 49, 37)},
      {"Thu, 29 Feb 2024 23:59:59 GMT", utc(2024, 2, 29, 23, 59, 59)},
      {"Wed, 31 Dec 2025 00:00:00 GMT", utc(2025, 12, 31, 0, 0, 0)},
      {"Wed, 31 Dec 2025 23:59:60 GMT", utc(2026, 1, 1, 0, 0, 0)},  // a leap second
      {"a_1, 01 Jan 2000 00:00:00 GMT", utc(2000, 1, 1, 0, 0, 0)},
      {"Wed, 29 Feb 2023 00:00:00 GMT", std::nullopt},
      {"Wed, 00 Jan 2025 00:00:00 GMT", std::nullopt},
      {"Wed, 01 Jan 2025 00:60:00 GMT", std::nullopt},
      {"Wed, 01 Jan 2025 00:00:61 GMT", std::nullopt},
      {"Sun, 6 Nov 1994 08:49:37 GMT", std::nullopt},
      {"Sun,06 Nov 1994 08:49:37 GMT", std::nullopt},
      {"Su-, 06 Nov 1994 08:49:37 GMT", std::nullopt},
      {"Sun, 06 Nov 94 08:49:37 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 08:49:37 gmt", std::nullopt},
      {"xSun, 06 Nov 1994 08:49:37 GMT", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(epochSeconds(app::parseHttpDate(c.text)), epochSeconds(c.at)) << c.text;
}

TEST(ParseHttpDate, EveryMonthNameMapsToItsNumber) {
  const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (unsigned m = 1; m <= 12; ++m) {
    // "Mon" is used for every month although 15 January 2021 was a Friday: the weekday is not
    // compared with the date.
    const std::string text = std::string("Mon, 15 ") + names[m - 1] + " 2021 10:20:30 GMT";
    EXPECT_EQ(epochSeconds(app::parseHttpDate(text)), epochSeconds(utc(2021, m, 15, 10, 20, 30))) << text;
  }
}

}  // namespace
