/*
 * Carries out the concrete operations as HTTP requests and turns the answers into records. An
 * operation builds a Call with get, post, patch or del and passes it with a reader function to
 * guarded. That awaits the JSON, applies the reader and lets guardDelivery turn an HTTP failure
 * into a DeliveryFailure through deliveryFailureFrom. Operations that list by organisation test
 * its id first, before it is moved into the query, and answer through atOnce when it is empty. The
 * API client is the only state the operations share.
 */
#include "data/concrete/data/dio_concrete_repository.h"

#include <http/http_body.h>
#include <http/http_request.h>
#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include "base/api/kavri_api.h"
#include "data/concrete/domain/concrete_write_bodies.h"
#include "data/concrete/domain/iso_instant.h"
#include "data/dispatch/draft_members.h"
#include "data/wire/api_call.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

using Call = wire::ApiCall;

fw::Task<fw::Json> answerOf(std::shared_ptr<KavriApi> api, Call call, fw::Cancellable cancellable) {
  return wire::callJson(std::move(api), std::move(call), std::move(cancellable));
}

// A coroutine, so its parameters are taken by value and live in its frame until the answer is
// there; references could dangle across the co_await. The reader runs inside the same task, so
// whatever it throws reaches the caller just as a failed request does.
template <class R>
fw::Task<R> readAnswer(std::shared_ptr<KavriApi> api, Call call, R (*read)(const fw::Json&),
                       fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking = answerOf(std::move(api), std::move(call), std::move(cancellable));
  const fw::Json answer = co_await std::move(asking);
  co_return read(answer);
}

// The request and the reading of its answer, inside the guard.
template <class R>
fw::Task<R> guarded(const std::shared_ptr<KavriApi>& api, Call call, R (*read)(const fw::Json&),
                    fw::Cancellable cancellable) {
  // Passing api on copies the shared pointer into the task, so a pending request keeps the client
  // alive even if the repository is gone. R is deduced from the reader, which is why an
  // operation's return type has to be exactly that of its reader.
  return guardDelivery(readAnswer<R>(api, std::move(call), read, std::move(cancellable)));
}

// The JSON is awaited and dropped: the caller learns only that the request succeeded, or gets its
// failure.
fw::Task<void> sentWithoutAnswer(std::shared_ptr<KavriApi> api, Call call, fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking = answerOf(std::move(api), std::move(call), std::move(cancellable));
  co_await std::move(asking);
}

// The result of an operation that sends nothing.
template <class R>
fw::Task<R> atOnce(R value) {
  // It needs no guard, as there is no request that could fail. The value is held in the
  // coroutine's frame.
  co_return value;
}

// ---- answers

template <class T>
std::vector<T> everyElement(const fw::Json& answer, std::string_view key) {
  std::vector<T> rows;
  const fw::Json* list = fw::json::member(answer, key);
  // A missing key and a value that is no array both give an empty list. Elements are not filtered:
  // a list of three gives three rows, so T::fromJson has to cope with an element of any kind.
  if (!list || !list->is_array()) return rows;
  for (const fw::Json& element : *list) rows.push_back(T::fromJson(element));
  return rows;
}

// The server calls an order a "request", in its answers as in its paths. Without that member the
// order is read from an empty object.
ConcreteOrder orderAnswer(const fw::Json& answer) {
  return ConcreteOrder::fromJson(fw::json::objectOrEmpty(answer, "request"));
}

PlanOrderDetail orderDetailAnswer(const fw::Json& answer) {
  PlanOrderDetail detail;
  detail.request = orderAnswer(answer);
  detail.trips = everyElement<ConcreteTrip>(answer, "trips");
  detail.aggregates = PlanAggregates::fromJson(fw::json::objectOrEmpty(answer, "aggregates"));
  return detail;
}

// One answer carries both lists under their own keys; if one is missing, it comes out empty and
// the other is still read.
TripJournal journalAnswer(const fw::Json& answer) {
  TripJournal journal;
  journal.steps = everyElement<TripStatusStep>(answer, "history");
  journal.audit = everyElement<PlanAuditEntry>(answer, "audit");
  return journal;
}

