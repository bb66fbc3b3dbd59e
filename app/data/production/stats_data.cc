/*
 * Fetches the production statistics for one filter and reads them leniently into plain structs.
 * The provider turns the filter into a query and starts a detached GET; the loader then checks the
 * shape of the body before the member-by-member reading begins. Strictness ends at that check:
 * below it, missing or mistyped figures become 0 or none and missing lists become empty.
 */
#include "data/production/stats_data.h"

#include <json/format_error.h>
#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>
#include <json/json_text.h>
#include <state/family_arg.h>
#include <state/ref.h>

#include <nlohmann/json.hpp>

#include <utility>

#include "base/api/api_provider.h"
#include "data/concrete/domain/plan_readers.h"
#include "data/orgs/org_providers.h"
#include "data/production/detached_fetch.h"

namespace app {

namespace {

fw::Task<StatsData> loadStats(fw::Completer<fw::Json> answer) {
  const fw::Json body = co_await answer.wait();
  if (body.is_null()) co_return StatsData::fromJson(fw::Json::object());
  // Reading below is lenient, so the check has to stand here: a list or a text as the body becomes
  // an error rather than figures that are all 0.
  if (!body.is_object()) throw fw::FormatError("Unexpected server response");
  co_return StatsData::fromJson(body);
}

}  // namespace

std::int64_t wholeNumberOf(const fw::Json* value) {
  // The kind is tested before converting, so the text "12" gives 0 whatever the conversion itself
  // would accept. A number for which it yields no integer gives 0 as well.
  if (!value || !value->is_number()) return 0;
  return fw::json::truncatedIntegerOf(value).value_or(0);
}

double realNumberOf(const fw::Json* value) {
  if (!value || !value->is_number()) return 0;
  return value->get<double>();
}

std::vector<StatsItem> StatsItem::listOf(const fw::Json& value) {
  std::vector<StatsItem> items;
  for (const fw::Json& entry : fw::json::objectsOf(&value)) {
    StatsItem item;
    const fw::Json* id = fw::json::member(entry, "id");
    // Ids are kept as text whatever their JSON kind, because weekdayBars compares them with "1" to
    // "7". The id is also set before the label, which falls back on it.
    item.id = id ? fw::textOf(*id) : std::string();
    item.label = nonEmptyString(entry, "label").value_or(item.id);
    item.detail = nonEmptyString(entry, "detail");
    item.m3 = realNumberOf(fw::json::member(entry, "m3"));
    item.loads = wholeNumberOf(fw::json::member(entry, "loads"));
    // A missing coordinate stays none instead of 0, since 0 is a real latitude and longitude;
    // statsPins leaves out rows that lack either one.
    item.latitude = fw::json::optionalNumber(entry, "latitude");
    item.longitude = fw::json::optionalNumber(entry, "longitude");
    items.push_back(std::move(item));
  }
  return items;
}

StatsData StatsData::fromJson(const fw::Json& map) {
  StatsData data;
  const fw::Json totals = fw::json::objectOrEmpty(map, "totals");
  const fw::Json mapPart = fw::json::objectOrEmpty(map, "map");
  data.groupBy = fw::json::text(map, "groupBy", "day");
  data.deliveredM3 = realNumberOf(fw::json::member(totals, "deliveredM3"));
  data.loads = wholeNumberOf(fw::json::member(totals, "loads"));
  data.avgLoadM3 = realNumberOf(fw::json::member(totals, "avgLoadM3"));
  data.orders = wholeNumberOf(fw::json::member(totals, "orders"));
  data.customers = wholeNumberOf(fw::json::member(totals, "customers"));
  // Unlike the counts around it, this stays none when the answer gives no number, so that an
  // unknown rate can be told from 0 percent.
  data.fulfilmentPct = fw::json::optionalNumber(totals, "fulfilmentPct");
  data.excludedSuspiciousLoads = wholeNumberOf(fw::json::member(totals, "excludedSuspiciousLoads"));
  auto listAt = [](const fw::Json& object, std::string_view key) {
    const fw::Json* found = fw::json::member(object, key);
    return found ? StatsItem::listOf(*found) : std::vector<StatsItem>();
  };
  data.series = listAt(map, "series");
  data.byMix = listAt(map, "byMix");
  data.byCustomer = listAt(map, "byCustomer");
  data.bySite = listAt(map, "bySite");
  data.byTruck = listAt(map, "byTruck");
  data.byDriver = listAt(map, "byDriver");
  data.byWeekday = listAt(map, "byWeekday");
  data.mapSites = listAt(mapPart, "sites");
  data.sitesWithoutPin = wholeNumberOf(fw::json::member(mapPart, "sitesWithoutPin"));
  return data;
}

const fw::FutureProviderFamily<StatsData, StatsFilter> statsProvider([](fw::Ref& ref, const StatsFilter& filter) {
  fw::QueryParameters query;
  if (const std::optional<std::string> orgId = ref.read(effectiveOrgIdProvider)) query.emplace_back("orgId", *orgId);
  query.emplace_back("from", filter.from);
  query.emplace_back("to", filter.to);
  // The pairs only point into `filter`, which outlives this callback; the query takes its own
  // copies of the texts before the request starts.
  const std::pair<const char*, const std::optional<std::string>*> picks[] = {{"customerId", &filter.customerId},
                                                                             {"mixId", &filter.mixId},
                                                                             {"siteId", &filter.siteId},
                                                                             {"vehicleId", &filter.vehicleId},
                                                                             {"driverId", &filter.driverId}};
  // `*value` tests whether the optional is set, not whether its text is non-empty, so a pick set
  // to an empty text would still be sent.
  for (const auto& [name, value] : picks)
    if (*value) query.emplace_back(name, **value);
  return loadStats(fetchDetached(ref.read(apiProvider), fw::HttpRequest::get("/production/stats", std::move(query))));
});

}  // namespace app

std::size_t std::hash<app::StatsFilter>::operator()(const app::StatsFilter& filter) const {
  // Covers the same seven fields as the filter's equality, because equal filters must hash alike
  // to find the same provider entry. A hash over a field that equality ignores would break that.
  return fw::hashValues(filter.customerId, filter.driverId, filter.from, filter.mixId, filter.siteId, filter.to,
                        filter.vehicleId);
}
