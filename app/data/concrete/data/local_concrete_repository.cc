/*
 * Serves concrete orders, trips, mixes and customers from a local store of rows when the scopes
 * needed are ready, and through a remote repository otherwise. The public methods either forward
 * straight to the remote or pass a copy of the shared parts to free functions, which ask about
 * readiness first and act afterwards. Local reads compose their answers from stored rows, while a
 * day that is not ready is fetched and cached, with the rows already held as the fallback when the
 * connection fails. A queued write puts a request body in the store's writer together with the
 * change to the row, announces the scope, and then answers by reading the store back. The order
 * matters: the write is awaited before the announcement, and the announcement comes before the
 * read-back.
 */
#include "data/concrete/data/local_concrete_repository.h"

#include <http/http_exception.h>
#include <http/http_request.h>
#include <http/url_encoding.h>
#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>
#include <text/trimmed_text.h>

#include <exception>
#include <nlohmann/json.hpp>

#include "base/api/api_failure.h"
#include "base/api/failure_kind.h"
#include "base/api/record_route.h"
#include "data/concrete/data/dio_concrete_repository.h"
#include "data/concrete/data/local_plan_rows.h"
#include "data/concrete/domain/concrete_write_bodies.h"
#include "data/concrete/domain/delivery_failure.h"
#include "data/concrete/domain/iso_instant.h"
#include "data/dispatch/draft_members.h"
#include "data/local/local_rows.h"
#include "data/sync/ids.h"
#include "data/sync/local_store.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

using Parts = LocalConcreteRepository::Parts;

// One string names a scope in all its uses: the readiness question, the row queries, the queued
// write and the announcement. A write queued under one name and announced under another would
// leave readers of the first unaware of it.
constexpr const char* kOrders = "concreteOrders";
constexpr const char* kTrips = "concreteTrips";
constexpr const char* kMixes = "concreteMixes";
constexpr const char* kCustomers = "customers";
constexpr const char* kVehicles = "vehicles";

// Made from the engine's database at the point of use, so Parts carries no row reader of its own.
LocalRows rowsOf(const Parts& parts) { return LocalRows(parts.store->engine()->db()); }

// Reads the clock held in Parts, so the stamps made through it follow whichever clock the
// repository was given.
std::string nowText(const Parts& parts) { return isoUtcInstant(parts.clock()); }

// A readiness callback given to the constructor replaces the store's own answer completely; the
// store is asked only when the callback is empty.
fw::Task<bool> isReady(const Parts& parts, std::string scope) {
  return parts.ready ? parts.ready(std::move(scope)) : parts.store->ready(std::move(scope));
}

// ---- the four decisions

bool isLocal(const Parts& parts, const std::optional<std::string>& orgId) {
  // An absent or empty organisation id is never local, even if the engine's own id were empty too.
  return orgId && !orgId->empty() && *orgId == parts.store->engine()->orgId();
}

// Both scopes are needed because an order's totals are worked out from its trips: with orders
// alone ready, an order would be shown as if it had no trips. Trips are not asked about once
// orders have said no.
fw::Task<bool> canCompose(Parts parts) {
  const bool orders = co_await isReady(parts, kOrders);
  if (!orders) co_return false;
  co_return co_await isReady(parts, kTrips);
}

// Decides between queueing and sending directly. Without an id, as for a create, a ready scope is
// enough; with an id the store must also hold the row, since there would be nothing to patch
// otherwise. A row marked deleted still counts as held, which is why the delete operations ask
// deletedHere afterwards.
fw::Task<bool> canQueue(Parts parts, std::string scope, std::optional<std::string> id) {
  const bool ready = co_await isReady(parts, scope);
  if (!ready) co_return false;
  if (!id) co_return true;
  const std::optional<LocalRow> row = co_await rowsOf(parts).localRow(scope, *id);
  co_return row.has_value();
}

// Whether the stored row is marked deleted by a queued local delete.
fw::Task<bool> deletedHere(Parts parts, std::string scope, std::string id) {
  // A row the store does not hold gives false as well, so false does not prove that the row
  // exists.
  const std::optional<LocalRow> row = co_await rowsOf(parts).localRow(scope, id);
  co_return row && row->deletedAt.has_value();
}

// Counts orders only, whatever their date: trips without an order do not make the store worth
// composing a day from.
fw::Task<bool> hasLocalRows(Parts parts) {
  const std::int64_t count = co_await rowsOf(parts).countRows(kOrders);
  co_return count > 0;
}

// ---- composing from the rows

fw::Task<std::vector<fw::Json>> tripsOfMaps(Parts parts, std::string orderId) {
  // A trip points to its order through `requestId`, so that member is matched, not the trip's own
  // id.
  std::vector<fw::Json> trips = co_await rowsOf(parts).composedRows(kTrips, RowQuery().whereText("requestId", orderId));
  sortByTripNumber(trips);
  co_return trips;
}

