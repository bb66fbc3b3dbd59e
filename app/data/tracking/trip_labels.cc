/*
 * Reads, writes and deletes the labels of trips, and offers the reading to the state container. A
 * repository method builds its request, a coroutine awaits and parses the answer, and guardApi
 * wraps the whole task so that failures arrive in one form. The list provider goes through the
 * repository provider, which in turn watches the API client, so a change of client reaches the
 * lists too. Writing does not refresh a list by itself; whoever changes a label has to invalidate
 * the entry.
 */
#include "data/tracking/trip_labels.h"

#include <http/http_request.h>
#include <state/family_arg.h>
#include <state/ref.h>

#include <nlohmann/json.hpp>

#include "base/api/api_provider.h"
#include "base/api/guard_api.h"
#include "base/api/record_route.h"
#include "data/wire/api_fetch.h"
#include "json/json_lists.h"
#include "json/json_members.h"

namespace app {

namespace {

// Serves as the path for listing and putting, and as the prefix of a single label's path.
constexpr const char* kLabelsPath = "/trip-labels";

fw::Task<std::vector<TripLabel>> readLabels(std::shared_ptr<KavriApi> api, fw::HttpRequest request) {
  const fw::Json body = co_await wire::fetchJson(std::move(api), std::move(request));
  std::vector<TripLabel> labels;
  for (const fw::Json& row : fw::json::listOfObjects(body, "labels")) labels.push_back(TripLabel::fromJson(row));
  co_return labels;
}

fw::Task<TripLabel> readLabel(std::shared_ptr<KavriApi> api, fw::HttpRequest request) {
  const fw::Json body = co_await wire::fetchJson(std::move(api), std::move(request));
  // An answer without a "label" object gives a label with four empty texts, not an error, so a
  // caller that needs the id must check it.
  co_return TripLabel::fromJson(fw::json::objectOrEmpty(body, "label"));
}

}  // namespace

// The values are matched to the members by position. All four are strings, so the compiler would
// not notice if this order and the declaration drifted apart.
TripLabel TripLabel::fromJson(const fw::Json& object) {
  return TripLabel{fw::json::text(object, "id"), fw::json::text(object, "vehicleId"), fw::json::text(object, "day"),
                   fw::json::text(object, "purpose")};
}

TripLabelRepository::TripLabelRepository(std::shared_ptr<KavriApi> api) : api_(std::move(api)) {}

fw::Task<std::vector<TripLabel>> TripLabelRepository::listTripLabels(const TripLabelQuery& query,
                                                                     fw::Cancellable cancellable) const {
  // The guard encloses the awaiting task, not just the building of the request, because the
  // failures arise while the answer is awaited.
  return guardApi(readLabels(
      api_,
      fw::HttpRequest::get(
          kLabelsPath, {{"orgId", query.orgId}, {"vehicleId", query.vehicleId}, {"from", query.from}, {"to", query.to}})
          .withCancellable(std::move(cancellable))));
}

fw::Task<TripLabel> TripLabelRepository::putTripLabel(const std::string& orgId, const std::string& vehicleId,
                                                      const std::string& day, const std::string& purpose,
                                                      fw::Cancellable cancellable) const {
  // Every inner pair starts with a string, so the JSON library builds an object from this list and
  // not an array of arrays.
  const fw::Json body{{"orgId", orgId}, {"vehicleId", vehicleId}, {"day", day}, {"purpose", purpose}};
  return guardApi(readLabel(
      api_, fw::HttpRequest::put(kLabelsPath, fw::HttpBody::json(body)).withCancellable(std::move(cancellable))));
}

fw::Task<void> TripLabelRepository::deleteTripLabel(const std::string& labelId, fw::Cancellable cancellable) const {
  // The slash comes from requestPath along with the encoded id: the id 42 gives /trip-labels/42.
  return guardApi(wire::fetchNothing(api_, fw::HttpRequest::del(std::string(kLabelsPath) + requestPath("/", labelId))
                                               .withCancellable(std::move(cancellable))));
}

const fw::Provider<std::shared_ptr<TripLabelRepository>> tripLabelRepositoryProvider([](fw::Ref& ref) {
  return std::make_shared<TripLabelRepository>(ref.watch(apiProvider));
});

const fw::FutureProviderFamily<std::vector<TripLabel>, TripLabelQuery> tripLabelsProvider(
    [](fw::Ref& ref, const TripLabelQuery& query) {
      // Unlike the route and trip providers, this one sets no online mark.
      return ref.watch(tripLabelRepositoryProvider)->listTripLabels(query, ref.cancellable());
    },
    fw::Lifespan::autoDispose);

}  // namespace app

// Covers the four members that equality compares, so equal queries hash alike, as a lookup by key
// requires.
std::size_t std::hash<app::TripLabelQuery>::operator()(const app::TripLabelQuery& query) const noexcept {
  return fw::hashValues(query.orgId, query.vehicleId, query.from, query.to);
}