std::vector<NamedRef> mixesAnswer(const fw::Json& answer) {
  return NamedRef::listOf(fw::json::member(answer, "mixes"));
}
std::vector<NamedRef> customersAnswer(const fw::Json& answer) {
  return NamedRef::listOf(fw::json::member(answer, "customers"));
}
// Returns an optional because createMix, retireMix and reactivateMix do: guarded takes R from this
// signature and converts nothing.
std::optional<NamedRef> mixAnswer(const fw::Json& answer) {
  return NamedRef::fromJson(fw::json::objectOrEmpty(answer, "mix"));
}
std::vector<TruckOption> trucksAnswer(const fw::Json& answer) { return everyElement<TruckOption>(answer, "trucks"); }
std::vector<FleetPumpOption> pumpsAnswer(const fw::Json& answer) {
  return everyElement<FleetPumpOption>(answer, "pumps");
}

// The pieces alternate fixed path text with an id, starting with the text: {"/concrete-trips/",
// id, "/history"}. A method named get, post, patch or del in the repository class would hide these
// helpers from its other methods.
Call get(std::vector<std::string> pieces, fw::QueryParameters query = {}) {
  return Call{"GET", std::move(pieces), std::move(query), std::nullopt, std::nullopt};
}
// The two arguments are evaluated in no fixed order, and callers move an id into the first. A body
// that needed that same id would have to be built in an earlier statement.
Call post(std::vector<std::string> pieces, fw::Json body) {
  return Call{"POST", std::move(pieces), {}, std::move(body), std::nullopt};
}
Call patch(std::vector<std::string> pieces, fw::Json body) {
  return Call{"PATCH", std::move(pieces), {}, std::move(body), std::nullopt};
}
Call del(std::vector<std::string> pieces) { return Call{"DELETE", std::move(pieces), {}, std::nullopt, std::nullopt}; }

}  // namespace

// Without a response the body stays a JSON null, which is no object, so the message is left out
// and the early return below is taken.
DeliveryFailure deliveryFailureFrom(const fw::HttpException& failure) {
  const std::optional<int> status = failure.statusCode();
  const fw::HttpResponse* response = failure.response();
  const fw::Json body = response ? wire::bodyOf(response->body) : fw::Json();
  std::optional<std::string> message;
  if (body.is_object()) {
    message = fw::json::optionalNonEmptyString(body, "message");
    // An empty "message" counts as missing, so the error code stands in for it.
    if (!message) message = fw::json::optionalNonEmptyString(body, "error");
  }
  DeliveryFailure result(std::move(message));
  result.status = status;
  // A missing status also differs from 409 and leaves here. So a 422 with {"error":"x"} gives the
  // message "x" and no more, while a 409 with the same body has "x" as its message and as its
  // error code.
  if (status != 409 || !body.is_object()) return result;
  for (const fw::Json& issue : fw::json::listOfObjects(body, "issues"))
    result.issues.push_back({fw::json::text(issue, "code"), fw::json::text(issue, "message")});
  result.overrideable = fw::json::flag(body, "overrideable");
  result.conflictTripId = fw::json::optionalNonEmptyString(body, "conflictTripId");
  result.error = fw::json::optionalNonEmptyString(body, "error");
  result.limitMinutes = fw::json::optionalTruncatedNumber(body, "limitMinutes");
  result.elapsedMinutes = fw::json::optionalTruncatedNumber(body, "elapsedMinutes");
  return result;
}

// The orders arrive under "requests", the trips under their own name.
PlanDay planDayFrom(const fw::Json& answer) {
  PlanDay day;
  day.orders = everyElement<ConcreteOrder>(answer, "requests");
  day.trips = everyElement<ConcreteTrip>(answer, "trips");
  day.summary = PlanDaySummary::fromJson(fw::json::objectOrEmpty(answer, "summary"));
  return day;
}