// The day's orders and their trips alone, through the store's indexes: the cost follows
// the day, not the year the store holds.
fw::Task<PlanDay> localDay(Parts parts, PlanDayRequest request) {
  LocalRows rows = rowsOf(parts);
  // Rows are picked by date alone. The status asked for is not part of this query; it travels on
  // with the request to composePlanDay.
  const std::vector<fw::Json> orderRows =
      co_await rows.composedRows(kOrders, RowQuery().whereDay("deliveryDate", request.date));
  // Gathering the ids first lets one query bring the trips of all the day's orders, instead of one
  // query for each order.
  std::vector<std::string> orderIds;
  for (const fw::Json& order : orderRows) orderIds.push_back(fw::json::text(order, "id"));
  const std::vector<fw::Json> tripRows =
      co_await rows.composedRows(kTrips, RowQuery().whereTextIn("requestId", orderIds));
  // Unset and empty mean different things here: unset says the vehicles scope is not ready, while
  // an empty list says it is ready and holds none. Vehicles are optional, so their absence does
  // not stop the day from being composed.
  std::optional<std::vector<fw::Json>> vehicles;
  const bool vehiclesReady = co_await isReady(parts, kVehicles);
  if (vehiclesReady) vehicles = co_await rows.composedRows(kVehicles);
  co_return composePlanDay(orderRows, tripRows, vehicles, request);
}

// Gives nullopt when the store does not hold the order, which orderOn takes as the sign to ask the
// remote.
fw::Task<std::optional<PlanOrderDetail>> localOrder(Parts parts, std::string orderId) {
  const std::optional<fw::Json> row = co_await rowsOf(parts).composedRow(kOrders, orderId);
  if (!row) co_return std::nullopt;
  const std::vector<fw::Json> trips = co_await tripsOfMaps(parts, orderId);
  // Totals are computed once, from the same trips that are listed below, and used both in the
  // shown order and in `aggregates`, so the three parts of the detail agree with each other.
  const PlanTotals totals = totalsOf(*row, trips);
  PlanOrderDetail detail;
  detail.request = ConcreteOrder::fromJson(shownRow(*row, totals));
  for (const fw::Json& trip : trips) detail.trips.push_back(ConcreteTrip::fromJson(trip));
  detail.aggregates = totals;
  co_return detail;
}

// ---- reading from the server

// GET of `path` through the repository's own client: the objects of the answer's list.
fw::Task<fw::Json> fetchAnswer(std::shared_ptr<KavriApi> api, std::string path, fw::QueryParameters query,
                               fw::Cancellable cancellable) {
  fw::HttpRequest request = fw::HttpRequest::get(std::move(path), std::move(query));
  fw::Task<fw::Json> fetching = wire::fetchJson(std::move(api), std::move(request), std::move(cancellable));
  co_return co_await std::move(fetching);
}

// fetchAnswer hands back the whole answer; this keeps only the rows that rowsIn takes from under
// `key`, the form that listOn needs for its fetch.
fw::Task<std::vector<fw::Json>> fetchRows(std::shared_ptr<KavriApi> api, std::string path, fw::QueryParameters query,
                                          std::string key, fw::Cancellable cancellable) {
  const fw::Json answer =
      co_await fetchAnswer(std::move(api), std::move(path), std::move(query), std::move(cancellable));
  co_return LocalStore::rowsIn(answer, key);
}

// Stores the answer's orders and trips before returning, which gives dayOn something to fall back
// on when a later fetch finds no connection. The day itself is built from the server's answer and
// not from the rows just cached.
fw::Task<PlanDay> fetchDay(Parts parts, PlanDayRequest request, fw::Cancellable cancellable) {
  fw::QueryParameters query = queryOf({{"orgId", request.orgId}, {"date", request.date}, {"status", request.status}});
  const fw::Json answer =
      co_await fetchAnswer(parts.api, "/concrete-requests", std::move(query), std::move(cancellable));
  co_await parts.store->cache(kOrders, LocalStore::rowsIn(answer, "requests"));
  co_await parts.store->cache(kTrips, LocalStore::rowsIn(answer, "trips"));
  co_return planDayFrom(answer);
}

// HTTP failures leave as delivery failures, the type this repository's callers also get from
// orderNotFound. A failure of another type is rethrown unchanged.
[[noreturn]] void rethrowAsDeliveryFailure(const std::exception_ptr& failure) {
  if (const auto error = failureAs<fw::HttpException>(failure)) throw deliveryFailureFrom(*error);
  std::rethrow_exception(failure);
}

// Tries the sources in a fixed order: no organisation gives an empty day without any reading,
// another organisation goes to the remote, ready scopes are composed locally, and only then is the
// server asked. The organisation check must come before the local path, because localDay does not
// filter its rows by organisation.
fw::Task<PlanDay> dayOn(Parts parts, PlanDayRequest request, fw::Cancellable cancellable) {
  if (!request.orgId || request.orgId->empty()) co_return PlanDay::empty();
  if (!isLocal(parts, request.orgId)) co_return co_await parts.remote->day(std::move(request), std::move(cancellable));
  const bool compose = co_await canCompose(parts);
  if (compose) co_return co_await localDay(parts, std::move(request));
  parts.store->warm();
  // The failure is kept outside the handler because C++ does not allow co_await inside a catch
  // block, and the fallback below has to await the store.
  std::exception_ptr failure;
  try {
    // The request is copied here, not moved, since the fallback needs it again after a failed
    // fetch. The cancellable is not used again and can be moved.
    co_return co_await fetchDay(parts, request, std::move(cancellable));
  } catch (const fw::HttpException&) {
    failure = std::current_exception();
  }
  bool hasRows = false;
  // Only a connectivity failure may be covered by stored rows. Another HTTP failure is an answer
  // from the server and is thrown on even when the store holds orders, so that a refusal is not
  // hidden behind old data.
  if (isConnectivityError(failure)) hasRows = co_await hasLocalRows(parts);
  if (!hasRows) rethrowAsDeliveryFailure(failure);
  // The check counted orders of all dates, so this day can still be composed from none: with three
  // orders stored for Monday and a failed fetch for Tuesday, Tuesday is composed from an empty
  // list and no error is thrown.
  co_return co_await localDay(parts, std::move(request));
}

