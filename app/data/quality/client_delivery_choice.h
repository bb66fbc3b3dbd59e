#pragma once

#include <glibmm/datetime.h>
#include <state/future_provider.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/client/client_order.h"

namespace app {

// One delivery a customer can tie a complaint to.
struct ClientDeliveryChoice {
  std::string requestId;  // the order's id
  std::string tripId;     // unique within a list
  std::string orderNumber;
  std::int64_t tripNumber = 0;
  // Delivered, else scheduled; none for neither.
  std::optional<Glib::DateTime> time;

  static constexpr std::size_t kKept = 30;

  bool operator==(const ClientDeliveryChoice& other) const;
};

// The deliveries of the active orders, then of the past ones: trips delivered, with a
// delivery time, or returned; a trip id taken once, at its first occurrence; newest first,
// those without a time last; the first 30.
std::vector<ClientDeliveryChoice> clientDeliveryChoices(const std::vector<ClientOrder>& active,
                                                        const std::vector<ClientOrder>& past);

// The choices of the signed-in customer. A failed fetch of either list adds nothing, so
// this never fails. Disposed when nobody watches.
extern const fw::FutureProvider<std::vector<ClientDeliveryChoice>> clientComplaintDeliveriesProvider;

}  // namespace app
