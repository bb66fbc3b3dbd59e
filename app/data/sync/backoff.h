#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string_view>

namespace app {

// Draws a whole number uniformly from 0 to `upper`, both ends included. Callers hand
// in their own source so that retry schedules can be replayed in tests.
using RandomDraw = std::function<std::int64_t(std::int64_t upper)>;

// A draw over `engine`, which must outlive the returned function.
RandomDraw uniformDraw(std::mt19937_64& engine);

struct BackoffBounds {
  std::chrono::milliseconds base{std::chrono::seconds(2)};
  std::chrono::milliseconds cap{std::chrono::seconds(300)};
};

// Retry delay with full jitter: uniform over 0 .. min(cap, base * 2^attempt), the
// attempt clamped to 0..20 and the upper end never below 1 ms. Throws
// std::logic_error when `random` answers outside the range it was asked for.
std::chrono::milliseconds fullJitterBackoff(int attempt, const RandomDraw& random, BackoffBounds bounds = {});

// The delay that a "retry-after" header asks for: whole seconds or an HTTP date,
// limited to 0..3600 s; none for an absent, blank or unreadable value.
std::optional<std::chrono::milliseconds> parseRetryAfter(
    std::optional<std::string_view> value,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// An IMF-fixdate such as "Sun, 06 Nov 1994 08:49:37 GMT" as a UTC time; none for any
// other text, for a month not written exactly as "Jan" .. "Dec", and for fields that do
// not name a real calendar time. The weekday is not checked.
std::optional<std::chrono::sys_seconds> parseHttpDate(std::string_view text);

}  // namespace app
