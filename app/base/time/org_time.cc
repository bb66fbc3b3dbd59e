/*
 * Converts between UTC instants and an organisation's wall clock, and prints wall-clock fields as
 * digits. Each conversion resolves its zone through zoneOrUtc, where a refused name becomes UTC
 * instead of an error. On the way to UTC, the fields pass through carried before GLib sees them;
 * on the way back, toOrgLocal changes the zone and formatDisplayPattern prints the result. The
 * state shared by these functions is the database lookup, made on first use and kept for the
 * process.
 */
#include "base/time/org_time.h"

#include <glib.h>
#include <glibmm/timezone.h>
#include <log/debug_log.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "base/time/iso_date_time.h"
#include "base/time/rtl_text.h"

namespace app {
namespace {

// Where GLib reads zones from: TZDIR when set, else the system's directory.
std::string zoneDirectory() {
  const char* dir = g_getenv("TZDIR");
  return (dir != nullptr && *dir != '\0') ? dir : "/usr/share/zoneinfo";
}

// A compiled zone. The directory also holds tables and lists ("leapseconds",
// "iso3166.tab"), which GLib would complain about before refusing them.
bool isZoneFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char magic[4] = {};
  // A missing path, a directory or a file shorter than four bytes fails the read, which makes the
  // answer false. The view needs its explicit length because magic has no terminating zero.
  return in.read(magic, sizeof magic) && std::string_view(magic, sizeof magic) == "TZif";
}

struct ZoneDatabase {
  std::string directory;
  bool available = false;
};

ZoneDatabase findZoneDatabase() {
  ZoneDatabase db{zoneDirectory(), false};
  // One zone stands for the whole database: its file must carry the TZif mark, and GLib must be
  // able to load it as well.
  if (isZoneFile(db.directory + "/Africa/Algiers")) {
    GTimeZone* tz = g_time_zone_new_identifier("Africa/Algiers");
    db.available = tz != nullptr;
    // The zone was made only as a test, so its reference is given back here.
    if (tz != nullptr) g_time_zone_unref(tz);
  }
  if (!db.available)
    fw::debugLog("time zones unavailable: ", "no database in " + db.directory + "; every zone reads as UTC");
  return db;
}

// Read once per process: the database does not change under a running application.
const ZoneDatabase& zoneDatabase() {
  // Initialisation of a local static runs once even when threads race to it, so the message about
  // a missing database is logged at most once.
  static const ZoneDatabase db = findZoneDatabase();
  return db;
}

// Only plain database names: GLib would also take an absolute path, ":"-prefixed names,
// offsets ("+01:00") and POSIX rules ("ABC3"), none of which the database holds; the
// "posix/" and "right/" copies are not names of their own ("right/" counts leap seconds),
// and "localtime" and "posixrules" are the desktop's settings, not zones.
bool isZoneName(std::string_view name) {
  if (name.empty() || name.size() > 255) return false;
  const char first = name.front();
  if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))) return false;
  // orgTimeZone appends the name to the database directory, so ".." could lead out of it.
  if (name.find("..") != std::string_view::npos || name.find("//") != std::string_view::npos) return false;
  if (name.back() == '/') return false;
  if (name.starts_with("posix/") || name.starts_with("right/")) return false;
  if (name == "localtime" || name == "posixrules") return false;
  for (const char c : name) {
    // The sign characters are needed for names such as "Etc/GMT+1". A rule such as "ABC3" also
    // passes this test; it is the file check in orgTimeZone that turns it down.
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                    c == '_' || c == '-' || c == '+';
    if (!ok) return false;
  }
  return true;
}

Glib::TimeZone zoneOrUtc(std::string_view zone) {
  auto tz = orgTimeZone(zone);
  return tz ? *tz : Glib::TimeZone::create_utc();
}

// Wall-clock fields after carrying over out-of-range values.
struct WallClock {
  int year, month, day, hour, minute;
};

// Division that rounds down for either sign, where C++ rounds towards zero: -1 / 12 is 0, and the
// correction makes it -1. Months before January depend on this.
long long floorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

WallClock carried(int year, int month, int day, int hour, int minute) {
  using namespace std::chrono;
  // Month 0 of 2024: floorDiv(-1, 12) is -1, so the year becomes 2023 and the month -1 + 12 + 1 =
  // 12, December.
  const long long y = year + floorDiv(month - 1LL, 12);
  const long long m = month - 1LL - floorDiv(month - 1LL, 12) * 12 + 1;
  // Tested before the casts below narrow the values. A day, hour or minute that carries past the
  // limit afterwards is caught in wallTimeIn.
  if (y < 1 || y > 9999) throw std::out_of_range("date outside the years 1 to 9999");
  const sys_days first{std::chrono::year(static_cast<int>(y)) / std::chrono::month(static_cast<unsigned>(m)) / 1};
  // Adding durations to the first of the month does the carrying: 31 April is 1 April plus 30
  // days, which is 1 May, and hour -1 is 23:00 on the day before.
  const auto at = first + days(day - 1LL) + hours(hour) + std::chrono::minutes(minute);
  // Times before 1970 count as negative, so rounding down is needed to stay on the same day;
  // rounding towards zero would pick the next day and leave a negative time.
  const auto date = floor<days>(at);
  const year_month_day ymd{date};
  const hh_mm_ss<std::chrono::minutes> time{at - date};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(time.hours().count()),
          static_cast<int>(time.minutes().count())};
}

