#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>
#include <glibmm/datetime.h>
#include <state/family.h>
#include <state/future_provider.h>
#include <state/provider.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace app {

// A customer of the plant, as the customer search lists it.
struct PlantCustomer {
  std::string id;                 // "" when missing or null: such a customer has no history
  std::string name;               // "" when missing or null
  std::int64_t requestCount = 0;  // "_count"."requests", truncated; 0 when not a number
  std::optional<std::string> taxId;
  std::optional<std::string> phone;

  // Anything but an object reads as an empty customer. A "_count" that is neither an
  // object nor null throws fw::FormatError, failing the whole list.
  static PlantCustomer fromJson(const fw::Json& value);
  bool operator==(const PlantCustomer&) const = default;
};

// How a customer is told apart under its name: the phone and "NIF " with the tax number,
// each only when present, joined with " · "; "" with neither.
std::string customerSubtitle(const PlantCustomer& customer);

// The plant's customers for a search text as typed: GET "/customers" with "orgId" (when
// there is an effective organisation), the trimmed text as "search" when it is not blank,
// and "limit" 200, the API client and the organisation read at each request. Disposed
// when nobody watches it; a failed request or a customer that does not read is its error.
extern const fw::FutureProviderFamily<std::vector<PlantCustomer>, std::string> plantCustomersProvider;

// Whether the user may create a customer: "planning.manage" or "concrete.requests.create".
extern const fw::Provider<bool> canAddCustomerProvider;

}  // namespace app
