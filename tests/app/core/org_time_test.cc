/*
 * Checks how instants and ISO texts turn into an organisation's wall clock and back: formatted
 * text, calendar fields, day starts, the current date and the parser beneath them. Expected
 * instants are built in UTC and compared mostly as Unix seconds, so the zone carried by a result
 * does not blur the comparison. One table of formatting cases serves two tests, the second of
 * which repeats it under several process locales. Locale and GLib log handler are process-wide, so
 * they are changed through objects that undo the change on destruction.
 */
#include <gtest/gtest.h>
#include <support/zone_guard.h>
#include <glibmm/datetime.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "base/time/iso_date_time.h"
#include "base/time/org_time.h"

namespace app {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

Glib::DateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return Glib::DateTime::create_utc(y, mo, d, h, mi, s);
}

// Switches one locale category for the length of a scope. Guards may be nested: destruction in
// reverse order puts back each earlier setting in turn.
class ScopedLocale {
 public:
  // The null query reads the current setting before the body changes it. The name is copied into a
  // string because a later setlocale call may overwrite the buffer it returned.
  ScopedLocale(int category, const char* name) : category_(category), old_(std::setlocale(category, nullptr)) {
    // setlocale returns null for a locale that is not installed and leaves the current one in
    // force, so a caller has to ask ok() before relying on the switch.
    ok_ = std::setlocale(category, name) != nullptr;
  }
  ~ScopedLocale() { std::setlocale(category_, old_.c_str()); }
  bool ok() const { return ok_; }

 private:
  int category_;
  std::string old_;
  bool ok_ = false;
};

// One text, the zone and language to show it in, and the exact result. For a text that is not a
// date-time, `shown` repeats `iso`.
struct FormatCase {
  const char* iso;
  const char* zone;
  const char* language;
  const char* shown;
};

// Texts with an offset only, so that the desktop's zone does not matter.
const std::vector<FormatCase> kFormatCases = {
    {"2025-03-01T23:30:00Z", "Africa/Algiers", "fr", "2025-03-02 00:30"},
    {"2025-03-01T23:30:00Z", "Africa/Algiers", "ar", "2025-03-02 00:30"},
    {"2025-03-01T23:30:00Z", "Africa/Algiers", "en", "2025-03-02 00:30"},
    {"2025-03-01 23:30:00Z", "Africa/Algiers", "fr", "2025-03-02 00:30"},
    {"20250301T233000Z", "Africa/Algiers", "fr", "2025-03-02 00:30"},
    {"2025-03-01T23:30:00.123456+00:00", "Africa/Algiers", "fr", "2025-03-02 00:30"},
    {"2025-03-01T23:30:00+01:00", "Africa/Algiers", "fr", "2025-03-01 23:30"},
    {"2025-06-01T00:00:00-03:30", "Africa/Algiers", "fr", "2025-06-01 04:30"},
    {"2025-07-14T10:05:59.999999Z", "Europe/Paris", "fr", "2025-07-14 12:05"},
    {"2025-01-14T10:05:00Z", "Europe/Paris", "fr", "2025-01-14 11:05"},
    {"2025-01-01T00:00:00Z", "Asia/Kolkata", "en", "2025-01-01 05:30"},
    {"2025-01-01T03:00:00Z", "America/New_York", "en", "2024-12-31 22:00"},
    {"0999-05-06T07:08:00Z", "UTC", "en", "0999-05-06 07:08"},
    // a zone the database does not hold: the UTC wall clock
    {"2025-03-01T23:30:00Z", "Mars/Olympus_Mons", "fr", "2025-03-01 23:30"},
    {"2025-03-01T23:30:00Z", "", "fr", "2025-03-01 23:30"},
    {"2025-03-01T23:30:00Z", "+01:00", "fr", "2025-03-01 23:30"},
    {"2025-03-01T23:30:00Z", "ABC-3", "fr", "2025-03-01 23:30"},
    {"2025-03-01T23:30:00Z", "/usr/share/zoneinfo/Africa/Algiers", "fr", "2025-03-01 23:30"},
    {"2025-03-01T23:30:00Z", "africa/algiers", "fr", "2025-03-01 23:30"},
    // no date-time: unchanged
    {"not a date", "Africa/Algiers", "fr", "not a date"},
    {"", "Africa/Algiers", "fr", ""},
    {"23:30", "Africa/Algiers", "fr", "23:30"},
    {"2025-13-01T00:00:00Z", "Africa/Algiers", "fr", "2025-13-01T00:00:00Z"},
    {"2025-02-29T10:00:00Z", "Africa/Algiers", "fr", "2025-02-29T10:00:00Z"},
    {"2025-03-01T23:30:00Zjunk", "Africa/Algiers", "fr", "2025-03-01T23:30:00Zjunk"},
    {"\u0662\u0660\u0662\u0665-03-01T23:30:00Z", "Africa/Algiers", "ar", "\u0662\u0660\u0662\u0665-03-01T23:30:00Z"},
};

