/*
 * Sorts an order's trip volumes into four sums by status and derives the rest from them.
 */
#include "data/production/order_progress.h"

namespace app {

OrderProgress OrderProgress::of(const BoardOrder& order, const std::vector<BoardTrip>& trips) {
  OrderProgress progress;
  progress.requested = order.requestedVolumeM3;
  // Without this check, an order with no id would match trips whose orderId is empty.
  if (!order.id.empty())
    for (const BoardTrip& trip : trips) {
      if (trip.orderId != order.id) continue;
      if (trip.status == "delivered")
        progress.delivered += trip.volumeM3;
      else if (trip.status == "in_transit" || trip.status == "arrived")
        progress.onRoad += trip.volumeM3;
      else if (trip.status == "loading" || trip.status == "loaded")
        progress.atPlant += trip.volumeM3;
      else if (trip.status == "planned")
        progress.planned += trip.volumeM3;
    }
  // Replaces a zero sum, never adds to one, so no volume counts twice.
  if (progress.delivered == 0 && order.deliveredM3 > 0) progress.delivered = order.deliveredM3;
  return progress;
}

double OrderProgress::left() const {
  // Requested 30 with 36 in trips gives -6, returned as 0.
  const double rest = requested - (delivered + onRoad + atPlant + planned);
  return rest > 0 ? rest : 0;
}

}  // namespace app
