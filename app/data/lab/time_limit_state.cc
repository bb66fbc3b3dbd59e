/*
 * Reads a load's time limit from JSON and derives from it the share of time used and the colour
 * that shows it.
 */
#include "data/lab/time_limit_state.h"

#include <json/json_members.h>
#include <json/json_numbers.h>

#include <nlohmann/json.hpp>

namespace app {

std::optional<TimeLimitState> TimeLimitState::fromJson(const fw::Json& value) {
  if (!value.is_object()) return std::nullopt;
  TimeLimitState state;
  state.elapsedMinutes = fw::json::optionalTruncatedInteger(value, "elapsedMinutes");
  // Read before the remaining minutes, whose fallback subtracts from it: limit 90 and elapsed 100
  // give -10.
  state.limitMinutes = fw::json::optionalTruncatedInteger(value, "limitMinutes").value_or(90);
  state.remainingMinutes = fw::json::optionalTruncatedInteger(value, "remainingMinutes");
  if (!state.remainingMinutes && state.elapsedMinutes)
    state.remainingMinutes = state.limitMinutes - *state.elapsedMinutes;
  state.exceeded = fw::json::flag(value, "exceeded");
  state.overrideReason = fw::json::optionalNonEmptyString(value, "overrideReason");
  return state;
}

double TimeLimitState::ratio() const {
  if (!elapsedMinutes || limitMinutes <= 0) return 0.0;
  // The casts keep the fraction; whole-number division would turn 72 of 90 into 0 instead of 0.8.
  return static_cast<double>(*elapsedMinutes) / static_cast<double>(limitMinutes);
}

std::uint32_t timeLimitColor(const TimeLimitState& state) {
  // The flag outranks the ratio: 100 of 90 minutes without it stays amber.
  if (state.exceeded) return kTimeLimitRed;
  return state.ratio() >= 0.8 ? kTimeLimitAmber : kTimeLimitTeal;
}

}  // namespace app