Glib::DateTime wallTimeIn(const Glib::TimeZone& tz, int year, int month, int day, int hour, int minute) {
  const WallClock w = carried(year, month, day, hour, minute);
  auto at = Glib::DateTime::create(tz, w.year, w.month, w.day, w.hour, w.minute, 0);
  // GLib gives a null date-time for fields it cannot represent. After carried that can still be
  // the year: day 32 of December 9999 falls in the year 10000.
  if (!at) throw std::out_of_range("date outside the years 1 to 9999");
  return at;
}

// Pads with zeros on the left and never cuts: 7 at width 2 gives "07", and 12345 at width 4 stays
// whole. Zero yields no digits in the loop, so the padding alone writes "00". A minus sign is not
// counted in the width.
void appendPadded(std::string& out, int value, int width) {
  std::string digits;
  for (int v = value < 0 ? -value : value; v > 0; v /= 10)
    digits.insert(digits.begin(), static_cast<char>('0' + v % 10));
  if (value < 0) out += '-';
  for (int i = static_cast<int>(digits.size()); i < width; ++i) out += '0';
  out += digits;
}

// `now` (the present when left out) on the organisation's clock; `caller` names the
// function in the message of a null instant.
Glib::DateTime orgNow(std::string_view zone, const std::optional<Glib::DateTime>& now, const char* caller) {
  // An absent now means the present, while a now that holds a null DateTime is a caller's error;
  // the two must not be confused.
  if (now && !*now) throw std::invalid_argument(std::string(caller) + " needs an instant as now");
  const Glib::DateTime at = now ? *now : Glib::DateTime::create_now_utc();
  return toOrgLocal(at.to_utc(), zone);
}

}  // namespace

bool ensureTimeZonesLoaded() { return zoneDatabase().available; }

std::optional<Glib::TimeZone> orgTimeZone(std::string_view zone) {
  if (!ensureTimeZonesLoaded() || !isZoneName(zone)) return std::nullopt;
  const std::string name(zone);
  if (!isZoneFile(zoneDatabase().directory + "/" + name)) return std::nullopt;
  GTimeZone* tz = g_time_zone_new_identifier(name.c_str());
  // g_time_zone_new_identifier returns null for a zone it cannot load, where the older
  // g_time_zone_new would quietly give UTC.
  if (tz == nullptr) return std::nullopt;
  // With false, wrap takes no further reference: the one just received passes to the wrapper,
  // which releases it.
  return Glib::wrap(tz, false);
}

Glib::DateTime toOrgLocal(const Glib::DateTime& instant, std::string_view zone) {
  if (!instant) throw std::invalid_argument("toOrgLocal needs an instant");
  return instant.to_timezone(zoneOrUtc(zone));
}

Glib::DateTime orgDayStartUtc(int year, int month, int day, std::string_view zone) {
  return wallTimeIn(zoneOrUtc(zone), year, month, day, 0, 0).to_utc();
}

Glib::DateTime orgLocalToUtc(int year, int month, int day, int hour, int minute, std::string_view zone) {
  return wallTimeIn(zoneOrUtc(zone), year, month, day, hour, minute).to_utc();
}

std::chrono::year_month_day orgToday(std::string_view zone, std::optional<Glib::DateTime> now) {
  const Glib::DateTime local = orgNow(zone, now, "orgToday");
  return std::chrono::year(local.get_year()) / std::chrono::month(static_cast<unsigned>(local.get_month())) /
         std::chrono::day(static_cast<unsigned>(local.get_day_of_month()));
}

std::string orgTodayKey(std::string_view zone, std::optional<Glib::DateTime> now) {
  // The first ten characters are exactly the date, because years of up to 9999 are padded to four
  // digits.
  return formatDisplayPattern(orgNow(zone, now, "orgTodayKey")).substr(0, 10);
}

std::string formatDisplayPattern(const Glib::DateTime& wallClock) {
  if (!wallClock) throw std::invalid_argument("formatDisplayPattern needs a date-time");
  std::string out;
  out.reserve(16);
  appendPadded(out, wallClock.get_year(), 4);
  out += '-';
  appendPadded(out, wallClock.get_month(), 2);
  out += '-';
  appendPadded(out, wallClock.get_day_of_month(), 2);
  out += ' ';
  appendPadded(out, wallClock.get_hour(), 2);
  out += ':';
  appendPadded(out, wallClock.get_minute(), 2);
  return out;
}

std::string formatOrg(std::string_view iso, std::string_view zone, [[maybe_unused]] std::string_view language) {
  const auto parsed = parseIsoDateTime(iso);
  // The input comes back exactly as given, without the digit conversion of the next line.
  if (!parsed) return std::string(iso);
  return asciiDigits(formatDisplayPattern(toOrgLocal(parsed->to_utc(), zone)));
}

std::string formatOrgIsolated(std::string_view iso, std::string_view zone, std::string_view language) {
  return isolateLeftToRight(formatOrg(iso, zone, language));
}

}  // namespace app
