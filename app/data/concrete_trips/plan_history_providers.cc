/*
 * Fetches an order's audit entries and a trip's truck and driver changes. Both run through
 * historyAnswer, which builds the path, sends the GET and returns the raw JSON; auditOf and
 * assignmentsOf then turn it into typed lists. The two differ in their error handling and in how
 * they treat list elements that are not objects.
 */
#include "data/concrete_trips/plan_history_providers.h"

#include <http/http_request.h>
#include <json/json_lists.h>
#include <json/json_members.h>
#include <state/ref.h>

#include <memory>
#include <utility>

#include "base/api/api_provider.h"
#include "base/api/guard_api.h"
#include "base/api/record_route.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

// The path is made inside the task, so that a refused id fails the provider, not the
// caller that watched it.
fw::Task<fw::Json> historyAnswer(std::shared_ptr<KavriApi> api, std::string prefix, std::string id, std::string suffix,
                                 fw::Cancellable cancellable) {
  fw::HttpRequest request = fw::HttpRequest::get(requestPath(prefix, id, suffix));
  fw::Task<fw::Json> fetching = wire::fetchJson(std::move(api), std::move(request), std::move(cancellable));
  co_return co_await std::move(fetching);
}

// An answer whose "entries" is absent or not an array gives an empty history rather than an error.
fw::Task<std::vector<PlanAuditEntry>> auditOf(std::shared_ptr<KavriApi> api, std::string orderId,
                                              fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking =
      historyAnswer(std::move(api), "/concrete-requests/", std::move(orderId), "/audit", std::move(cancellable));
  const fw::Json answer = co_await std::move(asking);
  std::vector<PlanAuditEntry> entries;
  const fw::Json* list = fw::json::member(answer, "entries");
  // Every element is handed to PlanAuditEntry::fromJson, objects or not, so the result has as many
  // entries as the list; the assignments below are filtered first.
  if (list && list->is_array())
    for (const fw::Json& element : *list) entries.push_back(PlanAuditEntry::fromJson(element));
  co_return entries;
}

fw::Task<std::vector<TripAssignment>> assignmentsOf(std::shared_ptr<KavriApi> api, std::string tripId,
                                                    fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking =
      historyAnswer(std::move(api), "/concrete-trips/", std::move(tripId), "/assignments", std::move(cancellable));
  const fw::Json answer = co_await std::move(asking);
  std::vector<TripAssignment> ledger;
  for (const fw::Json& element : fw::json::listOfObjects(answer, "assignments"))
    ledger.push_back(TripAssignment::fromJson(element));
  co_return ledger;
}

}  // namespace

const fw::FutureProviderFamily<std::vector<PlanAuditEntry>, std::string> orderAuditProvider(
    [](fw::Ref& ref, const std::string& orderId) {
      // The task is returned without guardApi, so code that shows this error must not count on an
      // ApiFailure.
      return auditOf(ref.watch(apiProvider), orderId, ref.cancellable());
    },
    fw::Lifespan::autoDispose);

const fw::FutureProviderFamily<std::vector<TripAssignment>, std::string> tripAssignmentsProvider(
    [](fw::Ref& ref, const std::string& tripId) {
      // The guard wraps the whole task, not just the request, so an exception from building the
      // path or reading the answer passes through it as well.
      return guardApi(assignmentsOf(ref.watch(apiProvider), tripId, ref.cancellable()));
    },
    fw::Lifespan::autoDispose);

}  // namespace app