// The members are filled by position, the aggregates before the trip, so this has to follow the
// order in which TripWriteResult declares them.
TripWriteResult concreteWriteResult(const fw::Json& answer) {
  return {PlanAggregates::fromJson(fw::json::objectOrEmpty(answer, "aggregates")),
          ConcreteTrip::fromJson(fw::json::objectOrEmpty(answer, "trip"))};
}

// Lets callers list optional filters without testing each one. Only none is dropped, while an
// empty text is still sent: orgId "o1", status none and date "" give orgId=o1 and an empty date.
fw::QueryParameters queryOf(const std::vector<std::pair<std::string, std::optional<std::string>>>& keys) {
  fw::QueryParameters query;
  for (const auto& [key, value] : keys)
    if (value) query.emplace_back(key, *value);
  return query;
}

DioConcreteRepository::DioConcreteRepository(std::shared_ptr<KavriApi> api) : api_(std::move(api)) {}

// The organisation is itself optional here, so none and an empty id both end in the empty day. The
// filters that are none are left out by queryOf.
fw::Task<PlanDay> DioConcreteRepository::day(PlanDayRequest request, fw::Cancellable cancellable) {
  if (!request.orgId || request.orgId->empty()) return atOnce(PlanDay::empty());
  fw::QueryParameters query = queryOf({{"orgId", request.orgId},
                                       {"date", request.date},
                                       {"status", request.status},
                                       {"customerId", request.customerId}});
  return guarded(api_, get({"/concrete-requests"}, std::move(query)), &planDayFrom, std::move(cancellable));
}

fw::Task<PlanOrderDetail> DioConcreteRepository::order(std::string orderId, fw::Cancellable cancellable) {
  return guarded(api_, get({"/concrete-requests/", std::move(orderId)}), &orderDetailAnswer, std::move(cancellable));
}

fw::Task<ConcreteOrder> DioConcreteRepository::createOrder(OrderDraft draft, fw::Cancellable cancellable) {
  return guarded(api_, post({"/concrete-requests"}, draft.toJson()), &orderAnswer, std::move(cancellable));
}

// The changes are sent exactly as the caller built them; nothing is checked or added here.
fw::Task<ConcreteOrder> DioConcreteRepository::updateOrder(std::string orderId, fw::Json changes,
                                                           fw::Cancellable cancellable) {
  return guarded(api_, patch({"/concrete-requests/", std::move(orderId)}, std::move(changes)), &orderAnswer,
                 std::move(cancellable));
}

// A POST below the order, not a DELETE, since it carries a body and answers with the order, which
// is then read like that of any other order write.
fw::Task<ConcreteOrder> DioConcreteRepository::cancelOrder(std::string orderId, std::optional<std::string> reason,
                                                           fw::Cancellable cancellable) {
  return guarded(api_, post({"/concrete-requests/", std::move(orderId), "/cancel"}, cancelOrderBody(reason)),
                 &orderAnswer, std::move(cancellable));
}

fw::Task<ConcreteOrder> DioConcreteRepository::duplicateOrder(std::string orderId, std::string deliveryDate,
                                                              fw::Cancellable cancellable) {
  return guarded(api_,
                 post({"/concrete-requests/", std::move(orderId), "/duplicate"}, duplicateOrderBody(deliveryDate)),
                 &orderAnswer, std::move(cancellable));
}

fw::Task<ConcreteOrder> DioConcreteRepository::approveOrder(std::string orderId, OrderApproval approval,
                                                            fw::Cancellable cancellable) {
  return guarded(api_, post({"/concrete-requests/", std::move(orderId), "/approve"}, approveOrderBody(approval)),
                 &orderAnswer, std::move(cancellable));
}

// Addressed by the order, while the later trip writes use the trip's own id. All of them are read
// by concreteWriteResult, so the new trip and the aggregates come from one answer.
fw::Task<TripWriteResult> DioConcreteRepository::addTrip(std::string orderId, TripDraft draft,
                                                         fw::Cancellable cancellable) {
  return guarded(api_, post({"/concrete-requests/", std::move(orderId), "/trips"}, draft.toJson()),
                 &concreteWriteResult, std::move(cancellable));
}