// Takes no organisation id, so holding the row decides instead: an order missing from ready scopes
// is looked for on the remote before it is reported as absent.
fw::Task<PlanOrderDetail> orderOn(Parts parts, std::string orderId, fw::Cancellable cancellable) {
  const bool compose = co_await canCompose(parts);
  std::optional<PlanOrderDetail> local;
  if (compose) local = co_await localOrder(parts, orderId);
  if (local) co_return std::move(*local);
  co_return co_await parts.remote->order(std::move(orderId), std::move(cancellable));
}

// Shared by the mixes and customers lists. The caller supplies the scope, the path and a `shape`
// that filters the rows; localFirstList is given the means to fetch and to convert, and settles
// between store and server itself.
fw::Task<std::vector<NamedRef>> listOn(Parts parts, std::string scope, std::string path, fw::QueryParameters query,
                                       std::string key,
                                       std::function<std::vector<fw::Json>(std::vector<fw::Json>)> shape,
                                       fw::Cancellable cancellable) {
  // The captures are copies, so the closure does not depend on this function's arguments, and it
  // passes copies on again, so it can be called more than once. The lambda is not a coroutine
  // itself; fetchRows takes its arguments by value and keeps them for its own run.
  LocalStore::Fetch fetch = [api = parts.api, path, query, key, cancellable] {
    return fetchRows(api, path, query, key, cancellable);
  };
  // `shape` sees the whole list before any conversion, so it can filter on members that NamedRef
  // does not carry. Rows that do not convert to a NamedRef are left out without an error.
  std::function<std::vector<NamedRef>(std::vector<fw::Json>)> map = [shape](std::vector<fw::Json> rows) {
    std::vector<NamedRef> refs;
    for (const fw::Json& row : shape(std::move(rows)))
      if (std::optional<NamedRef> ref = NamedRef::fromJson(row)) refs.push_back(std::move(*ref));
    return refs;
  };
  fw::Task<std::vector<NamedRef>> reading = LocalStore::localFirstList<std::vector<NamedRef>>(
      parts.store, std::move(scope), std::move(fetch), std::move(map));
  co_return co_await std::move(reading);
}

// ---- answers from the store

[[noreturn]] void orderNotFound() {
  // The status is set here and not received from a server, so that code which looks at the status
  // can treat an order missing from the store as not found.
  DeliveryFailure failure(std::string("Concrete request not found"));
  failure.status = 404;
  throw failure;
}

// Reads an order back after a write. Unlike localOrder it loads no trips and adds no totals, and a
// missing row throws instead of giving an empty result.
fw::Task<ConcreteOrder> shownOrder(Parts parts, std::string orderId) {
  const std::optional<fw::Json> row = co_await rowsOf(parts).composedRow(kOrders, orderId);
  if (!row) orderNotFound();
  co_return ConcreteOrder::fromJson(*row);
}

// An order the store does not hold counts as an empty object, so the totals can still be taken
// over its trips. This happens when a trip is stored and its order is not.
fw::Task<PlanTotals> aggregatesOfOrder(Parts parts, std::string orderId) {
  const std::optional<fw::Json> row = co_await rowsOf(parts).composedRow(kOrders, orderId);
  const std::vector<fw::Json> trips = co_await tripsOfMaps(parts, orderId);
  co_return totalsOf(row.value_or(fw::Json::object()), trips);
}

// Reads a trip back after a write, together with the totals of its order, which the write may have
// changed. A missing row does not throw, unlike in shownOrder: the answer is then a trip made from
// its id alone, and with no `requestId` the totals are left as the result was constructed.
fw::Task<TripWriteResult> tripResult(Parts parts, std::string tripId) {
  const std::optional<fw::Json> row = co_await rowsOf(parts).composedRow(kTrips, tripId);
  fw::Json trip = row.value_or(fw::Json{{"id", tripId}});
  TripWriteResult result;
  result.trip = ConcreteTrip::fromJson(trip);
  const std::string orderId = fw::json::text(trip, "requestId");
  if (!orderId.empty()) result.aggregates = co_await aggregatesOfOrder(parts, orderId);
  co_return result;
}

// ---- writes

// The remote's own operation with the caller's arguments: what is sent when an action is
// not queued. It builds the same body that would have been queued.
template <class R>
using DirectSend = std::function<fw::Task<R>()>;

// An id that requestPath refuses throws here, so the operations build their path before asking the
// store or queueing anything.
std::string orderPath(const std::string& orderId, const char* tail = "") {
  return requestPath("/concrete-requests/", orderId, tail);
}
std::string tripPath(const std::string& tripId, const char* tail = "") {
  return requestPath("/concrete-trips/", tripId, tail);
}

// Queues the write only while the store still holds the row when its transaction runs
// (the decision to queue was taken before, and the row may have left the store since);
// true when it was queued, and then the scope is announced.
fw::Task<bool> queuedOnHeldRow(Parts parts, std::string op, std::string method, fw::Json body, fw::Json patch,
                               std::string path, std::string id, std::string scope) {
  // `scope` is copied into the call while the other arguments are moved, because the announcement
  // below still needs it. The returned `row` is the sign that the write took place.
  fw::Task<QueuedWrite> writing = parts.store->engine()->writer().onHeldRow(
      std::move(op), std::move(method), std::move(body), std::move(patch), std::move(path), std::move(id), scope);
  const QueuedWrite written = co_await writing;
  if (written.row) parts.store->wrote(std::move(scope));
  co_return written.row.has_value();
}

