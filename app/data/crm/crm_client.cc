#include "data/crm/crm_client.h"

#include <http/http_request.h>
#include <json/json_lists.h>
#include <json/json_members.h>
#include <state/ref.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include "base/api/api_provider.h"
#include "base/api/guard_api.h"
#include "data/orgs/org_providers.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

fw::Task<std::vector<CrmClient>> fetchClients(std::shared_ptr<KavriApi> api, std::string orgId,
                                              std::optional<std::string> search, fw::Cancellable cancellable) {
  fw::QueryParameters query{{"orgId", orgId}};
  const std::string trimmed = search ? fw::trimmedText(*search) : std::string();
  if (!trimmed.empty()) query.emplace_back("search", trimmed);
  query.emplace_back("limit", "200");
  fw::Task<fw::Json> asking =
      guardApi(wire::fetchJson(std::move(api), fw::HttpRequest::get("/crm/clients", std::move(query)),
                               std::move(cancellable)));
  const fw::Json answer = co_await std::move(asking);
  std::vector<CrmClient> clients;
  for (const fw::Json& row : fw::json::listOfObjects(answer, "clients")) clients.push_back(CrmClient::fromJson(row));
  co_return clients;
}

fw::Task<std::vector<CrmClient>> noClients() { co_return std::vector<CrmClient>(); }

}  // namespace

CrmClient CrmClient::fromJson(const fw::Json& json) {
  const fw::Json& object = json.is_object() ? json : fw::Json::object();
  return CrmClient{fw::json::stringOrNumber(object, "id"), fw::json::text(object, "name")};
}

const fw::FutureProviderFamily<std::vector<CrmClient>, CrmClientsKey> crmClientsProvider(
    [](fw::Ref& ref, const CrmClientsKey& key) -> fw::Task<std::vector<CrmClient>> {
      const bool mayRead =
          ref.watch(hasOrgPermissionProvider("crm.read")) || ref.watch(hasOrgPermissionProvider("crm.manage"));
      if (!mayRead || !key.orgId || key.orgId->empty()) return noClients();
      return fetchClients(ref.watch(apiProvider), *key.orgId, key.search, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

}  // namespace app

std::size_t std::hash<app::CrmClientsKey>::operator()(const app::CrmClientsKey& key) const noexcept {
  const std::hash<std::string> h;
  return (key.orgId ? h(*key.orgId) : 7u) * 31u + (key.search ? h(*key.search) : 11u);
}
