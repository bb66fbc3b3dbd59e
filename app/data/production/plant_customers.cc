#include "data/production/plant_customers.h"

#include <http/http_request.h>
#include <http/url_encoding.h>
#include <state/ref.h>
#include <text/trimmed_text.h>

#include <utility>

#include "core/api/api_provider.h"
#include "data/orgs/org_providers.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

std::optional<std::string> textOrNone(const fw::Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string() || found->get<std::string>().empty()) return std::nullopt;
  return found->get<std::string>();
}

std::string idText(const fw::Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
  if (value.is_null()) return {};
  return value.dump();
}

fw::Task<std::vector<PlantCustomer>> listCustomers(std::shared_ptr<KavriApi> api, std::optional<std::string> orgId,
                                                   std::string search, fw::Cancellable cancellable) {
  fw::QueryParameters query;
  if (orgId) query.emplace_back("orgId", *orgId);
  const std::string text = fw::trimmedText(search);
  if (!text.empty()) query.emplace_back("search", text);
  query.emplace_back("limit", "200");
  auto fetching =
      wire::fetchJson(std::move(api), fw::HttpRequest::get("/customers", std::move(query)), std::move(cancellable));
  const fw::Json body = co_await fetching;
  std::vector<PlantCustomer> customers;
  if (body.is_object() && body.contains("customers") && body["customers"].is_array())
    for (const fw::Json& entry : body["customers"])
      if (entry.is_object()) customers.push_back(PlantCustomer::fromJson(entry));
  co_return customers;
}

fw::Task<std::string> postCustomer(std::shared_ptr<KavriApi> api, fw::Json body, fw::Cancellable cancellable) {
  auto posting = wire::fetchJson(std::move(api), fw::HttpRequest::make("POST", "/customers", fw::HttpBody::json(body)),
                                 std::move(cancellable));
  const fw::Json answer = co_await posting;
  if (!answer.is_object() || !answer.contains("customer") || !answer["customer"].is_object()) co_return std::string();
  const fw::Json& customer = answer["customer"];
  co_return customer.contains("id") ? idText(customer["id"]) : std::string();
}

// The path is made inside the task, so that a refused id fails the task.
fw::Task<fw::Json> patchEngin(std::shared_ptr<KavriApi> api, std::string vehicleId, fw::Json body,
                              fw::Cancellable cancellable) {
  fw::HttpRequest request =
      fw::HttpRequest::patch("/plant/engins/" + fw::pathSegment(vehicleId), fw::HttpBody::json(body));
  auto patching = wire::fetchJson(std::move(api), std::move(request), std::move(cancellable));
  co_return co_await patching;
}

}  // namespace

PlantCustomer PlantCustomer::fromJson(const fw::Json& value) {
  PlantCustomer customer;
  if (!value.is_object()) return customer;
  if (value.contains("id")) customer.id = idText(value["id"]);
  if (value.contains("name") && value["name"].is_string()) customer.name = value["name"].get<std::string>();
  const auto count = value.find("_count");
  if (count != value.end() && count->is_object() && count->contains("requests") &&
      (*count)["requests"].is_number_integer())
    customer.orderCount = (*count)["requests"].get<std::int64_t>();
  customer.taxId = textOrNone(value, "taxId");
  customer.phone = textOrNone(value, "phone");
  return customer;
}

ProductionApi::ProductionApi(std::shared_ptr<KavriApi> api, std::optional<std::string> orgId)
    : api_(std::move(api)), orgId_(std::move(orgId)) {}

fw::Task<std::string> ProductionApi::createCustomer(bool confirmDuplicate, std::string name, std::string phone,
                                                    std::string taxId, fw::Cancellable cancellable) const {
  fw::Json body = fw::Json::object();
  body["orgId"] = orgId_ ? fw::Json(*orgId_) : fw::Json(nullptr);
  body["name"] = fw::trimmedText(name);
  if (const std::string p = fw::trimmedText(phone); !p.empty()) body["phone"] = p;
  if (const std::string t = fw::trimmedText(taxId); !t.empty()) body["taxId"] = t;
  if (confirmDuplicate) body["confirmDuplicate"] = true;
  return postCustomer(api_, std::move(body), std::move(cancellable));
}

fw::Task<fw::Json> ProductionApi::updateEngin(std::string vehicleId, std::optional<fw::Json> location, bool setLocation,
                                              std::int64_t expectedVersion, std::optional<std::string> status,
                                              std::optional<std::string> reason, fw::Cancellable cancellable) const {
  fw::Json body = fw::Json::object();
  body["expectedVersion"] = expectedVersion;
  if (status) body["status"] = *status;
  if (setLocation) body["location"] = location ? *location : fw::Json(nullptr);
  if (reason) {
    if (const std::string said = fw::trimmedText(*reason); !said.empty()) body["reason"] = said;
  }
  return patchEngin(api_, std::move(vehicleId), std::move(body), std::move(cancellable));
}

const fw::FutureProviderFamily<std::vector<PlantCustomer>, std::string> plantCustomersProvider(
    [](fw::Ref& ref, const std::string& search) {
      return listCustomers(ref.watch(apiProvider), ref.watch(effectiveOrgIdProvider), search, ref.cancellable());
    });

const fw::Provider<std::shared_ptr<ProductionApi>> productionApiProvider([](fw::Ref& ref) {
  return std::make_shared<ProductionApi>(ref.watch(apiProvider), ref.watch(effectiveOrgIdProvider));
});

const fw::Provider<bool> canAddCustomerProvider([](fw::Ref& ref) {
  return ref.watch(hasOrgPermissionProvider("planning.manage")) ||
         ref.watch(hasOrgPermissionProvider("concrete.requests.create"));
});

}  // namespace app