// An action on a stored row, sent to `prefix` + the id + `tail` (made in the task, so
// that a refused id fails the task): queued with its body and its patch of the row when
// the scope is ready and holds the row, then answered from the store by `readBack`; sent
// by `direct` otherwise. A row that leaves the store between the decision and the write
// is not queued: then `readBack` answers when `sentWhenGone` is false (an order's read-back
// fails as not found), else `direct` sends it.
template <class R>
fw::Task<R> queuedAction(Parts parts, const char* scope, const char* prefix, std::string id, std::string tail,
                         fw::Json body, fw::Json patch, DirectSend<R> direct,
                         fw::Task<R> (*readBack)(Parts, std::string), bool sentWhenGone) {
  // Built before the first await and before `id` is moved, so a refused id stops the action with
  // nothing queued or sent.
  std::string path = requestPath(prefix, id, tail);
  const bool queue = co_await canQueue(parts, scope, id);
  bool queued = false;
  if (queue) {
    // The patch can be given away here, even though `direct` may still run: `direct` makes its
    // request from the caller's arguments, not from this body or patch.
    fw::Task<bool> writing = queuedOnHeldRow(parts, "action", "POST", body, std::move(patch), path, id, scope);
    queued = co_await std::move(writing);
  }
  // `sentWhenGone` matters in one case only, when queueing was chosen but the row had left. If
  // queueing was not chosen the action is sent directly, and if it was queued the store answers,
  // whatever the flag says.
  if (queued || (queue && !sentWhenGone)) {
    fw::Task<R> reading = readBack(std::move(parts), std::move(id));
    co_return co_await std::move(reading);
  }
  fw::Task<R> sending = direct();
  co_return co_await std::move(sending);
}

// Passes false for `sentWhenGone`: an order that left the store in the meantime ends in
// shownOrder's not-found failure and is not sent.
fw::Task<ConcreteOrder> orderAction(Parts parts, std::string orderId, std::string tail, fw::Json body, fw::Json patch,
                                    DirectSend<ConcreteOrder> direct) {
  return queuedAction<ConcreteOrder>(std::move(parts), kOrders, "/concrete-requests/", std::move(orderId),
                                     std::move(tail), std::move(body), std::move(patch), std::move(direct), &shownOrder,
                                     false);
}

// Passes true for `sentWhenGone`, because tripResult does not fail on a missing row. Reading back
// would report a trip with only an id, as if the action had been queued, so the action is sent
// directly instead.
fw::Task<TripWriteResult> tripAction(Parts parts, std::string tripId, std::string tail, fw::Json body, fw::Json patch,
                                     DirectSend<TripWriteResult> direct) {
  return queuedAction<TripWriteResult>(std::move(parts), kTrips, "/concrete-trips/", std::move(tripId), std::move(tail),
                                       std::move(body), std::move(patch), std::move(direct), &tripResult, true);
}

// No row id is given to canQueue, as the order does not exist yet; a ready orders scope is enough
// to queue.
fw::Task<ConcreteOrder> createOrderOn(Parts parts, OrderDraft draft, fw::Cancellable cancellable) {
  const bool queue = co_await canQueue(parts, kOrders, std::nullopt);
  if (!queue) co_return co_await parts.remote->createOrder(std::move(draft), std::move(cancellable));
  const std::string id = newUuidV4();
  const std::string now = nowText(parts);
  fw::Json body = draft.toJson();
  // The body and the stored row start equal and then part. The body keeps the draft as it is,
  // while the row names the organisation `organizationId` in place of `orgId` and gains the
  // members that a stored order has and a draft lacks.
  fw::Json local = body;
  local.erase("orgId");
  local["id"] = id;
  local["organizationId"] = draft.orgId;
  // The order number is left empty and not made up here. Both stamps come from one reading of the
  // clock, so a new order has equal creation and update times.
  local["requestNumber"] = "";
  local["status"] = "pending";
  local["createdAt"] = now;
  local["updatedAt"] = now;
  co_await parts.store->engine()->writer().create(std::move(body), "/concrete-requests", std::move(local), kOrders);
  parts.store->wrote(kOrders);
  co_return co_await shownOrder(parts, id);
}

// The changes serve as both the request body and the patch of the row, so the store shows exactly
// what is sent. The path comes first so that a refused id fails before the store is read.
fw::Task<ConcreteOrder> updateOrderOn(Parts parts, std::string orderId, fw::Json changes, fw::Cancellable cancellable) {
  const std::string path = orderPath(orderId);
  const bool queue = co_await canQueue(parts, kOrders, orderId);
  if (!queue)
    co_return co_await parts.remote->updateOrder(std::move(orderId), std::move(changes), std::move(cancellable));
  // A row gone since the decision is not queued; its read-back fails as not found.
  fw::Task<bool> writing = queuedOnHeldRow(parts, "update", "PATCH", changes, changes, path, orderId, kOrders);
  co_await std::move(writing);
  co_return co_await shownOrder(parts, std::move(orderId));
}

