#pragma once

#include <glibmm/datetime.h>

#include <optional>
#include <string>
#include <string_view>

#include "data/production/production_data.h"

// What a trip card of the production board shows, computed from the trip alone.
namespace app {

// The trip's next dispatch step: the label key and the status it moves the trip to.
struct TripStep {
  std::string labelKey;
  std::string target;

  bool operator==(const TripStep&) const = default;
};

// "planned" -> "Start loading" (loading), "loading" -> "Loaded" (loaded), "loaded" ->
// "Departs" (in_transit); none for any other status.
std::optional<TripStep> nextTripStep(std::string_view status);

// The arrival text, first rule that matches: no estimate "—"; delivered (at its time when
// known); on site; live with minutes; expected around its time; leaving the plant at its
// departure; else "—". Times on the wall clock of `zone`.
std::string etaText(const BoardTrip& trip, std::string_view zone, std::string_view language);

// The position button's label in `language`: the speed rounded halves away from zero (0
// when absent), " · ", the age of the fix in whole minutes toward zero (0 without a fix
// time or for one in the future), each written as every speed and duration is.
std::string tripPositionLabel(const BoardTrip& trip, const Glib::DateTime& now, std::string_view language);

// The street-map site's page of a position: `site` (scheme and host), "/?mlat=<lat>&mlon=
// <lon>#map=15/<lat>/<lon>", each number the shortest text that reads back as it (36 is
// "36.0").
std::string streetMapAddress(std::string_view site, double latitude, double longitude);

}  // namespace app
