#include "data/client/client_api.h"

#include <http/http_request.h>
#include <json/json_lists.h>
#include <state/provider_container.h>

#include "base/api/api_provider.h"
#include "data/wire/api_fetch.h"

namespace app {

ClientApi::ClientApi(fw::ProviderContainer& container) : container_(&container) {}

std::shared_ptr<KavriApi> ClientApi::api() const { return container_->read(apiProvider); }

fw::Task<std::vector<ClientOrder>> ClientApi::orders(bool history) const {
  fw::Task<fw::Json> fetching =
      wire::fetchJson(api(), fw::HttpRequest::get("/client/orders", {{"scope", history ? "history" : "active"}}));
  const fw::Json reply = co_await std::move(fetching);
  std::vector<ClientOrder> orders;
  if (reply.is_object())
    for (const fw::Json& order : fw::json::listOfObjects(reply, "orders"))
      orders.push_back(ClientOrder::fromJson(order));
  co_return orders;
}

}  // namespace app