// Kept apart from its test so that the same rows can run again after a locale change.
void expectFormatCases() {
  for (const auto& c : kFormatCases) {
    // Example: midnight at -03:30 is 03:30 UTC, and Algiers at UTC+1 shows 04:30. Seconds are cut,
    // not rounded: 10:05:59.999999Z in Paris in July gives 12:05. The message names the row, since
    // all rows fail on this one line.
    EXPECT_EQ(formatOrg(c.iso, c.zone, c.language), c.shown) << c.iso << " in " << c.zone << " (" << c.language << ")";
  }
}

// A repeated call has to report success just as the first did, and a zone has to resolve
// afterwards.
TEST(OrgTime, DatabaseLoadsOnceAndHoldsTheDefaultZone) {
  EXPECT_TRUE(ensureTimeZonesLoaded());
  EXPECT_TRUE(ensureTimeZonesLoaded());
  EXPECT_TRUE(orgTimeZone("Africa/Algiers").has_value());
}

// Counts GLib's critical warnings while it lives: a rejected name must be refused by our
// checks, not by a failed assertion inside GLib.
class CriticalCounter {
 public:
  // Registers for warnings as well as criticals of the "GLib" domain. GLib keeps the address of
  // `count_`, so the object must stay where it was built while the handler is registered.
  CriticalCounter()
      : id_(g_log_set_handler("GLib", static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
                              &CriticalCounter::count, &count_)) {}
  // Without the removal GLib would go on writing through a pointer to a dead object.
  ~CriticalCounter() { g_log_remove_handler("GLib", id_); }
  int count() const { return count_; }

 private:
  // Static because GLib calls a plain function; the last argument is the user data given at
  // registration, here the address of `count_`.
  static void count(const gchar*, GLogLevelFlags, const gchar*, gpointer counter) { ++*static_cast<int*>(counter); }
  // Declared before `id_`, so it is already zero when the initialiser of `id_` registers the
  // handler.
  int count_ = 0;
  guint id_;
};

TEST(OrgTime, OnlyDatabaseNamesAreZones) {
  const CriticalCounter criticals;
  for (const char* name : {"Africa/Algiers", "UTC", "Europe/Paris", "Etc/GMT+1", "America/Port-au-Prince",
                           "America/Argentina/Buenos_Aires"})
    EXPECT_TRUE(orgTimeZone(name).has_value()) << name;
  // Refused are offsets, POSIX rules such as "CET-1CEST", paths, doubled or trailing slashes, and
  // names such as "zone.tab" that belong to files beside the zones rather than to a zone.
  for (const char* name : {"", "Europe/Nowhere", "+01:00", "-05", "ABC3", "CET-1CEST", ":Europe/Paris",
                           "/usr/share/zoneinfo/Europe/Paris", "Europe/../Europe/Paris", "right/Europe/Paris",
                           "posix/Europe/Paris", "localtime", "Europe/", "Europe//Paris", "zone.tab", "leapseconds"})
    EXPECT_FALSE(orgTimeZone(name).has_value()) << name;
  EXPECT_EQ(criticals.count(), 0);
}

TEST(OrgTime, FormatOrgShowsTheOrganisationWallClock) { expectFormatCases(); }

TEST(OrgTime, FormatOrgIsolatedWrapsTheSameText) {
  // U+2066 and U+2069 open and close a left-to-right isolate, which keeps the digits in order
  // inside Arabic text. A text that cannot be read is wrapped too.
  EXPECT_EQ(formatOrgIsolated("2025-03-01T23:30:00Z", "Africa/Algiers", "ar"), "\u20662025-03-02 00:30\u2069");
  EXPECT_EQ(formatOrgIsolated("garbage", "Africa/Algiers", "ar"), "\u2066garbage\u2069");
}

