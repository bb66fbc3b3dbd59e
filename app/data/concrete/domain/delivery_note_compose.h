#pragma once

#include <glibmm/datetime.h>

#include <optional>
#include <vector>

#include "json/json.h"

namespace app {

// A trip's delivery note as the desktop writes it from composed rows of the offline store,
// with the keys and member order of the server's record. Pure: `now` (UTC) is the only
// clock it reads, for the discharge time limit; missing rows and members fall back and
// never fail.
//
// `order` and `organization` may be none; `orderTrips` are the trips of the same order
// (the trip among them; empty means the trip alone). The cumulated volume and the
// rotation count the order's trips that are not cancelled in paper order: numbered trips
// by number, then the trips that have no server number yet (0 or missing) by
// "createdAt", then id, so that a trip created offline counts every numbered trip before
// it.
fw::Json composeDeliveryNote(const std::optional<fw::Json>& order, const std::optional<fw::Json>& organization,
                             const fw::Json& trip, const std::vector<fw::Json>& orderTrips, const Glib::DateTime& now);

// The trips that count on the paper, in paper order (see above).
std::vector<fw::Json> paperOrderOfTrips(const std::vector<fw::Json>& trips);

}  // namespace app
