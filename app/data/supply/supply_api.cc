/*
 * Turns each purchasing or stock call into one HTTP request and its JSON answer into typed
 * records. The calling methods are plain functions, not coroutines: they build a Prepared at once,
 * through getting, posting or prepare, and hand it to a coroutine that sends it. That order
 * matters, because the path lambdas borrow the method's parameters, which are gone once the method
 * returns. A failure while preparing is stored and thrown again inside send, so the caller meets
 * it when awaiting the task, like a network failure. The container pointer is the only state the
 * calls share.
 */
#include "data/supply/supply_api.h"

#include <http/url_encoding.h>
#include <state/provider_container.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>

#include "base/api/api_provider.h"
#include "base/api/record_route.h"
#include "data/orgs/org_scoped_query.h"
#include "data/wire/api_fetch.h"
#include "data/wire/online_mark.h"

namespace app::supply {

namespace {

// One request ready to go, or the reason it cannot: everything a call needs after it
// returns, held by value, so that nothing refers to the client while the request is out.
struct Prepared {
  // Shared ownership keeps the API client alive until the answer is in, even if the container
  // drops or replaces it meanwhile.
  std::shared_ptr<KavriApi> api;
  // Optional because it can only be built from a container; it stays empty when preparing fails.
  std::optional<wire::OnlineMark> mark;
  fw::HttpRequest request;
  // When set, the other fields may be only partly filled and must not be used.
  std::exception_ptr refused;
};

// Takes the Prepared by value so that it lives in the coroutine's own frame for as long as the
// request is out.
fw::Task<fw::Json> send(Prepared prepared) {
  // Must come before the mark is dereferenced, since a refused request has none. Throwing here, in
  // the coroutine body, puts the error into the task.
  if (prepared.refused) std::rethrow_exception(prepared.refused);
  co_return co_await wire::markingOnline(*prepared.mark, wire::fetchJson(prepared.api, std::move(prepared.request)));
}

// Awaits the answer and drops it, whatever it holds; a failure still passes through to the caller.
fw::Task<void> sendNothing(Prepared prepared) { co_await send(std::move(prepared)); }

// The reader is a plain function pointer, so it captures nothing that could be gone by the time
// the answer arrives. An exception it throws ends the task in the same way as a failed request.
template <class T>
fw::Task<T> sendReading(Prepared prepared, T (*reader)(const fw::Json&)) {
  const fw::Json answer = co_await send(std::move(prepared));
  co_return reader(answer);
}

// Both parameters are held by value because the search runs only after the listing has been
// awaited. The first item with the id wins, and it can be moved out since the rest of the list is
// dropped.
fw::Task<std::optional<StockItem>> findItem(fw::Task<std::vector<StockItem>> listing, std::string id) {
  for (StockItem& item : co_await std::move(listing))
    if (item.id == id) co_return std::move(item);
  // None means that the list was read and lacks the id; a failed listing throws instead.
  co_return std::nullopt;
}

// Reads the answer as a full request detail, so the id is found by the same rules as in
// SupplyApi::request.
std::string createdId(const fw::Json& answer) { return PurchaseRequestDetail::fromJson(answer).request.id; }

// May throw for an id that cannot be a path segment, so it is called from inside the path lambdas,
// where prepare catches it.
std::string purchaseRequestPath(const std::string& id) { return requestPath("/purchasing/requests/", id); }
std::string countPath(const std::string& id) { return requestPath("/stock/counts/", id); }

}  // namespace

namespace {

// The request of one call from its method, its path (which may refuse an id), its query
// and its body.
template <class Path>
Prepared prepare(fw::ProviderContainer& container, const char* method, Path path, fw::QueryParameters query,
                 std::optional<fw::Json> body, fw::Cancellable cancellable) {
  // Everything below runs before the calling method returns. The path is called here and never
  // stored, which is what lets the lambdas capture by reference.
  Prepared prepared;
  try {
    // The path comes first, so a refused id ends the work before the API client is even looked up.
    prepared.request = fw::HttpRequest::make(method, path());
    prepared.request.query = std::move(query);
    // Without a value the request keeps no body at all, as for GET and DELETE; a JSON null would
    // be a body.
    if (body) prepared.request.body = fw::HttpBody::json(*body);
    prepared.request.cancellable = std::move(cancellable);
    prepared.api = container.read(apiProvider);
    prepared.mark.emplace(container);
  } catch (...) {
    // Catches every kind of exception, so an invalid id, a body that cannot be encoded and a
    // failing provider all take the same way out through send.
    prepared.refused = std::current_exception();
  }
  return prepared;
}

// Passes no body; a reading call differs from another only in its path, its query and its reader.
template <class Path>
Prepared getting(fw::ProviderContainer& container, Path path, fw::QueryParameters query, fw::Cancellable cancellable) {
  return prepare(container, "GET", path, std::move(query), std::nullopt, std::move(cancellable));
}

// A POST without a body of its own sends "{}".
template <class Path>
Prepared posting(fw::ProviderContainer& container, Path path, fw::QueryParameters query, fw::Json body,
                 fw::Cancellable cancellable) {
  // Callers with nothing to send pass nullptr, which becomes a JSON null and is replaced here by
  // an empty object. A null body handed in by a screen is replaced too.
  return prepare(container, "POST", path, std::move(query), body.is_null() ? fw::Json::object() : std::move(body),
                 std::move(cancellable));
}

// Gives a constant path the same callable form as a path built from an id. Only the pointer is
// captured, so the text must live until prepare has run; the callers pass string literals.
auto fixed(const char* path) {
  return [path] { return std::string(path); };
}

}  // namespace

// Keeps the address only and takes no ownership.
SupplyApi::SupplyApi(fw::ProviderContainer& container) : container_(&container) {}

// Reads the organisation at the time of the call, so a request made after a switch carries the new
// one while a request already out keeps its own.
fw::QueryParameters SupplyApi::query(const fw::QueryParameters& extra) const {
  return orgScopedQuery(*container_, extra);
}

namespace {

// A blank note leaves the key out: "  " gives {}, and " ok " gives {"note":"ok"}.
fw::Json noteBody(const std::string& note) {
  fw::Json body = fw::Json::object();
  if (std::string trimmed = fw::trimmedText(note); !trimmed.empty()) body["note"] = std::move(trimmed);
  return body;
}

// The key is written even when the value is empty, unlike in noteBody: an empty text under "note"
// gives {"note":""}.
fw::Json single(const char* key, fw::Json value) {
  fw::Json body = fw::Json::object();
  body[key] = std::move(value);
  return body;
}

}  // namespace

// The filters add up and unset ones are left out rather than sent as "0". With mine set and status
// "a,b", the extra pairs are mine=1 and status=a,b.
fw::Task<std::vector<PurchaseRequest>> SupplyApi::requests(RequestsFilter filter, fw::Cancellable cancellable) const {
  fw::QueryParameters extra;
  if (filter.mine) extra.emplace_back("mine", "1");
  if (filter.awaitingMyApproval) extra.emplace_back("awaitingMyApproval", "1");
  if (!filter.status.empty()) extra.emplace_back("status", filter.status);
  return sendReading(getting(*container_, fixed("/purchasing/requests"), query(extra), std::move(cancellable)),
                     &PurchaseRequest::parseList);
}

// The lambda borrows id, which lives until this method returns; prepare has called it by then. The
// other calls that take an id work the same way.
fw::Task<PurchaseRequestDetail> SupplyApi::request(std::string id, fw::Cancellable cancellable) const {
  return sendReading(getting(
                         *container_, [&] { return purchaseRequestPath(id); }, query(), std::move(cancellable)),
                     &PurchaseRequestDetail::fromJson);
}

// The body goes out as given, with no check of its fields here.
fw::Task<std::string> SupplyApi::createRequest(fw::Json body, fw::Cancellable cancellable) const {
  return sendReading(
      posting(*container_, fixed("/purchasing/requests"), query(), std::move(body), std::move(cancellable)),
      &createdId);
}

fw::Task<void> SupplyApi::submitRequest(std::string id, fw::Cancellable cancellable) const {
  return sendNothing(posting(
      *container_, [&] { return purchaseRequestPath(id) + "/submit"; }, query(), nullptr, std::move(cancellable)));
}

fw::Task<void> SupplyApi::cancelRequest(std::string id, fw::Cancellable cancellable) const {
  return sendNothing(posting(
      *container_, [&] { return purchaseRequestPath(id) + "/cancel"; }, query(), nullptr, std::move(cancellable)));
}

// Approving, returning and rejecting share one call because they differ only in the last path
// segment.
fw::Task<void> SupplyApi::decide(std::string id, std::string action, std::string note,
                                 fw::Cancellable cancellable) const {
  return sendNothing(posting(
      *container_,
      [&] {
        // The action joins the path without passing through requestPath, so this list is what
        // keeps it to three known segments. Checking inside the lambda lets the refusal reach the
        // caller through the task.
        if (action != "approve" && action != "return" && action != "reject")
          throw std::invalid_argument("not a decision: " + action);
        return purchaseRequestPath(id) + "/" + action;
      },
      query(), noteBody(note), std::move(cancellable)));
}

// The note is sent untrimmed and even when blank, unlike the one in decide.
fw::Task<void> SupplyApi::cannotBuy(std::string id, std::string note, fw::Cancellable cancellable) const {
  return sendNothing(posting(
      *container_, [&] { return purchaseRequestPath(id) + "/cannot-buy"; }, query(), single("note", note),
      std::move(cancellable)));
}

fw::Task<void> SupplyApi::bought(std::string id, fw::Json body, fw::Cancellable cancellable) const {
  return sendNothing(posting(
      *container_, [&] { return purchaseRequestPath(id) + "/bought"; }, query(), std::move(body),
      std::move(cancellable)));
}

// Wraps the bare list, so callers pass the array itself and not an object holding it.
fw::Task<void> SupplyApi::inStock(std::string id, fw::Json lines, fw::Cancellable cancellable) const {
  return sendNothing(posting(
      *container_, [&] { return purchaseRequestPath(id) + "/in-stock"; }, query(), single("lines", std::move(lines)),
      std::move(cancellable)));
}

fw::Task<void> SupplyApi::askToBuy(std::string id, fw::Cancellable cancellable) const {
  return sendNothing(posting(
      *container_, [&] { return purchaseRequestPath(id) + "/ask-to-buy"; }, query(), nullptr, std::move(cancellable)));
}

fw::Task<void> SupplyApi::handover(std::string id, fw::Cancellable cancellable) const {
  return sendNothing(posting(
      *container_, [&] { return purchaseRequestPath(id) + "/handover"; }, query(), nullptr, std::move(cancellable)));
}

fw::Task<std::vector<ShopVisit>> SupplyApi::shopVisits(std::string id, fw::Cancellable cancellable) const {
  return sendReading(
      getting(
          *container_, [&] { return purchaseRequestPath(id) + "/shop-visits"; }, query(), std::move(cancellable)),
      &ShopVisit::parseList);
}

// Posts to the same path that shopVisits reads. The answer is dropped, so the caller must read the
// list again to see the new visit.
fw::Task<void> SupplyApi::addShopVisit(std::string id, fw::Json body, fw::Cancellable cancellable) const {
  return sendNothing(posting(
      *container_, [&] { return purchaseRequestPath(id) + "/shop-visits"; }, query(), std::move(body),
      std::move(cancellable)));
}

// Joins two checked pieces, so either id can refuse the call: "7" and "3" give
// /purchasing/requests/7/shop-visits/3.
fw::Task<void> SupplyApi::removeShopVisit(std::string id, std::string visitId, fw::Cancellable cancellable) const {
  return sendNothing(prepare(
      *container_, "DELETE", [&] { return purchaseRequestPath(id) + requestPath("/shop-visits/", visitId); }, query(),
      std::nullopt, std::move(cancellable)));
}

fw::Task<SupplySummary> SupplyApi::summary(fw::Cancellable cancellable) const {
  return sendReading(getting(*container_, fixed("/purchasing/summary"), query(), std::move(cancellable)),
                     &SupplySummary::fromJson);
}

fw::Task<std::vector<PurchaseOrder>> SupplyApi::expected(fw::Cancellable cancellable) const {
  return sendReading(getting(*container_, fixed("/purchasing/expected"), query(), std::move(cancellable)),
                     &PurchaseOrder::parseList);
}

fw::Task<PurchaseOrder> SupplyApi::order(std::string id, fw::Cancellable cancellable) const {
  return sendReading(
      getting(
          *container_, [&] { return requestPath("/purchasing/orders/", id); }, query(), std::move(cancellable)),
      &PurchaseOrder::parseOne);
}

// The order's id sits in the middle of the path, between the prefix and "/receipts", and the
// answer is read as the new receipt.
fw::Task<GoodsReceipt> SupplyApi::createReceipt(std::string orderId, fw::Json body, fw::Cancellable cancellable) const {
  return sendReading(posting(
                         *container_, [&] { return requestPath("/purchasing/orders/", orderId, "/receipts"); }, query(),
                         std::move(body), std::move(cancellable)),
                     &GoodsReceipt::parseOne);
}

// The status is fixed here, so callers cannot list receipts in another state through this method.
fw::Task<std::vector<GoodsReceipt>> SupplyApi::receipts(fw::Cancellable cancellable) const {
  return sendReading(getting(*container_, fixed("/purchasing/receipts"),
                             query((fw::QueryParameters{{"status", "pending_check"}})), std::move(cancellable)),
                     &GoodsReceipt::parseList);
}

fw::Task<GoodsReceipt> SupplyApi::receipt(std::string id, fw::Cancellable cancellable) const {
  return sendReading(
      getting(
          *container_, [&] { return requestPath("/purchasing/receipts/", id); }, query(), std::move(cancellable)),
      &GoodsReceipt::parseOne);
}

fw::Task<void> SupplyApi::checkReceipt(std::string id, fw::Json body, fw::Cancellable cancellable) const {
  return sendNothing(posting(
      *container_, [&] { return requestPath("/purchasing/receipts/", id, "/check"); }, query(), std::move(body),
      std::move(cancellable)));
}

// The text " bolt " with low unset asks for q=bolt and active=true. The active pair is sent on
// every call, and findItem depends on this list too.
fw::Task<std::vector<StockItem>> SupplyApi::stockItems(std::string q, bool low, fw::Cancellable cancellable) const {
  fw::QueryParameters extra;
  if (std::string search = fw::trimmedText(q); !search.empty()) extra.emplace_back("q", std::move(search));
  if (low) extra.emplace_back("low", "true");
  extra.emplace_back("active", "true");
  return sendReading(getting(*container_, fixed("/stock/items"), query(extra), std::move(cancellable)),
                     &StockItem::parseList);
}

// Reads the whole active list with no search text, so it costs as much as the list itself. An item
// that is not active gives none.
fw::Task<std::optional<StockItem>> SupplyApi::stockItem(std::string id, fw::Cancellable cancellable) const {
  return findItem(stockItems({}, false, std::move(cancellable)), std::move(id));
}

// The take value is fixed and no offset is sent, so a caller cannot ask for further rows.
fw::Task<std::vector<StockMovement>> SupplyApi::movements(std::string stockItemId, fw::Cancellable cancellable) const {
  return sendReading(getting(
                         *container_, [&] { return requestPath("/stock/items/", stockItemId, "/movements"); },
                         query((fw::QueryParameters{{"take", "30"}})), std::move(cancellable)),
                     &StockMovement::parseList);
}

fw::Task<std::vector<StockAlert>> SupplyApi::alerts(fw::Cancellable cancellable) const {
  return sendReading(getting(*container_, fixed("/stock/alerts"), query(), std::move(cancellable)),
                     &StockAlert::parseList);
}

fw::Task<std::vector<StockCount>> SupplyApi::counts(fw::Cancellable cancellable) const {
  return sendReading(getting(*container_, fixed("/stock/counts"), query(), std::move(cancellable)),
                     &StockCount::parseList);
}

// The scope is sent unchecked, unlike the action in decide; a wrong one is left for the server to
// judge.
fw::Task<StockCount> SupplyApi::startCount(std::string scope, fw::Cancellable cancellable) const {
  return sendReading(
      posting(*container_, fixed("/stock/counts"), query(), single("scope", scope), std::move(cancellable)),
      &StockCount::parseOne);
}

fw::Task<StockCount> SupplyApi::count(std::string id, fw::Cancellable cancellable) const {
  return sendReading(getting(
                         *container_, [&] { return countPath(id); }, query(), std::move(cancellable)),
                     &StockCount::parseOne);
}

// Changes one line by PATCH. A count of 0 is sent like any other number, so it stays distinct from
// a line not yet counted.
fw::Task<void> SupplyApi::countLine(std::string countId, std::string lineId, double counted,
                                    fw::Cancellable cancellable) const {
  return sendNothing(prepare(
      *container_, "PATCH", [&] { return countPath(countId) + requestPath("/lines/", lineId); }, query(),
      single("counted", counted), std::move(cancellable)));
}

// Sends no quantities: the lines go out one by one through countLine, before this call.
fw::Task<void> SupplyApi::closeCount(std::string id, fw::Cancellable cancellable) const {
  return sendNothing(posting(
      *container_, [&] { return countPath(id) + "/close"; }, query(), nullptr, std::move(cancellable)));
}

}  // namespace app::supply
