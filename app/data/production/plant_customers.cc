#include "data/production/plant_customers.h"

#include <http/http_request.h>
#include <http/url_encoding.h>
#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>
#include <state/ref.h>
#include <text/trimmed_text.h>

#include <utility>

#include "base/api/api_provider.h"
#include "base/time/rtl_text.h"
#include "data/orgs/org_providers.h"
#include "data/production/object_or_none.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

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
  for (const fw::Json& entry : fw::json::listOfObjects(body, "customers"))
    customers.push_back(PlantCustomer::fromJson(entry));
  co_return customers;
}

fw::Task<std::string> postCustomer(std::shared_ptr<KavriApi> api, fw::Json body, fw::Cancellable cancellable) {
  auto posting = wire::fetchJson(std::move(api), fw::HttpRequest::make("POST", "/customers", fw::HttpBody::json(body)),
                                 std::move(cancellable));
  const fw::Json answer = co_await posting;
  co_return fw::json::text(objectOrNone(answer, "customer", "answer "), "id");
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
  customer.id = fw::json::text(value, "id");
  customer.name = fw::json::text(value, "name");
  customer.requestCount =
      fw::json::optionalTruncatedNumber(objectOrNone(value, "_count", "customer "), "requests").value_or(0);
  customer.taxId = fw::json::optionalNonEmptyString(value, "taxId");
  customer.phone = fw::json::optionalNonEmptyString(value, "phone");
  return customer;
}

std::string customerSubtitle(const PlantCustomer& customer) {
  // A phone of digit groups alone would be laid out right to left in Arabic.
  std::string text = customer.phone ? isolateLeftToRight(*customer.phone) : std::string();
  if (customer.taxId) text += (text.empty() ? "" : " · ") + std::string("NIF ") + *customer.taxId;
  return text;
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
      return listCustomers(ref.read(apiProvider), ref.read(effectiveOrgIdProvider), search, ref.cancellable());
    });

const fw::Provider<std::shared_ptr<ProductionApi>> productionApiProvider([](fw::Ref& ref) {
  return std::make_shared<ProductionApi>(ref.watch(apiProvider), ref.watch(effectiveOrgIdProvider));
});

const fw::Provider<bool> canAddCustomerProvider([](fw::Ref& ref) {
  return ref.watch(hasOrgPermissionProvider("planning.manage")) ||
         ref.watch(hasOrgPermissionProvider("concrete.requests.create"));
});

}  // namespace app