fw::Task<TripWriteResult> DioConcreteRepository::assignTrip(std::string tripId, std::optional<std::string> vehicleId,
                                                            std::optional<std::string> driverId, std::string reason,
                                                            std::optional<std::string> dispatchOverrideReason,
                                                            fw::Cancellable cancellable) {
  fw::Json body = assignTripBody(vehicleId, driverId, reason, dispatchOverrideReason);
  return guarded(api_, post({"/concrete-trips/", std::move(tripId), "/assignment"}, std::move(body)),
                 &concreteWriteResult, std::move(cancellable));
}

fw::Task<TripWriteResult> DioConcreteRepository::moveTrip(std::string tripId, std::string to,
                                                          std::optional<std::string> notes,
                                                          fw::Cancellable cancellable) {
  return guarded(api_, post({"/concrete-trips/", std::move(tripId), "/status"}, moveTripBody(to, notes)),
                 &concreteWriteResult, std::move(cancellable));
}

// The delivered volume may be none here, whereas correctTrip requires a number. Both optional
// texts go to the body builder as they are, none included.
fw::Task<TripWriteResult> DioConcreteRepository::confirmTrip(std::string tripId,
                                                             std::optional<double> deliveredVolumeM3,
                                                             std::optional<std::string> notes,
                                                             std::optional<std::string> timeLimitOverrideReason,
                                                             fw::Cancellable cancellable) {
  fw::Json body = confirmTripBody(deliveredVolumeM3, notes, timeLimitOverrideReason);
  return guarded(api_, post({"/concrete-trips/", std::move(tripId), "/confirm"}, std::move(body)), &concreteWriteResult,
                 std::move(cancellable));
}

fw::Task<TripWriteResult> DioConcreteRepository::cancelTrip(std::string tripId, std::string reason,
                                                            fw::Cancellable cancellable) {
  return guarded(api_, post({"/concrete-trips/", std::move(tripId), "/cancel"}, cancelTripBody(reason)),
                 &concreteWriteResult, std::move(cancellable));
}

fw::Task<TripWriteResult> DioConcreteRepository::correctTrip(std::string tripId, std::string reason,
                                                             double deliveredVolumeM3, fw::Cancellable cancellable) {
  fw::Json body = correctTripBody(reason, deliveredVolumeM3);
  return guarded(api_, post({"/concrete-trips/", std::move(tripId), "/correct"}, std::move(body)), &concreteWriteResult,
                 std::move(cancellable));
}

// Uses a path of its own, apart from cancelTrip's "/cancel", and sends media ids along with the
// reason.
fw::Task<TripWriteResult> DioConcreteRepository::cancelDeliveredTrip(std::string tripId, std::string reason,
                                                                     std::vector<std::string> mediaIds,
                                                                     fw::Cancellable cancellable) {
  fw::Json body = cancelDeliveredTripBody(reason, mediaIds);
  return guarded(api_, post({"/concrete-trips/", std::move(tripId), "/cancel-delivered"}, std::move(body)),
                 &concreteWriteResult, std::move(cancellable));
}

// The parameter is called tripPatch although the header says patch: under that name it would hide
// the patch helper called below.
fw::Task<TripWriteResult> DioConcreteRepository::editTrip(std::string tripId, TripPatch tripPatch,
                                                          fw::Cancellable cancellable) {
  return guarded(api_, patch({"/concrete-trips/", std::move(tripId)}, tripPatch.toJson()), &concreteWriteResult,
                 std::move(cancellable));
}

fw::Task<TripJournal> DioConcreteRepository::tripHistory(std::string tripId, fw::Cancellable cancellable) {
  return guarded(api_, get({"/concrete-trips/", std::move(tripId), "/history"}), &journalAnswer,
                 std::move(cancellable));
}

