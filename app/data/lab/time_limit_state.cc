#include "data/lab/time_limit_state.h"

#include <nlohmann/json.hpp>

#include "data/lab/lab_readers.h"

namespace app {

std::optional<TimeLimitState> TimeLimitState::fromJson(const fw::Json& value) {
  if (!value.is_object()) return std::nullopt;
  TimeLimitState state;
  state.elapsedMinutes = lab::integer(value, "elapsedMinutes");
  state.limitMinutes = lab::integer(value, "limitMinutes").value_or(90);
  state.remainingMinutes = lab::integer(value, "remainingMinutes");
  if (!state.remainingMinutes && state.elapsedMinutes)
    state.remainingMinutes = state.limitMinutes - *state.elapsedMinutes;
  state.exceeded = lab::truth(value, "exceeded");
  state.overrideReason = lab::optionalText(value, "overrideReason");
  return state;
}

double TimeLimitState::ratio() const {
  if (!elapsedMinutes || limitMinutes <= 0) return 0.0;
  return static_cast<double>(*elapsedMinutes) / static_cast<double>(limitMinutes);
}

std::uint32_t timeLimitColor(const TimeLimitState& state) {
  if (state.exceeded) return kTimeLimitRed;
  return state.ratio() >= 0.8 ? kTimeLimitAmber : kTimeLimitTeal;
}

}  // namespace app
