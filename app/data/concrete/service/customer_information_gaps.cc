/*
 * Loads an organisation's customers with incomplete profiles. The provider hands its API client,
 * organisation id and cancellation to listGaps, which sends one GET and turns each object of the
 * "customers" list into a gap through fromJson. The coroutine takes its arguments by value, so
 * they outlive the provider callback that started it.
 */
#include "data/concrete/service/customer_information_gaps.h"

#include <http/http_request.h>
#include <json/json_lists.h>
#include <json/json_members.h>
#include <state/ref.h>

#include <memory>
#include <utility>

#include "base/api/api_provider.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

fw::Task<std::vector<CustomerInformationGap>> listGaps(std::shared_ptr<KavriApi> api, std::string orgId,
                                                       fw::Cancellable cancellable) {
  std::vector<CustomerInformationGap> gaps;
  if (orgId.empty()) co_return gaps;
  fw::QueryParameters query{{"orgId", orgId}, {"limit", "200"}};
  auto fetching = wire::fetchJson(std::move(api), fw::HttpRequest::get("/customers/missing-information", query),
                                  std::move(cancellable));
  const fw::Json body = co_await fetching;
  for (const fw::Json& entry : fw::json::listOfObjects(body, "customers"))
    gaps.push_back(CustomerInformationGap::fromJson(entry));
  co_return gaps;
}

}  // namespace

CustomerInformationGap CustomerInformationGap::fromJson(const fw::Json& value) {
  CustomerInformationGap gap;
  gap.name = fw::json::optionalNonEmptyText(value, "name");
  // The check keeps two cases apart: an empty "missing" list gives an engaged, empty vector, while
  // an absent one leaves the optional unset.
  if (fw::json::hasList(value, "missing")) gap.missing = fw::json::listOfTexts(value, "missing");
  return gap;
}

const fw::FutureProviderFamily<std::vector<CustomerInformationGap>, std::string> customerInformationGapsProvider(
    [](fw::Ref& ref, const std::string& orgId) { return listGaps(ref.watch(apiProvider), orgId, ref.cancellable()); },
    fw::Lifespan::keepAlive);

}  // namespace app