TEST(OrgTime, TextWithoutOffsetIsDesktopLocalTime) {
  {
    testsupport::ZoneGuard tz("Asia/Tokyo");  // UTC+9, no summer time
    // 09:30 in Tokyo is 00:30 UTC, which Algiers shows as 01:30.
    EXPECT_EQ(formatOrg("2025-03-01T09:30:00", "Africa/Algiers", "fr"), "2025-03-01 01:30");
    // A date alone means local midnight: 15:00 UTC on the day before, so 16:00 in Algiers.
    EXPECT_EQ(formatOrg("2025-03-01", "Africa/Algiers", "fr"), "2025-02-28 16:00");
    // An explicit offset wins over the desktop's zone.
    EXPECT_EQ(formatOrg("2025-03-01T09:30:00Z", "Africa/Algiers", "fr"), "2025-03-01 10:30");
  }
  {
    testsupport::ZoneGuard tz("America/New_York");  // UTC-5 in March before the change
    EXPECT_EQ(formatOrg("2025-03-01T09:30:00", "Africa/Algiers", "fr"), "2025-03-01 15:30");
    EXPECT_EQ(formatOrg("2025-03-01 09:30", "UTC", "fr"), "2025-03-01 14:30");
  }
}

TEST(OrgTime, ToOrgLocalGivesTheWallClockFields) {
  const auto local = toOrgLocal(utc(2025, 3, 1, 23, 30), "Africa/Algiers");
  EXPECT_EQ(local.get_year(), 2025);
  EXPECT_EQ(local.get_month(), 3);
  EXPECT_EQ(local.get_day_of_month(), 2);
  EXPECT_EQ(local.get_hour(), 0);
  EXPECT_EQ(local.get_minute(), 30);
  // The offset is counted in microseconds; one hour is 3,600,000,000, more than a signed 32-bit
  // integer holds.
  EXPECT_EQ(local.get_utc_offset(), 3600LL * G_TIME_SPAN_SECOND);
  // Conversion changes the fields, not the instant.
  EXPECT_EQ(local.to_unix(), utc(2025, 3, 1, 23, 30).to_unix());

  const auto unknown = toOrgLocal(utc(2025, 3, 1, 23, 30), "Nowhere/Land");
  EXPECT_EQ(unknown.get_hour(), 23);
  EXPECT_EQ(unknown.get_utc_offset(), 0);
  // A default-constructed Glib::DateTime holds no date, and that is an error rather than a
  // fallback to UTC.
  EXPECT_THROW(toOrgLocal(Glib::DateTime(), "UTC"), std::invalid_argument);
}

TEST(OrgTime, DayStartsFollowSummerTime) {
  struct Case {
    int y, m, d;
    const char* zone;
    Glib::DateTime start;
  };
  // Clocks change after midnight, so the day of the change still starts under the old offset and
  // the following day is the first to start under the new one. Paris: 30 March starts at 23:00 UTC
  // (UTC+1), 31 March at 22:00 UTC (UTC+2).
  const std::vector<Case> cases = {
      {2025, 3, 2, "Africa/Algiers", utc(2025, 3, 1, 23)},
      {2025, 3, 29, "Europe/Paris", utc(2025, 3, 28, 23)},
      {2025, 3, 30, "Europe/Paris", utc(2025, 3, 29, 23)},  // the day clocks go forward
      {2025, 3, 31, "Europe/Paris", utc(2025, 3, 30, 22)},
      {2025, 10, 26, "Europe/Paris", utc(2025, 10, 25, 22)},  // the day clocks go back
      {2025, 10, 27, "Europe/Paris", utc(2025, 10, 26, 23)},
      {2025, 3, 9, "America/New_York", utc(2025, 3, 9, 5)},
      {2025, 3, 10, "America/New_York", utc(2025, 3, 10, 4)},
      {2025, 3, 2, "Nowhere/Land", utc(2025, 3, 2)},
  };
  for (const auto& c : cases) {
    const auto start = orgDayStartUtc(c.y, c.m, c.d, c.zone);
    EXPECT_EQ(start.to_unix(), c.start.to_unix()) << c.y << "-" << c.m << "-" << c.d << " " << c.zone;
    // Equal Unix seconds would not show the zone of the result, so its being in UTC is checked
    // separately.
    EXPECT_EQ(start.get_utc_offset(), 0);
  }
  // Length of a Paris day as the distance between two neighbouring starts: from 23:00 UTC on 29
  // March to 22:00 UTC on 30 March is 23 hours.
  const auto hoursOf = [](int m, int d) {
    const auto next = orgDayStartUtc(2025, m, d + 1, "Europe/Paris").to_unix();
    return (next - orgDayStartUtc(2025, m, d, "Europe/Paris").to_unix()) / 3600;
  };
  EXPECT_EQ(hoursOf(3, 30), 23);
  EXPECT_EQ(hoursOf(10, 26), 25);
  EXPECT_EQ(hoursOf(7, 1), 24);
}

