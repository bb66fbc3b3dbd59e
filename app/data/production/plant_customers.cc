/*
 * Searches the plant's customers and prepares them for display. A provider keyed by the search
 * text starts listCustomers, which builds the query, awaits the body and reads its entries through
 * PlantCustomer::fromJson. An exception on the way leaves the coroutine as the provider's error.
 */
#include "data/production/plant_customers.h"

#include <http/http_request.h>
#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>
#include <state/ref.h>
#include <text/trimmed_text.h>

#include <utility>

#include "base/api/api_provider.h"
#include "base/time/rtl_text.h"
#include "data/orgs/org_providers.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

// Takes its arguments by value so that the coroutine owns them; a reference could outlive the
// caller's object by the time the coroutine runs.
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

}  // namespace

PlantCustomer PlantCustomer::fromJson(const fw::Json& value) {
  PlantCustomer customer;
  if (!value.is_object()) return customer;
  customer.id = fw::json::text(value, "id");
  customer.name = fw::json::text(value, "name");
  // A count of 3.9 reads as 3, and a missing one as 0.
  customer.requestCount =
      fw::json::optionalTruncatedNumber(fw::json::nullableObjectOrEmpty(value, "_count", "customer "), "requests")
          .value_or(0);
  customer.taxId = fw::json::optionalNonEmptyString(value, "taxId");
  customer.phone = fw::json::optionalNonEmptyString(value, "phone");
  return customer;
}

std::string customerSubtitle(const PlantCustomer& customer) {
  // A phone of digit groups alone would be laid out right to left in Arabic.
  std::string text = customer.phone ? isolateLeftToRight(*customer.phone) : std::string();
  // The separator depends on the phone being there: tax number 123 alone gives "NIF 123", without
  // a leading " · ".
  if (customer.taxId) text += (text.empty() ? "" : " · ") + std::string("NIF ") + *customer.taxId;
  return text;
}

const fw::FutureProviderFamily<std::vector<PlantCustomer>, std::string> plantCustomersProvider(
    [](fw::Ref& ref, const std::string& search) {
      // The key is the untrimmed text, so "ali" and "ali " are separate entries that send the same
      // search.
      return listCustomers(ref.read(apiProvider), ref.read(effectiveOrgIdProvider), search, ref.cancellable());
    });

const fw::Provider<bool> canAddCustomerProvider([](fw::Ref& ref) {
  // The second permission is watched only while the first is false. That is enough: a change of
  // the first runs this again.
  return ref.watch(hasOrgPermissionProvider("planning.manage")) ||
         ref.watch(hasOrgPermissionProvider("concrete.requests.create"));
});

}  // namespace app
