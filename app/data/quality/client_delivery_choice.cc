/*
 * Collects the deliveries a customer can name in a complaint. The provider fetches the active
 * orders and then the past ones, and clientDeliveryChoices flattens both into one list of trips.
 * It filters and removes repeats first, then sorts, and cuts last, so that the limit drops the
 * oldest trips and not simply the last ones read.
 */
#include "data/quality/client_delivery_choice.h"

#include <state/ref.h>

#include <algorithm>
#include <set>

#include "base/api/api_failure.h"
#include "data/client/client_providers.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "complaint deliveries: ";

// A delivery time is enough whatever the status says, and a returned trip needs no time.
bool offered(const ClientTrip& trip) {
  return trip.status == "delivered" || trip.deliveredAt || trip.status == "returned";
}

// Any exception, cancellation included, ends here as an empty list, so that the failure of one
// fetch leaves the other's deliveries in place.
fw::Task<std::vector<ClientOrder>> ordersOrNone(std::shared_ptr<ClientApi> api, bool history) {
  try {
    fw::Task<std::vector<ClientOrder>> fetching = api->orders(history);
    co_return co_await std::move(fetching);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, history ? "the past orders did not load" : "the active orders did not load",
                       std::current_exception());
  }
  co_return std::vector<ClientOrder>{};
}

fw::Task<std::vector<ClientDeliveryChoice>> choicesOf(std::shared_ptr<ClientApi> api) {
  fw::Task<std::vector<ClientOrder>> activeFetch = ordersOrNone(api, false);
  const std::vector<ClientOrder> active = co_await std::move(activeFetch);
  fw::Task<std::vector<ClientOrder>> pastFetch = ordersOrNone(api, true);
  const std::vector<ClientOrder> past = co_await std::move(pastFetch);
  co_return clientDeliveryChoices(active, past);
}

}  // namespace

bool ClientDeliveryChoice::operator==(const ClientDeliveryChoice& other) const {
  // Presence is compared first because the next line reads both times. Two times are equal when
  // they are the same instant, even if written in different time zones.
  if (time.has_value() != other.time.has_value()) return false;
  if (time && time->compare(*other.time) != 0) return false;
  return requestId == other.requestId && tripId == other.tripId && orderNumber == other.orderNumber &&
         tripNumber == other.tripNumber;
}

std::vector<ClientDeliveryChoice> clientDeliveryChoices(const std::vector<ClientOrder>& active,
                                                        const std::vector<ClientOrder>& past) {
  std::vector<ClientDeliveryChoice> choices;
  std::set<std::string> taken;
  for (const std::vector<ClientOrder>* orders : {&active, &past})
    for (const ClientOrder& order : *orders)
      for (const ClientTrip& trip : order.trips) {
        // The test for being offered must come first: a trip that is not yet delivered in the
        // active list then leaves its id free, and the same trip in the past list can still be
        // taken.
        if (!offered(trip) || !taken.insert(trip.id).second) continue;
        choices.push_back({order.id, trip.id, order.requestNumber, trip.tripNumber,
                           trip.deliveredAt ? trip.deliveredAt : trip.scheduledAt});
      }
  // Times of 10:00, none and 12:00 come out as 12:00, 10:00, none. Two entries without a time
  // compare as equal, and the stable sort keeps them in the order they were read.
  std::stable_sort(choices.begin(), choices.end(), [](const ClientDeliveryChoice& a, const ClientDeliveryChoice& b) {
    if (!a.time || !b.time) return a.time.has_value() && !b.time.has_value();
    return a.time->compare(*b.time) > 0;
  });
  if (choices.size() > ClientDeliveryChoice::kKept) choices.resize(ClientDeliveryChoice::kKept);
  return choices;
}

const fw::FutureProvider<std::vector<ClientDeliveryChoice>> clientComplaintDeliveriesProvider(
    [](fw::Ref& ref) { return choicesOf(ref.watch(clientApiProvider)); }, fw::Lifespan::autoDispose);

}  // namespace app
