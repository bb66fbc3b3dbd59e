/*
 * Turns one board trip into the texts its card shows: the next dispatch step, the arrival line,
 * the position button's label and a map address. The functions share no state and may be called in
 * any order. Time zone, language and the current moment come in as arguments, so the same input
 * gives the same rule and numbers.
 */
#include "data/production/trip_card_rules.h"

#include <json/json_numbers.h>

#include "base/i18n/number_format.h"
#include "base/i18n/tr.h"
#include "data/production/production_format.h"
#include "data/wire/decimal_text.h"

namespace app {

std::optional<TripStep> nextTripStep(std::string_view status) {
  if (status == "planned") return TripStep{"prodStartLoading", "loading"};
  if (status == "loading") return TripStep{"prodLoaded", "loaded"};
  if (status == "loaded") return TripStep{"prodDepart", "in_transit"};
  return std::nullopt;
}

std::string etaText(const BoardTrip& trip, std::string_view zone, std::string_view language) {
  if (!trip.eta) return "\u2014";
  const BoardEta& eta = *trip.eta;
  if (eta.state == "delivered") {
    if (eta.etaAt) return filledText("clientEtaDeliveredAt", language, {{"time", clockText(*eta.etaAt, zone)}});
    return tr("clientTrip_delivered", language);
  }
  // From here the state no longer matters except through the order of the tests: a trip on site
  // never shows an estimate, even when it still carries one.
  if (eta.state == "on_site") return tr("clientEtaOnSite", language);
  // Minutes count only on a "live" basis; an estimate with another basis, or live without minutes,
  // falls through to its clock time.
  if (eta.etaAt && eta.basis == "live" && eta.minutes)
    return filledText("clientEtaArrivesIn", language, {{"min", formatDuration(*eta.minutes, language)}});
  if (eta.etaAt) return filledText("clientEtaAround", language, {{"time", clockText(*eta.etaAt, zone)}});
  if (eta.departsAt) return filledText("clientEtaDeparts", language, {{"time", clockText(*eta.departsAt, zone)}});
  return "\u2014";
}

std::string tripPositionLabel(const BoardTrip& trip, const Glib::DateTime& now, std::string_view language) {
  const std::int64_t speed = trip.speedKmh ? fw::json::roundHalfAway(*trip.speedKmh).value_or(0) : 0;
  std::int64_t ageMinutes = 0;
  if (trip.fixAt) {
    const GTimeSpan age = now.difference(*trip.fixAt);  // microseconds
    // Integer division drops the started minute: a fix 119 seconds old reads as 1 minute, one 59
    // seconds old as 0.
    if (age > 0) ageMinutes = age / G_TIME_SPAN_MINUTE;
  }
  return formatSpeed(static_cast<double>(speed), language) + " \u00B7 " + formatDuration(ageMinutes, language);
}

std::string streetMapAddress(std::string_view site, double latitude, double longitude) {
  const std::string lat = wire::shortestReal(latitude);
  const std::string lon = wire::shortestReal(longitude);
  return std::string(site) + "/?mlat=" + lat + "&mlon=" + lon + "#map=15/" + lat + "/" + lon;
}

}  // namespace app