// Only the trips scope has to be ready; whether the order itself is stored is not checked. If it
// is not, the totals in the answer are taken from an empty order.
fw::Task<TripWriteResult> addTripOn(Parts parts, std::string orderId, TripDraft draft, fw::Cancellable cancellable) {
  const std::string path = orderPath(orderId, "/trips");
  const bool queue = co_await canQueue(parts, kTrips, std::nullopt);
  if (!queue) co_return co_await parts.remote->addTrip(std::move(orderId), std::move(draft), std::move(cancellable));
  const std::string id = newUuidV4();
  const std::string now = nowText(parts);
  fw::Json body = draft.toJson();
  fw::Json local = body;
  local["id"] = id;
  local["requestId"] = orderId;
  // A status that is absent or empty becomes "planned", so a stored trip does not begin with a
  // blank status. A draft with "" and a draft without a status give the same row.
  local["status"] = draft.status && !draft.status->empty() ? *draft.status : std::string("planned");
  // The number is fixed at zero and not counted from the order's other trips.
  local["tripNumber"] = 0;
  local["createdAt"] = now;
  local["updatedAt"] = now;
  co_await parts.store->engine()->writer().create(std::move(body), path, std::move(local), kTrips);
  parts.store->wrote(kTrips);
  co_return co_await tripResult(parts, id);
}

// Moves a trip to another status and, where the trip leaves "planned" without a delivery note
// number, chooses that number here. Sending or queueing is left to tripAction, which decides
// afresh whether the row is held.
fw::Task<TripWriteResult> moveTripOn(Parts parts, std::string tripId, std::string to, std::optional<std::string> notes,
                                     fw::Cancellable cancellable) {
  tripPath(tripId);  // a refused id fails before the store is read
  fw::Json patch{{"status", to}};
  bool queue = false;
  // A move to "planned" needs no number, so the store is not asked about one. `queue` governs only
  // the number here; such a move can still be queued by tripAction.
  if (to != "planned") queue = co_await canQueue(parts, kTrips, tripId);
  std::optional<LocalRow> row;
  if (queue) row = co_await rowsOf(parts).localRow(kTrips, tripId);
  std::optional<std::string> number;
  // Both conditions are needed. A trip past "planned" is not given a number at this point, and a
  // planned trip that already has one keeps it: neither the body nor the patch then receives a new
  // number.
  if (row && fw::json::text(row->data, "status") == "planned" && !fw::json::member(row->data, "deliveryNoteNumber")) {
    // Looks at all the trips held, not just those of the same order, because the next number is
    // worked out from the numbers already in use across orders. Trips without a number are passed
    // on as empty entries.
    const std::vector<LocalRow> stored = co_await rowsOf(parts).localRows(kTrips);
    std::vector<std::optional<std::string>> numbers;
    for (const LocalRow& trip : stored) numbers.push_back(fw::json::optionalString(trip.data, "deliveryNoteNumber"));
    number = nextDeliveryNoteNumber(numbers, parts.clock);
    patch["deliveryNoteNumber"] = *number;
  }
  // The chosen number goes into the body as well as the patch, so the stored trip and the queued
  // request carry the same one.
  fw::Json body = moveTripBody(to, notes, number);
  // Holds its own copy of the trip id, made before the id is moved into tripAction below. The
  // number is not among its captures: a direct send passes only the status and the notes.
  DirectSend<TripWriteResult> direct = [remote = parts.remote, tripId, to, notes, cancellable] {
    return remote->moveTrip(tripId, to, notes, cancellable);
  };
  fw::Task<TripWriteResult> acting =
      tripAction(parts, std::move(tripId), "/status", std::move(body), std::move(patch), std::move(direct));
  co_return co_await std::move(acting);
}

fw::Task<TripWriteResult> editTripOn(Parts parts, std::string tripId, TripPatch tripPatch,
                                     fw::Cancellable cancellable) {
  const std::string path = tripPath(tripId);
  const bool queue = co_await canQueue(parts, kTrips, tripId);
  if (!queue)
    co_return co_await parts.remote->editTrip(std::move(tripId), std::move(tripPatch), std::move(cancellable));
  const fw::Json changes = tripPatch.toJson();
  // Copies are passed, so `tripId` and `tripPatch` are still whole if the row has left the store
  // and the edit must go to the remote after all. This is where it differs from updateOrderOn,
  // which reports a missing row as not found.
  fw::Task<bool> writing = queuedOnHeldRow(parts, "update", "PATCH", changes, changes, path, tripId, kTrips);
  const bool queued = co_await std::move(writing);
  if (!queued)
    co_return co_await parts.remote->editTrip(std::move(tripId), std::move(tripPatch), std::move(cancellable));
  co_return co_await tripResult(parts, std::move(tripId));
}

fw::Task<std::optional<NamedRef>> createMixOn(Parts parts, MixDraft draft, fw::Cancellable cancellable) {
  const bool queue = co_await canQueue(parts, kMixes, std::nullopt);
  if (!queue) co_return co_await parts.remote->createMix(std::move(draft), std::move(cancellable));
  const std::string id = newUuidV4();
  fw::Json body = draft.toJson();
  fw::Json local = body;
  local.erase("orgId");
  local["id"] = id;
  local["organizationId"] = draft.orgId;
  // A new mix is stored as active, a member the row needs because the list of mixes is filtered by
  // activity.
  local["isActive"] = true;
  local["createdAt"] = nowText(parts);
  const QueuedWrite written =
      co_await parts.store->engine()->writer().create(std::move(body), "/concrete-mixes", std::move(local), kMixes);
  parts.store->wrote(kMixes);
  const std::optional<fw::Json> composed = co_await rowsOf(parts).composedRow(kMixes, id);
  // Prefers the composed row, then the row the writer handed back, and lastly an empty object, so
  // a missing row reaches NamedRef::fromJson as JSON without members.
  co_return NamedRef::fromJson(composed ? *composed : written.row.value_or(fw::Json::object()));
}