TEST(OrgTime, LocalWallTimeToUtc) {
  EXPECT_EQ(orgLocalToUtc(2025, 7, 1, 12, 0, "Europe/Paris").to_unix(), utc(2025, 7, 1, 10).to_unix());
  EXPECT_EQ(orgLocalToUtc(2025, 1, 1, 12, 0, "Europe/Paris").to_unix(), utc(2025, 1, 1, 11).to_unix());
  EXPECT_EQ(orgLocalToUtc(2025, 3, 2, 0, 30, "Africa/Algiers").to_unix(), utc(2025, 3, 1, 23, 30).to_unix());
  EXPECT_EQ(orgLocalToUtc(2025, 3, 2, 0, 30, "Nowhere/Land").to_unix(), utc(2025, 3, 2, 0, 30).to_unix());
  // 02:30 does not exist in Paris on 30 March 2025; GLib places it an hour either side.
  const auto gap = orgLocalToUtc(2025, 3, 30, 2, 30, "Europe/Paris").to_unix();
  // Read at UTC+2 the missing 02:30 is 00:30 UTC, read at UTC+1 it is 01:30 UTC; the two bounds
  // admit both readings.
  EXPECT_GE(gap, utc(2025, 3, 30, 0, 30).to_unix());
  EXPECT_LE(gap, utc(2025, 3, 30, 1, 30).to_unix());
}

TEST(OrgTime, FieldsCarryOverLikeCalendarArithmetic) {
  // Day 0 is the last day of the month before, so leap years show: 28 February in 2025, 29 in
  // 2024. Counting on, day -6 of March 2025 is 22 February.
  EXPECT_EQ(orgDayStartUtc(2025, 3, 0, "UTC").to_unix(), utc(2025, 2, 28).to_unix());
  EXPECT_EQ(orgDayStartUtc(2024, 3, 0, "UTC").to_unix(), utc(2024, 2, 29).to_unix());
  EXPECT_EQ(orgDayStartUtc(2025, 3, -6, "UTC").to_unix(), utc(2025, 2, 22).to_unix());
  EXPECT_EQ(orgDayStartUtc(2024, 13, 1, "UTC").to_unix(), utc(2025, 1, 1).to_unix());
  EXPECT_EQ(orgDayStartUtc(2025, 0, 1, "UTC").to_unix(), utc(2024, 12, 1).to_unix());
  // Both overflows add up: 24 hours and 60 minutes after the start of 31 January is 01:00 on 1
  // February.
  EXPECT_EQ(orgLocalToUtc(2025, 1, 31, 24, 60, "UTC").to_unix(), utc(2025, 2, 1, 1, 0).to_unix());
  // Hour -1 is 23:00 local time on 28 February, which is 22:00 UTC.
  EXPECT_EQ(orgLocalToUtc(2025, 3, 1, -1, 0, "Africa/Algiers").to_unix(), utc(2025, 2, 28, 22).to_unix());
  // GLib's dates cover the years 1 to 9999; carrying over beyond either end throws.
  EXPECT_THROW(orgDayStartUtc(10000, 1, 1, "UTC"), std::out_of_range);
  EXPECT_THROW(orgDayStartUtc(1, 1, 0, "UTC"), std::out_of_range);
}

TEST(OrgTime, TodayIsTheOrganisationDate) {
  EXPECT_EQ(orgToday("Africa/Algiers", utc(2025, 3, 1, 23, 30)), year(2025) / month(3) / day(2));
  // 22:59 UTC is 23:59 in Algiers, the last minute that still belongs to 1 March.
  EXPECT_EQ(orgToday("Africa/Algiers", utc(2025, 3, 1, 22, 59)), year(2025) / month(3) / day(1));
  EXPECT_EQ(orgToday("Nowhere/Land", utc(2025, 3, 1, 23, 30)), year(2025) / month(3) / day(1));
  EXPECT_EQ(orgToday("America/New_York", utc(2025, 1, 1, 3)), year(2024) / month(12) / day(31));
  // `now` given in another zone counts as the same instant
  const auto tokyo = utc(2025, 3, 1, 23, 30).to_timezone(Glib::TimeZone::create("Asia/Tokyo"));
  EXPECT_EQ(orgToday("Africa/Algiers", tokyo), year(2025) / month(3) / day(2));

  EXPECT_THROW(orgToday("UTC", Glib::DateTime()), std::invalid_argument);

  // Midnight may pass in Kolkata between the calls, so the clock is read on both sides and either
  // date is accepted.
  const auto before = orgToday("Asia/Kolkata", Glib::DateTime::create_now_utc());
  const auto today = orgToday("Asia/Kolkata");
  const auto after = orgToday("Asia/Kolkata", Glib::DateTime::create_now_utc());
  EXPECT_TRUE(today == before || today == after);
}

