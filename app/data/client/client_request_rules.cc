/*
 * Stateless conversions for the request forms: figures and days to text, days between std::chrono
 * and Glib, a copied volume to the form's steps, and a chosen wall time to UTC.
 */
#include "data/client/client_request_rules.h"

#include <algorithm>
#include <cmath>

#include "base/time/org_time.h"
#include "data/concrete/domain/iso_instant.h"
#include "data/wire/decimal_text.h"

namespace app {

// A value equal to its floor is whole and gets no decimal. One decimal is exact for the half steps
// clientRequestVolume yields.
std::string clientNum(double value) { return wire::fixedDecimals(value, value == std::floor(value) ? 0 : 1); }

std::string clientYmd(std::chrono::year_month_day day) {
  return std::to_string(static_cast<int>(day.year())) + "-" + zeroPadded(static_cast<unsigned>(day.month()), 2) + "-" +
         zeroPadded(static_cast<unsigned>(day.day()), 2);
}

// The chrono parts convert to numbers only through explicit casts, and Glib wants its own types,
// hence the double casts.
Glib::Date clientGlibDay(std::chrono::year_month_day day) {
  return Glib::Date(static_cast<Glib::Date::Day>(static_cast<unsigned>(day.day())),
                    static_cast<Glib::Date::Month>(static_cast<unsigned>(day.month())),
                    static_cast<Glib::Date::Year>(static_cast<int>(day.year())));
}

std::chrono::year_month_day clientChronoDay(const Glib::Date& day) {
  return std::chrono::year_month_day{std::chrono::year(day.get_year()),
                                     std::chrono::month(static_cast<unsigned>(day.get_month())),
                                     std::chrono::day(day.get_day())};
}

double clientRequestVolume(double requestedVolumeM3) {
  // Doubling, rounding and halving gives half steps: 7.3 becomes 14.6, then 15, then 7.5.
  const double rounded = std::round(requestedVolumeM3 * 2) / 2;
  // A NaN would pass through clamp unchanged, so it is replaced first. Infinity takes the same
  // path and gives 0.5, not 500.
  return std::clamp(std::isfinite(rounded) ? rounded : 0.5, 0.5, 500.0);
}

std::optional<Glib::DateTime> clientRequestStart(std::chrono::year_month_day day, std::optional<int> hour,
                                                 std::optional<int> minute, std::string_view zone) {
  if (!hour || !minute) return std::nullopt;
  return orgLocalToUtc(static_cast<int>(day.year()), static_cast<int>(static_cast<unsigned>(day.month())),
                       static_cast<int>(static_cast<unsigned>(day.day())), *hour, *minute, zone);
}

}  // namespace app
