#include "components/trip_texts.h"

#include <json/json_numbers.h>
#include <cmath>

#include "base/api/api_failure.h"
#include "base/time/org_time.h"
#include "base/time/rtl_text.h"

namespace app {

std::string stopDurationText(std::int64_t seconds) {
  const std::int64_t minutes = fw::json::roundHalfAway(static_cast<double>(seconds) / 60).value_or(0);
  if (minutes < 60) return isolateLeftToRight(std::to_string(minutes) + " min");
  const std::int64_t rest = minutes % 60;
  return isolateLeftToRight(std::to_string(minutes / 60) + " h " + (rest < 10 ? "0" : "") + std::to_string(rest));
}

std::string orgTimeOrDash(std::string_view iso, std::string_view zone, std::string_view language) {
  if (iso.empty()) return "—";
  return formatOrgIsolated(iso, zone, language);
}

void logShownFailure(std::string_view what, const std::exception_ptr& failure, std::exception_ptr& shown) {
  if (!failure || failure == shown) return;
  shown = failure;
  logUnlessCancelled("trips: ", what, failure);
}

}  // namespace app
