/*
 * Small helpers that format durations and times for display and keep repeated failures out of the
 * log.
 */
#include "components/trip_texts.h"

#include <json/json_numbers.h>
#include <cmath>

#include "base/api/api_failure.h"
#include "base/i18n/number_format.h"
#include "base/time/bidi_isolate.h"
#include "base/time/org_time.h"
#include "base/time/rtl_text.h"
#include "data/production/production_format.h"

namespace app {

std::string stopDurationText(std::int64_t seconds, std::string_view language) {
  // Rounding comes before the choice of form, so 3570 seconds (59.5 minutes) becomes 60 and reads
  // "1 h 00", not "60 min".
  const std::int64_t minutes = fw::json::roundHalfAway(static_cast<double>(seconds) / 60).value_or(0);
  const std::string text =
      minutes < 60 ? std::to_string(minutes) + " " + unitLabel("min", language)
                   : std::to_string(minutes / 60) + " " + unitLabel("h", language) + " " + padTwo(minutes % 60);
  // Arabic takes the direction of its unit, every other language reads left to right.
  return language == "ar" ? isolateFirstStrong(text) : isolateLeftToRight(text);
}

std::string orgTimeOrDash(std::string_view iso, std::string_view zone, std::string_view language) {
  if (iso.empty()) return "—";
  return formatOrgIsolated(iso, zone, language);
}

void logShownFailure(std::string_view what, const std::exception_ptr& failure, std::exception_ptr& shown) {
  // Pointers are equal only for the same exception object, so a redraw stays silent while a new
  // failure with the same text is logged.
  if (!failure || failure == shown) return;
  shown = failure;
  logUnlessCancelled("trips: ", what, failure);
}

}  // namespace app