// Retiring is queued as a delete of the row, yet the answer is the mix itself shown as inactive.
// Nullopt comes back when the mix was already deleted here or could not be composed.
fw::Task<std::optional<NamedRef>> retireMixOn(Parts parts, std::string mixId, fw::Cancellable cancellable) {
  const std::string path = requestPath("/concrete-mixes/", mixId);
  const bool queue = co_await canQueue(parts, kMixes, mixId);
  if (!queue) co_return co_await parts.remote->retireMix(std::move(mixId), std::move(cancellable));
  // A mix already deleted here is not queued a second time: its delete is on its way.
  const bool deleted = co_await deletedHere(parts, kMixes, mixId);
  if (deleted) co_return std::nullopt;
  // Read before the remove, since afterwards the row is marked deleted and may no longer tell what
  // the mix was. The inactive flag is then set on this copy in memory, not on the stored row.
  std::optional<fw::Json> before = co_await rowsOf(parts).composedRow(kMixes, mixId);
  co_await parts.store->engine()->writer().remove(path, mixId, kMixes);
  parts.store->wrote(kMixes);
  if (!before) co_return std::nullopt;
  (*before)["isActive"] = false;
  co_return NamedRef::fromJson(*before);
}

// Does not ask deletedHere, so a mix that was retired here and is still held can be reactivated.
fw::Task<std::optional<NamedRef>> reactivateMixOn(Parts parts, std::string mixId, fw::Cancellable cancellable) {
  const std::string path = requestPath("/concrete-mixes/", mixId);
  const bool queue = co_await canQueue(parts, kMixes, mixId);
  if (!queue) co_return co_await parts.remote->reactivateMix(std::move(mixId), std::move(cancellable));
  co_await parts.store->engine()->writer().update(reactivateMixBody(), path, mixId, kMixes);
  parts.store->wrote(kMixes);
  const std::optional<fw::Json> composed = co_await rowsOf(parts).composedRow(kMixes, mixId);
  // Without a composed row the answer is built from what is known for certain after the write: the
  // id and that the mix is active.
  co_return NamedRef::fromJson(composed ? *composed : fw::Json{{"id", mixId}, {"isActive", true}});
}

fw::Task<void> deleteCustomerOn(Parts parts, std::string customerId, fw::Cancellable cancellable) {
  const std::string path = requestPath("/customers/", customerId);
  const bool queue = co_await canQueue(parts, kCustomers, customerId);
  if (!queue) {
    co_await parts.remote->deleteCustomer(std::move(customerId), std::move(cancellable));
    co_return;
  }
  const bool deleted = co_await deletedHere(parts, kCustomers, customerId);
  // Deleting a customer that is already deleted here succeeds quietly, so repeating the call
  // queues one delete and not two.
  if (deleted) co_return;
  co_await parts.store->engine()->writer().remove(path, customerId, kCustomers);
  parts.store->wrote(kCustomers);
}

// Gives JSON null for an absent id, so the patch names the member explicitly instead of leaving it
// out.
fw::Json idOrNull(const std::optional<std::string>& id) { return id ? fw::Json(*id) : fw::Json(nullptr); }

// Takes the patch by value and returns it with the stamp added, which lets a caller build and
// stamp it in one expression. An existing member under `stampKey` is overwritten.
fw::Json nowPatch(const Parts& parts, fw::Json patch, const char* stampKey) {
  patch[stampKey] = nowText(parts);
  return patch;
}

}  // namespace

// The inner braces group the store, the remote and the clock in that order; the API client and the
// readiness callback follow. The callback may be empty, in which case isReady asks the store.
LocalConcreteRepository::LocalConcreteRepository(std::shared_ptr<LocalStore> store, std::shared_ptr<KavriApi> api,
                                                 std::shared_ptr<ConcreteRepository> remote, LocalClock clock,
                                                 ScopeReady ready)
    : parts_{{std::move(store), std::move(remote), std::move(clock)}, std::move(api), std::move(ready)} {}

// The parts are passed by value, here and in the methods below, so a running task holds its own
// shared pointers and does not reach back into this object.
fw::Task<PlanDay> LocalConcreteRepository::day(PlanDayRequest request, fw::Cancellable cancellable) {
  return dayOn(parts_, std::move(request), std::move(cancellable));
}

fw::Task<PlanOrderDetail> LocalConcreteRepository::order(std::string orderId, fw::Cancellable cancellable) {
  return orderOn(parts_, std::move(orderId), std::move(cancellable));
}

fw::Task<ConcreteOrder> LocalConcreteRepository::createOrder(OrderDraft draft, fw::Cancellable cancellable) {
  return createOrderOn(parts_, std::move(draft), std::move(cancellable));
}

fw::Task<ConcreteOrder> LocalConcreteRepository::updateOrder(std::string orderId, fw::Json changes,
                                                             fw::Cancellable cancellable) {
  return updateOrderOn(parts_, std::move(orderId), std::move(changes), std::move(cancellable));
}

fw::Task<ConcreteOrder> LocalConcreteRepository::cancelOrder(std::string orderId, std::optional<std::string> reason,
                                                             fw::Cancellable cancellable) {
  fw::Json patch{{"status", "cancelled"}};
  if (reason) putTrimmed(patch, "cancelReason", *reason);
  // The stamp is the time of this call, not the time at which a queued request is later sent.
  patch = nowPatch(parts_, std::move(patch), "cancelledAt");
  // Captures copies because the closure may run after this method has returned. It must be made
  // before `orderId` is moved into orderAction on the next statement; otherwise it would copy an
  // emptied id.
  DirectSend<ConcreteOrder> direct = [remote = parts_.remote, orderId, reason, cancellable] {
    return remote->cancelOrder(orderId, reason, cancellable);
  };
  return orderAction(parts_, std::move(orderId), "/cancel", cancelOrderBody(reason), std::move(patch),
                     std::move(direct));
}

