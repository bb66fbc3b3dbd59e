#pragma once

#include <async/task.h>

#include <memory>
#include <string>
#include <vector>

#include "data/client/client_order.h"

namespace fw {
class ProviderContainer;
}

namespace app {

class KavriApi;

// The customer portal's REST client over "/client/...". No request names an organisation:
// the server takes the customer from the bearer token. Each call reads the container's
// API client when it is made. Failures of the HTTP client reach the caller unchanged.
class ClientApi {
 public:
  // The container must outlive the client.
  explicit ClientApi(fw::ProviderContainer& container);

  // GET /client/orders?scope=history|active: the objects of the "orders" list in the
  // server's order; other entries are skipped, and an absent or non-list member is empty.
  fw::Task<std::vector<ClientOrder>> orders(bool history) const;

 private:
  std::shared_ptr<KavriApi> api() const;

  fw::ProviderContainer* container_;
};

}  // namespace app
