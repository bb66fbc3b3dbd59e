#include "data/concrete/service/customer_information_gaps.h"

#include <http/http_request.h>
#include <json/json_text.h>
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
  if (!body.is_object() || !body.contains("customers") || !body["customers"].is_array()) co_return gaps;
  for (const fw::Json& entry : body["customers"])
    if (entry.is_object()) gaps.push_back(CustomerInformationGap::fromJson(entry));
  co_return gaps;
}

}  // namespace

CustomerInformationGap CustomerInformationGap::fromJson(const fw::Json& value) {
  CustomerInformationGap gap;
  if (!value.is_object()) return gap;
  if (const auto name = value.find("name"); name != value.end() && !name->is_null()) {
    std::string text = fw::textOf(*name);
    if (!text.empty()) gap.name = std::move(text);
  }
  if (const auto missing = value.find("missing"); missing != value.end() && missing->is_array()) {
    gap.missing.emplace();
    for (const fw::Json& item : *missing) gap.missing->push_back(fw::textOf(item));
  }
  return gap;
}

const fw::FutureProviderFamily<std::vector<CustomerInformationGap>, std::string> customerInformationGapsProvider(
    [](fw::Ref& ref, const std::string& orgId) { return listGaps(ref.watch(apiProvider), orgId, ref.cancellable()); },
    fw::Lifespan::keepAlive);

}  // namespace app