// Goes to the remote whether or not the scopes are ready, so a duplicate is not queued and no row
// is written here.
fw::Task<ConcreteOrder> LocalConcreteRepository::duplicateOrder(std::string orderId, std::string deliveryDate,
                                                                fw::Cancellable cancellable) {
  return parts_.remote->duplicateOrder(std::move(orderId), std::move(deliveryDate), std::move(cancellable));
}

fw::Task<ConcreteOrder> LocalConcreteRepository::approveOrder(std::string orderId, OrderApproval approval,
                                                              fw::Cancellable cancellable) {
  // The window's end and the note, when a caller passes them, travel in the body only:
  // the stored order keeps neither.
  fw::Json body = approveOrderBody(approval);
  fw::Json patch{{"status", "scheduled"}};
  // The confirmed date is expected as a plain day and is stored as midnight UTC: "2030-05-07"
  // becomes "2030-05-07T00:00:00.000Z". A value that already had a time would end up with two.
  if (approval.confirmedDate) patch["confirmedDate"] = *approval.confirmedDate + "T00:00:00.000Z";
  // An absent date or window start adds no member to the patch, so approving without them changes
  // only the status of the stored order.
  if (approval.confirmedWindowStart) patch["confirmedWindowStart"] = isoUtcInstant(*approval.confirmedWindowStart);
  DirectSend<ConcreteOrder> direct = [remote = parts_.remote, orderId, approval, cancellable] {
    return remote->approveOrder(orderId, approval, cancellable);
  };
  return orderAction(parts_, std::move(orderId), "/approve", std::move(body), std::move(patch), std::move(direct));
}

fw::Task<TripWriteResult> LocalConcreteRepository::addTrip(std::string orderId, TripDraft draft,
                                                           fw::Cancellable cancellable) {
  return addTripOn(parts_, std::move(orderId), std::move(draft), std::move(cancellable));
}

fw::Task<TripWriteResult> LocalConcreteRepository::assignTrip(std::string tripId, std::optional<std::string> vehicleId,
                                                              std::optional<std::string> driverId, std::string reason,
                                                              std::optional<std::string> dispatchOverrideReason,
                                                              fw::Cancellable cancellable) {
  fw::Json body = assignTripBody(vehicleId, driverId, reason, dispatchOverrideReason);
  // Both ids are in the patch even when absent, as null, so an assignment with a driver and no
  // vehicle also states that there is no vehicle. The reasons go into the body only.
  fw::Json patch{{"vehicleId", idOrNull(vehicleId)}, {"driverId", idOrNull(driverId)}};
  DirectSend<TripWriteResult> direct = [remote = parts_.remote, tripId, vehicleId, driverId, reason,
                                        dispatchOverrideReason, cancellable] {
    return remote->assignTrip(tripId, vehicleId, driverId, reason, dispatchOverrideReason, cancellable);
  };
  return tripAction(parts_, std::move(tripId), "/assignment", std::move(body), std::move(patch), std::move(direct));
}

fw::Task<TripWriteResult> LocalConcreteRepository::moveTrip(std::string tripId, std::string to,
                                                            std::optional<std::string> notes,
                                                            fw::Cancellable cancellable) {
  return moveTripOn(parts_, std::move(tripId), std::move(to), std::move(notes), std::move(cancellable));
}

fw::Task<TripWriteResult> LocalConcreteRepository::confirmTrip(std::string tripId,
                                                               std::optional<double> deliveredVolumeM3,
                                                               std::optional<std::string> notes,
                                                               std::optional<std::string> timeLimitOverrideReason,
                                                               fw::Cancellable cancellable) {
  fw::Json body = confirmTripBody(deliveredVolumeM3, notes, timeLimitOverrideReason);
  // A missing volume is written as null, not as zero: zero would say that nothing was delivered,
  // while null says that the volume was not given.
  const fw::Json volume = deliveredVolumeM3 ? fw::Json(*deliveredVolumeM3) : fw::Json(nullptr);
  fw::Json patch = nowPatch(parts_, fw::Json{{"status", "delivered"}, {"deliveredVolumeM3", volume}}, "deliveredAt");
  DirectSend<TripWriteResult> direct = [remote = parts_.remote, tripId, deliveredVolumeM3, notes,
                                        timeLimitOverrideReason, cancellable] {
    return remote->confirmTrip(tripId, deliveredVolumeM3, notes, timeLimitOverrideReason, cancellable);
  };
  return tripAction(parts_, std::move(tripId), "/confirm", std::move(body), std::move(patch), std::move(direct));
}

fw::Task<TripWriteResult> LocalConcreteRepository::cancelTrip(std::string tripId, std::string reason,
                                                              fw::Cancellable cancellable) {
  // The stored reason is trimmed, so spaces around the caller's text do not show up in the row.
  fw::Json patch =
      nowPatch(parts_, fw::Json{{"status", "cancelled"}, {"cancelReason", fw::trimmedText(reason)}}, "cancelledAt");
  DirectSend<TripWriteResult> direct = [remote = parts_.remote, tripId, reason, cancellable] {
    return remote->cancelTrip(tripId, reason, cancellable);
  };
  return tripAction(parts_, std::move(tripId), "/cancel", cancelTripBody(reason), std::move(patch), std::move(direct));
}

