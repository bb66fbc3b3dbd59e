#pragma once

#include <vector>

#include "data/production/production_data.h"

namespace app {

// One order's volumes by the state of its trips, in m³: what the progress bar and its
// legend show.
struct OrderProgress {
  double requested = 0;
  double delivered = 0;  // trips "delivered"
  double onRoad = 0;     // "in_transit", "arrived"
  double atPlant = 0;    // "loading", "loaded"
  double planned = 0;    // "planned"

  // The trips of the order (matched on a non-empty id) summed by status; other statuses
  // count nowhere. Nothing delivered by the trips takes the order's own delivered volume.
  static OrderProgress of(const BoardOrder& order, const std::vector<BoardTrip>& trips);

  // What is not yet in any trip, never below 0.
  double left() const;
  // Trucks are loading or on the road.
  bool moving() const { return onRoad > 0 || atPlant > 0; }

  bool operator==(const OrderProgress&) const = default;
};

}  // namespace app