fw::Task<std::vector<NamedRef>> DioConcreteRepository::mixes(std::string orgId, bool includeInactive,
                                                             fw::Cancellable cancellable) {
  if (orgId.empty()) return atOnce(std::vector<NamedRef>{});
  fw::QueryParameters query{{"orgId", std::move(orgId)}};
  // The key is sent only when inactive mixes are wanted; otherwise it is absent, not "false".
  if (includeInactive) query.emplace_back("includeInactive", "true");
  return guarded(api_, get({"/concrete-mixes"}, std::move(query)), &mixesAnswer, std::move(cancellable));
}

fw::Task<std::optional<NamedRef>> DioConcreteRepository::createMix(MixDraft draft, fw::Cancellable cancellable) {
  return guarded(api_, post({"/concrete-mixes"}, draft.toJson()), &mixAnswer, std::move(cancellable));
}

// Although this is a DELETE, the answer's "mix" is read and returned, unlike in deleteCustomer.
// reactivateMix uses the same path with PATCH.
fw::Task<std::optional<NamedRef>> DioConcreteRepository::retireMix(std::string mixId, fw::Cancellable cancellable) {
  return guarded(api_, del({"/concrete-mixes/", std::move(mixId)}), &mixAnswer, std::move(cancellable));
}

fw::Task<std::optional<NamedRef>> DioConcreteRepository::reactivateMix(std::string mixId, fw::Cancellable cancellable) {
  return guarded(api_, patch({"/concrete-mixes/", std::move(mixId)}, reactivateMixBody()), &mixAnswer,
                 std::move(cancellable));
}

fw::Task<std::vector<NamedRef>> DioConcreteRepository::customers(std::string orgId, fw::Cancellable cancellable) {
  // Has to come before the query is built, because orgId is moved from there.
  if (orgId.empty()) return atOnce(std::vector<NamedRef>{});
  // No caller searches through the repository: the reserved "search" key is always none.
  fw::QueryParameters query = queryOf({{"orgId", std::move(orgId)}, {"search", std::nullopt}});
  return guarded(api_, get({"/customers"}, std::move(query)), &customersAnswer, std::move(cancellable));
}

// Calls guardDelivery directly, because guarded needs a reader and there is nothing to read. HTTP
// failures are still turned into a DeliveryFailure.
fw::Task<void> DioConcreteRepository::deleteCustomer(std::string customerId, fw::Cancellable cancellable) {
  return guardDelivery(sentWithoutAnswer(api_, del({"/customers/", std::move(customerId)}), std::move(cancellable)));
}

fw::Task<std::vector<TruckOption>> DioConcreteRepository::trucks(TruckQuery query, fw::Cancellable cancellable) {
  if (query.orgId.empty()) return atOnce(std::vector<TruckOption>{});
  std::optional<std::string> scheduledAt;
  // The instant becomes text only when there is one; otherwise scheduledAt stays none and queryOf
  // drops the key.
  if (query.scheduledAt) scheduledAt = isoUtcInstant(*query.scheduledAt);
  fw::QueryParameters parameters = queryOf({{"orgId", std::move(query.orgId)},
                                            {"date", std::move(query.date)},
                                            {"scheduledAt", std::move(scheduledAt)},
                                            {"excludeTripId", std::move(query.excludeTripId)}});
  return guarded(api_, get({"/concrete-trucks"}, std::move(parameters)), &trucksAnswer, std::move(cancellable));
}

// The query is taken by value, so its members can be moved out once the organisation has been
// tested.
fw::Task<std::vector<FleetPumpOption>> DioConcreteRepository::pumps(PumpQuery query, fw::Cancellable cancellable) {
  if (query.orgId.empty()) return atOnce(std::vector<FleetPumpOption>{});
  fw::QueryParameters parameters = queryOf(
      {{"orgId", std::move(query.orgId)}, {"date", std::move(query.date)}, {"orderId", std::move(query.orderId)}});
  return guarded(api_, get({"/concrete-pumps"}, std::move(parameters)), &pumpsAnswer, std::move(cancellable));
}

}  // namespace app