fw::Task<TripWriteResult> LocalConcreteRepository::correctTrip(std::string tripId, std::string reason,
                                                               double deliveredVolumeM3, fw::Cancellable cancellable) {
  // A correction changes the volume alone; the status and the delivery stamp of the stored trip
  // are not in the patch. The reason travels in the body.
  fw::Json patch{{"deliveredVolumeM3", deliveredVolumeM3}};
  DirectSend<TripWriteResult> direct = [remote = parts_.remote, tripId, reason, deliveredVolumeM3, cancellable] {
    return remote->correctTrip(tripId, reason, deliveredVolumeM3, cancellable);
  };
  return tripAction(parts_, std::move(tripId), "/correct", correctTripBody(reason, deliveredVolumeM3), std::move(patch),
                    std::move(direct));
}

fw::Task<TripWriteResult> LocalConcreteRepository::cancelDeliveredTrip(std::string tripId, std::string reason,
                                                                       std::vector<std::string> mediaIds,
                                                                       fw::Cancellable cancellable) {
  fw::Json body = cancelDeliveredTripBody(reason, mediaIds);
  // The extra flag keeps this case apart from a plain cancelTrip, as both leave the trip with the
  // status "cancelled". The media ids are sent in the body and are not put on the row.
  fw::Json patch = nowPatch(
      parts_,
      fw::Json{{"status", "cancelled"}, {"cancelledAfterDelivery", true}, {"cancelReason", fw::trimmedText(reason)}},
      "cancelledAt");
  DirectSend<TripWriteResult> direct = [remote = parts_.remote, tripId, reason, mediaIds, cancellable] {
    return remote->cancelDeliveredTrip(tripId, reason, mediaIds, cancellable);
  };
  return tripAction(parts_, std::move(tripId), "/cancel-delivered", std::move(body), std::move(patch),
                    std::move(direct));
}

fw::Task<TripWriteResult> LocalConcreteRepository::editTrip(std::string tripId, TripPatch tripPatch,
                                                            fw::Cancellable cancellable) {
  return editTripOn(parts_, std::move(tripId), std::move(tripPatch), std::move(cancellable));
}

// The journal is read from the remote each time; nothing of it is looked for in the store.
fw::Task<TripJournal> LocalConcreteRepository::tripHistory(std::string tripId, fw::Cancellable cancellable) {
  return parts_.remote->tripHistory(std::move(tripId), std::move(cancellable));
}

fw::Task<std::vector<NamedRef>> LocalConcreteRepository::mixes(std::string orgId, bool includeInactive,
                                                               fw::Cancellable cancellable) {
  // The store answers for the engine's own organisation only, so a list for another one, or for no
  // id at all, is left to the remote.
  if (orgId.empty() || !isLocal(parts_, orgId))
    return parts_.remote->mixes(std::move(orgId), includeInactive, std::move(cancellable));
  fw::QueryParameters query{{"orgId", orgId}};
  // The parameter is sent only when inactive mixes are wanted; its absence stands for false.
  if (includeInactive) query.emplace_back("includeInactive", "true");
  // The same choice is applied again to the rows themselves, because the query shapes only a
  // fetched answer and rows from the store have not passed through it.
  auto shape = [includeInactive](std::vector<fw::Json> rows) { return filterMixes(std::move(rows), includeInactive); };
  return listOn(parts_, kMixes, "/concrete-mixes", std::move(query), "mixes", shape, std::move(cancellable));
}

fw::Task<std::optional<NamedRef>> LocalConcreteRepository::createMix(MixDraft draft, fw::Cancellable cancellable) {
  return createMixOn(parts_, std::move(draft), std::move(cancellable));
}

fw::Task<std::optional<NamedRef>> LocalConcreteRepository::retireMix(std::string mixId, fw::Cancellable cancellable) {
  return retireMixOn(parts_, std::move(mixId), std::move(cancellable));
}

fw::Task<std::optional<NamedRef>> LocalConcreteRepository::reactivateMix(std::string mixId,
                                                                         fw::Cancellable cancellable) {
  return reactivateMixOn(parts_, std::move(mixId), std::move(cancellable));
}

fw::Task<std::vector<NamedRef>> LocalConcreteRepository::customers(std::string orgId, fw::Cancellable cancellable) {
  if (orgId.empty() || !isLocal(parts_, orgId))
    return parts_.remote->customers(std::move(orgId), std::move(cancellable));
  fw::QueryParameters query{{"orgId", orgId}};
  // Customers have no choice to carry along, so the filter is passed as a plain function where
  // mixes needs a closure.
  return listOn(parts_, kCustomers, "/customers", std::move(query), "customers", &filterCustomers,
                std::move(cancellable));
}

fw::Task<void> LocalConcreteRepository::deleteCustomer(std::string customerId, fw::Cancellable cancellable) {
  return deleteCustomerOn(parts_, std::move(customerId), std::move(cancellable));
}

// Truck options and the pump options below come from the remote in all cases, even when the
// vehicles scope is ready.
fw::Task<std::vector<TruckOption>> LocalConcreteRepository::trucks(TruckQuery query, fw::Cancellable cancellable) {
  return parts_.remote->trucks(std::move(query), std::move(cancellable));
}

fw::Task<std::vector<FleetPumpOption>> LocalConcreteRepository::pumps(PumpQuery query, fw::Cancellable cancellable) {
  return parts_.remote->pumps(std::move(query), std::move(cancellable));
}

}  // namespace app
