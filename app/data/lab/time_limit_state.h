#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "json/json.h"

namespace app {

// The discharge time limit of one load: minutes since batching against the allowed
// minutes.
struct TimeLimitState {
  std::optional<std::int64_t> elapsedMinutes;
  std::int64_t limitMinutes = 90;
  std::optional<std::int64_t> remainingMinutes;
  bool exceeded = false;
  std::optional<std::string> overrideReason;

  // None unless `value` is an object. Minutes are a JSON number truncated to whole
  // minutes or a text holding a whole number; the limit is 90 when it does not read; the
  // remaining minutes are the answer's, else the limit minus the elapsed minutes when
  // those are known (negative past the limit). Exceeded only for the JSON value true.
  static std::optional<TimeLimitState> fromJson(const fw::Json& value);

  // Elapsed over limit; 0 when the elapsed minutes are unknown or the limit is 0 or less.
  double ratio() const;

  bool operator==(const TimeLimitState&) const = default;
};

// The colour of the time-limit rule (chip, card and progress bar alike), as ARGB: red
// when exceeded, amber from a ratio of 0.8, else teal.
inline constexpr std::uint32_t kTimeLimitRed = 0xFFDC2626;
inline constexpr std::uint32_t kTimeLimitAmber = 0xFFD97706;
inline constexpr std::uint32_t kTimeLimitTeal = 0xFF0F766E;
std::uint32_t timeLimitColor(const TimeLimitState& state);

}  // namespace app
