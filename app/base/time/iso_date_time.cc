/*
 * Parses ISO text in two stages: a cursor moves left to right while the read functions fill one
 * Fields record, then inRange checks the date and time and GLib builds the result. The read
 * functions must run in text order, since each starts where the last one stopped. A failed one may
 * leave cursor and fields partly advanced, so parseIsoDateTime gives up at once.
 */
#include "base/time/iso_date_time.h"

#include <glibmm/timezone.h>

#include <chrono>

namespace app {
namespace {

// A left-to-right reader over ASCII fields.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool atEnd() const { return pos_ == text_.size(); }
  // The '\0' at the end is neither a digit nor a separator, so callers can test the next character
  // without checking for the end first.
  char peek() const { return atEnd() ? '\0' : text_[pos_]; }

  bool take(char c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }

  bool takeAnyOf(std::string_view set) {
    if (atEnd() || set.find(peek()) == std::string_view::npos) return false;
    ++pos_;
    return true;
  }

  // Exactly `count` ASCII digits as a number.
  std::optional<int> digits(int count) {
    if (text_.size() - pos_ < static_cast<std::size_t>(count)) return std::nullopt;
    int value = 0;
    for (int i = 0; i < count; ++i) {
      const char c = text_[pos_ + i];
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    // The position moves only after all the digits have passed, so a failed read consumes nothing.
    pos_ += count;
    return value;
  }

  bool digitNext() const { return peek() >= '0' && peek() <= '9'; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

struct Fields {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, micro = 0;
  std::optional<int> offsetSeconds;  // none: local time
};

bool readDate(Cursor& in, Fields& f) {
  const auto year = in.digits(4);
  if (!year) return false;
  const bool dashed = in.take('-');
  const auto month = in.digits(2);
  // The first dash decides the form: "2025-0301" fails here for want of the second, and
  // "202503-01" fails at the day's digits.
  if (!month || (dashed && !in.take('-'))) return false;
  const auto day = in.digits(2);
  if (!day) return false;
  f.year = *year;
  f.month = *month;
  f.day = *day;
  return true;
}

bool readFraction(Cursor& in, Fields& f) {
  if (!in.digitNext()) return false;
  int scale = 100000;
  while (in.digitNext()) {
    const int digit = *in.digits(1);
    f.micro += digit * scale;
    // For ".25" the sum is 2 * 100000 + 5 * 10000 = 250000. After six digits the scale is 0, so
    // further digits are consumed but add nothing.
    scale /= 10;
  }
  return true;
}

bool readTime(Cursor& in, Fields& f) {
  const auto hour = in.digits(2);
  if (!hour) return false;
  f.hour = *hour;
  const bool colons = in.take(':');
  if (!colons && !in.digitNext()) return true;  // hours only
  const auto minute = in.digits(2);
  if (!minute) return false;
  f.minute = *minute;
  // Seconds must follow the style of the minutes: "10:30" and "1030" both stop here with second 0.
  if (colons ? !in.take(':') : !in.digitNext()) return true;
  const auto second = in.digits(2);
  if (!second) return false;
  f.second = *second;
  if (in.takeAnyOf(".,")) return readFraction(in, f);
  return true;
}

bool readOffset(Cursor& in, Fields& f) {
  in.take(' ');
  if (in.takeAnyOf("Zz")) {
    f.offsetSeconds = 0;
    return true;
  }
  const char sign = in.peek();
  if (!in.takeAnyOf("+-")) return false;
  const auto hours = in.digits(2);
  if (!hours || *hours > 23) return false;
  int minutes = 0;
  if (!in.atEnd()) {
    in.take(':');
    const auto m = in.digits(2);
    if (!m || *m > 59) return false;
    minutes = *m;
  }
  const int seconds = *hours * 3600 + minutes * 60;
  // "-03:30" gives -(3 * 3600 + 30 * 60) = -12600.
  f.offsetSeconds = sign == '-' ? -seconds : seconds;
  return true;
}

bool inRange(const Fields& f) {
  const std::chrono::year_month_day date{std::chrono::year(f.year), std::chrono::month(static_cast<unsigned>(f.month)),
                                         std::chrono::day(static_cast<unsigned>(f.day))};
  // date.ok() knows the month lengths and leap years, so 29 February 2025 is refused; so is a
  // second of 60.
  return f.year >= 1 && date.ok() && f.hour <= 23 && f.minute <= 59 && f.second <= 59;
}

Glib::TimeZone zoneOf(const Fields& f) {
  if (!f.offsetSeconds) return Glib::TimeZone::create_local();
  if (*f.offsetSeconds == 0) return Glib::TimeZone::create_utc();
  // The false tells wrap not to take a reference of its own: the wrapper takes over the one
  // g_time_zone_new_offset returned.
  return Glib::wrap(g_time_zone_new_offset(*f.offsetSeconds), false);
}

}  // namespace

std::optional<Glib::DateTime> parseIsoDateTime(std::string_view text) {
  Cursor in(text);
  Fields f;
  if (!readDate(in, f)) return std::nullopt;
  if (in.takeAnyOf("Tt ")) {
    if (!readTime(in, f)) return std::nullopt;
    if (!in.atEnd() && !readOffset(in, f)) return std::nullopt;
  }
  if (!in.atEnd() || !inRange(f)) return std::nullopt;
  auto parsed = Glib::DateTime::create(zoneOf(f), f.year, f.month, f.day, f.hour, f.minute, f.second);
  if (!parsed) return std::nullopt;
  // A TimeSpan counts microseconds, so the fraction is added as an integer and does not pass
  // through a floating-point seconds value.
  if (f.micro != 0) parsed = parsed.add(static_cast<Glib::TimeSpan>(f.micro));
  return parsed;
}

}  // namespace app
