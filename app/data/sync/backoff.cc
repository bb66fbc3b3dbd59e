#include "data/sync/backoff.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <string>

namespace app {

namespace {

using std::chrono::milliseconds;

constexpr int kMaxAttempt = 20;
constexpr milliseconds kMaxRetryAfter = std::chrono::seconds(3600);

constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// base * 2^attempt without overflow: a huge base saturates instead of wrapping into a
// negative (and so tiny) ceiling.
std::int64_t scaledCeiling(std::int64_t base, int attempt) {
  const std::int64_t factor = std::int64_t{1} << attempt;
  if (base > std::numeric_limits<std::int64_t>::max() / factor) return std::numeric_limits<std::int64_t>::max();
  if (base < std::numeric_limits<std::int64_t>::min() / factor) return std::numeric_limits<std::int64_t>::min();
  return base * factor;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isWordChar(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// An optional sign and decimal digits. A number too long for 64 bits saturates: it is
// still plainly a number of seconds, and the clamp below makes it the longest wait.
std::optional<std::int64_t> wholeNumber(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty() || !std::all_of(s.begin(), s.end(), isDigit)) return std::nullopt;
  constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 1000;  // still fits as ms
  std::int64_t n = 0;
  for (char c : s) {
    n = n * 10 + (c - '0');
    if (n >= kLimit) return negative ? -kLimit : kLimit;
  }
  return negative ? -n : n;
}

// Digits at [pos, pos + count) as a number; the caller has checked that they are digits.
int digitsAt(std::string_view s, std::size_t pos, std::size_t count) {
  int n = 0;
  for (std::size_t i = pos; i < pos + count; ++i) n = n * 10 + (s[i] - '0');
  return n;
}

// "Www, DD Mmm YYYY HH:MM:SS GMT": 'w' a word character, 'd' a digit, anything else
// itself.
constexpr std::string_view kHttpDateShape = "www, dd www dddd dd:dd:dd GMT";

bool hasHttpDateShape(std::string_view text) {
  if (text.size() != kHttpDateShape.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char want = kHttpDateShape[i];
    const bool ok = want == 'w' ? isWordChar(text[i]) : want == 'd' ? isDigit(text[i]) : text[i] == want;
    if (!ok) return false;
  }
  return true;
}

}  // namespace

RandomDraw uniformDraw(std::mt19937_64& engine) {
  return [&engine](std::int64_t upper) { return std::uniform_int_distribution<std::int64_t>(0, upper)(engine); };
}

milliseconds fullJitterBackoff(int attempt, const RandomDraw& random, BackoffBounds bounds) {
  const int a = std::clamp(attempt, 0, kMaxAttempt);
  const std::int64_t ceiling = std::min(bounds.cap.count(), scaledCeiling(bounds.base.count(), a));
  const std::int64_t upper = std::max<std::int64_t>(1, ceiling);
  const std::int64_t drawn = random(upper);
  if (drawn < 0 || drawn > upper)
    throw std::logic_error("back-off random source answered " + std::to_string(drawn) + " outside 0.." +
                           std::to_string(upper));
  return milliseconds(drawn);
}

std::optional<milliseconds> parseRetryAfter(std::optional<std::string_view> value,
                                            std::chrono::system_clock::time_point now) {
  if (!value) return std::nullopt;
  const std::string_view text = trimmed(*value);
  if (text.empty()) return std::nullopt;
  milliseconds delay;
  if (const auto seconds = wholeNumber(text)) {
    delay = std::chrono::seconds(*seconds);
  } else if (const auto date = parseHttpDate(text)) {
    // In whole seconds first: a date centuries away is more nanoseconds than a count holds.
    const std::chrono::seconds ahead = *date - std::chrono::floor<std::chrono::seconds>(now);
    if (ahead > kMaxRetryAfter) return kMaxRetryAfter;
    if (ahead < std::chrono::seconds(0)) return milliseconds(0);
    delay = std::chrono::duration_cast<milliseconds>(*date - now);
  } else {
    return std::nullopt;
  }
  return std::clamp(delay, milliseconds(0), kMaxRetryAfter);
}

std::optional<std::chrono::sys_seconds> parseHttpDate(std::string_view text) {
  if (!hasHttpDateShape(text)) return std::nullopt;
  const auto month = std::find(kMonths.begin(), kMonths.end(), text.substr(8, 3));
  if (month == kMonths.end()) return std::nullopt;
  const std::chrono::year_month_day day{std::chrono::year(digitsAt(text, 12, 4)),
                                        std::chrono::month(static_cast<unsigned>(month - kMonths.begin() + 1)),
                                        std::chrono::day(static_cast<unsigned>(digitsAt(text, 5, 2)))};
  const int hour = digitsAt(text, 17, 2);
  const int minute = digitsAt(text, 20, 2);
  const int second = digitsAt(text, 23, 2);
  // A field out of range is refused rather than rolled over into another day; 60 is
  // the leap second that HTTP dates may carry.
  if (!day.ok() || hour > 23 || minute > 59 || second > 60) return std::nullopt;
  return std::chrono::sys_days(day) + std::chrono::hours(hour) + std::chrono::minutes(minute) +
         std::chrono::seconds(second);
}

}  // namespace app