TEST(OrgTime, FormattingIgnoresTheProcessLocale) {
  {
    ScopedLocale c(LC_ALL, "C.UTF-8");
    ASSERT_TRUE(c.ok());
    expectFormatCases();
  }
  ScopedLocale french(LC_ALL, "fr_FR.UTF-8");
  if (!french.ok()) GTEST_SKIP() << "fr_FR.UTF-8 is not installed (scripts/setup.sh generates it)";
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");  // the locale is really in force
  expectFormatCases();
  EXPECT_EQ(formatDisplayPattern(utc(2025, 3, 2, 0, 30)), "2025-03-02 00:30");
  // Mixes the categories: French number rules with the C locale's time names, so a dependence on
  // just one of them shows as well.
  ScopedLocale numeric(LC_NUMERIC, "fr_FR.UTF-8");
  ScopedLocale timeNames(LC_TIME, "C");
  expectFormatCases();
}

TEST(IsoDateTime, ReadsTheServerForms) {
  // Fixes the local zone, because two of the rows carry no offset.
  testsupport::ZoneGuard tz("Asia/Tokyo");
  struct Case {
    const char* text;
    Glib::DateTime instant;
    // Expected separately because Unix seconds drop the fraction. Digits after the sixth are cut:
    // ",123456789" gives 123456.
    int micro;
  };
  const std::vector<Case> cases = {
      {"2025-03-01T23:30:00Z", utc(2025, 3, 1, 23, 30), 0},
      {"2025-03-01t23:30:00z", utc(2025, 3, 1, 23, 30), 0},
      {"2025-03-01T23:30:00.5Z", utc(2025, 3, 1, 23, 30), 500000},
      {"2025-03-01T23:30:00,123456789Z", utc(2025, 3, 1, 23, 30), 123456},
      {"2025-03-01T23:30Z", utc(2025, 3, 1, 23, 30), 0},
      {"2025-03-01T23Z", utc(2025, 3, 1, 23), 0},
      {"2025-03-01T23:30:00 +01:00", utc(2025, 3, 1, 22, 30), 0},
      {"2025-03-01T23:30:00+0130", utc(2025, 3, 1, 22, 0), 0},
      {"2025-03-01T23:30:00+01", utc(2025, 3, 1, 22, 30), 0},
      {"2025-03-01T23:30:00-02:00", utc(2025, 3, 2, 1, 30), 0},
      {"20250301T2330Z", utc(2025, 3, 1, 23, 30), 0},
      {"2025-03-01T09:00:00", utc(2025, 3, 1, 0), 0},  // Tokyo
      {"2025-03-01", utc(2025, 2, 28, 15), 0},
      {"2024-02-29T00:00:00Z", utc(2024, 2, 29), 0},
  };
  for (const auto& c : cases) {
    const auto parsed = parseIsoDateTime(c.text);
    // Has to end the test on failure, as the next lines dereference the result.
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(parsed->to_unix(), c.instant.to_unix()) << c.text;
    EXPECT_EQ(parsed->get_microsecond(), c.micro) << c.text;
  }
  // Among the refused forms are mixtures of the compact and the dashed notation, incomplete
  // fields, values out of range, an offset after a bare date, and blanks around the text.
  for (const char* bad : {"", "2025", "2025-03", "2025-03-1", "2025-0301", "2025-03-01T", "2025-03-01T2",
                          "2025-03-01T23:3", "2025-03-01T23:30:", "2025-03-01T23:3000", "2025-03-01T23:30:00.",
                          "2025-03-01T24:00:00Z", "2025-03-01T23:60:00Z", "2025-03-01T23:30:61Z", "2025-04-31",
                          "0000-01-01", "2025-03-01Z", "2025-03-01T23:30:00+1", "2025-03-01T23:30:00+24:00",
                          "2025-03-01T23:30:00+01:60", " 2025-03-01", "2025-03-01 ", "+2025-03-01", "yesterday"})
    EXPECT_FALSE(parseIsoDateTime(bad).has_value()) << bad;
}

}  // namespace
}  // namespace app
