/*
 * Talks to the purchasing, supplier, invoice and stock endpoints and keeps a queue of creates that
 * could not be sent. Requests pass through call, which adds the query and any idempotency key,
 * while reads that return Cached also name a key for their saved copy. createOrQueue stores a
 * draft after a connectivity failure, and flushDrafts later posts the waiting drafts, oldest
 * first, under their stored keys. The queue is one JSON text that is rewritten whole, so changes
 * to it must go through changeDrafts, which runs them one after another.
 */
#include "data/office/office_api.h"

#include <http/http_exception.h>
#include <http/url_encoding.h>
#include <json/json_members.h>
#include <json/json_text.h>
#include <log/debug_log.h>
#include <state/provider_container.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "base/api/failure_kind.h"
#include "base/api/record_route.h"
#include "base/time/iso_date_time.h"
#include "data/local/app_database.h"
#include "data/local/local_rows.h"
#include "data/local/store_time.h"
#include "data/office/office_providers.h"
#include "data/office/saved_copies.h"
#include "data/orgs/org_scoped_query.h"
#include "data/sync/ids.h"
#include "data/sync/store_providers.h"
#include "data/wire/api_fetch.h"
#include "data/wire/online_mark.h"

namespace app::office {

namespace {

constexpr const char* kLogPrefix = "office: ";
// One meta entry holds the entire queue as a JSON array; saved copies use a key of their own each,
// such as "office.cache.order.42" for the order 42.
constexpr const char* kDraftsKey = "office.drafts";
const std::string kCachePrefix = "office.cache.";

// A time stored as ISO 8601 text, in local time; now when it does not read.
Glib::DateTime localTimeOr(const fw::Json& value) {
  if (std::optional<Glib::DateTime> at = parseIsoDateTime(fw::textOf(value))) return at->to_local();
  return Glib::DateTime::create_now_local();
}

std::string utcText(const Glib::DateTime& time) {
  // Seconds become milliseconds and the microseconds are cut down to match: second 100 with 123456
  // microseconds gives 100123.
  return isoUtcText(time.to_unix() * 1000 + time.get_microsecond() / 1000);
}

// The parameters are taken by value so that the coroutine owns the client, the mark and the
// request while it is suspended, whatever becomes of the OfficeApi that started it.
fw::Task<fw::Json> sendJson(std::shared_ptr<KavriApi> api, wire::OnlineMark mark, fw::HttpRequest request) {
  co_return co_await wire::markingOnline(mark, wire::fetchJson(std::move(api), std::move(request)));
}

std::vector<OfficeDraft> draftsOfText(const std::optional<std::string>& text) {
  std::vector<OfficeDraft> list;
  if (!text) return list;
  // Parsing runs with exceptions off: broken text yields a discarded value, which is not an array
  // and so counts as an empty queue.
  const fw::Json stored = fw::Json::parse(*text, nullptr, false);
  if (!stored.is_array()) return list;
  for (const fw::Json& element : stored)
    if (std::optional<OfficeDraft> draft = OfficeDraft::fromJson(element)) list.push_back(std::move(*draft));
  return list;
}

fw::Task<std::vector<OfficeDraft>> storedDrafts(std::shared_ptr<AppDatabase> db) {
  try {
    co_return draftsOfText(co_await LocalRows(*db).readMeta(kDraftsKey));
  } catch (...) {
    fw::logFailure(kLogPrefix, "the draft queue did not read", std::current_exception());
  }
  co_return std::vector<OfficeDraft>{};
}

// What the flush learnt of one draft.
struct Refusal {
  std::string errorCode;
  std::optional<std::string> message;
  std::vector<DuplicateMatch> matches;
};

}  // namespace

fw::Json OfficeDraft::toJson() const {
  fw::Json json = fw::Json::object();
  json["key"] = key;
  json["kind"] = kind;
  json["path"] = path;
  json["body"] = body;
  json["label"] = label;
  json["createdAt"] = utcText(createdAt);
  if (errorCode) json["errorCode"] = *errorCode;
  if (message) json["message"] = *message;
  fw::Json list = fw::Json::array();
  for (const DuplicateMatch& match : matches) list.push_back(match.toJson());
  json["matches"] = std::move(list);
  return json;
}

bool OfficeDraft::operator==(const OfficeDraft& other) const {
  // Times are compared in their stored text form, since a draft read back from the store may have
  // lost the finer part of its time.
  return key == other.key && kind == other.kind && path == other.path && body == other.body && label == other.label &&
         utcText(createdAt) == utcText(other.createdAt) && errorCode == other.errorCode && message == other.message &&
         matches == other.matches;
}

std::optional<OfficeDraft> OfficeDraft::fromJson(const fw::Json& element) {
  if (!element.is_object()) return std::nullopt;
  OfficeDraft draft;
  draft.key = fw::json::text(element, "key");
  draft.path = fw::json::text(element, "path");
  draft.kind = fw::json::text(element, "kind");
  draft.label = fw::json::text(element, "label");
  const fw::Json& body = fw::json::memberOrNull(element, "body");
  // Key, path and an object body are what a later POST needs, so an element lacking one of them is
  // no draft. An empty kind or label is accepted.
  if (draft.key.empty() || draft.path.empty() || !body.is_object()) return std::nullopt;
  draft.body = body;
  draft.createdAt = localTimeOr(fw::json::memberOrNull(element, "createdAt"));
  if (const fw::Json& code = fw::json::memberOrNull(element, "errorCode"); code.is_string())
    draft.errorCode = code.get<std::string>();
  if (const fw::Json& message = fw::json::memberOrNull(element, "message"); message.is_string())
    draft.message = message.get<std::string>();
  if (const fw::Json& matches = fw::json::memberOrNull(element, "matches"); matches.is_array())
    for (const fw::Json& row : matches)
      if (row.is_object()) draft.matches.push_back(DuplicateMatch::fromJson(row));
  return draft;
}

// Gives a retry of the same content the same key, so that the server can recognise it, and changed
// content a new one. Just the last text is remembered: for the bodies A, A, B, A the keys are k1,
// k1, k2, k3.
std::string IdempotencyKeys::keyFor(const fw::Json& body) {
  std::string text = body.dump();
  if (!key_.empty() && text == lastText_) return key_;
  lastText_ = std::move(text);
  key_ = newUuidV4();
  return key_;
}

// State shared by the queue operations. The flag keeps a second flush from starting, while the
// tail orders the changes to the stored list; the two are independent, so drafts can be added or
// discarded while a flush is waiting for the server.
struct OfficeApi::Queue {
  bool flushing = false;
  // The end of the last queue step; the next one starts when it is completed.
  std::shared_ptr<fw::Completer<void>> tail;
};

// The container is kept as a plain pointer and is used again after suspensions, for instance to
// invalidate providers, so it must outlive this object and its running tasks.
OfficeApi::OfficeApi(fw::ProviderContainer& container) : container_(&container), queue_(std::make_shared<Queue>()) {}

fw::QueryParameters OfficeApi::query(const fw::QueryParameters& extra) const {
  return orgScopedQuery(*container_, extra);
}

// No coroutine itself: the query and the client are read from the container at the moment of the
// call, and sendJson receives the finished request.
fw::Task<fw::Json> OfficeApi::call(std::string method, std::string path, std::optional<fw::Json> body,
                                   std::optional<std::string> key, fw::QueryParameters extra) const {
  fw::HttpRequest request = fw::HttpRequest::make(std::move(method), std::move(path));
  request.query = query(extra);
  if (body) request.body = fw::HttpBody::json(*body);
  if (key) request.headers.set("Idempotency-Key", *key);
  return sendJson(container_->read(apiProvider), wire::OnlineMark(*container_), std::move(request));
}

fw::Task<fw::Json> OfficeApi::get(std::string path, fw::QueryParameters extra) const {
  return call("GET", std::move(path), std::nullopt, std::nullopt, std::move(extra));
}

fw::Task<fw::Json> OfficeApi::post(std::string path, fw::Json body, std::optional<std::string> key) const {
  if (body.is_null()) body = fw::Json::object();
  // Without a key from the caller each call gets a fresh one, so calling twice makes two separate
  // requests for the server. A caller that may repeat a create has to pass the same key again.
  return call("POST", std::move(path), std::move(body), key ? std::move(key) : std::optional(newUuidV4()), {});
}

fw::Task<fw::Json> OfficeApi::patch(std::string path, fw::Json body, std::string key) const {
  if (body.is_null()) body = fw::Json::object();
  return call("PATCH", std::move(path), std::move(body), std::move(key), {});
}

std::shared_ptr<AppDatabase> OfficeApi::store() const { return officeStoreOf(container_, kLogPrefix); }

fw::Task<std::pair<fw::Json, std::optional<Glib::DateTime>>> OfficeApi::readRaw(std::string cacheKey, std::string path,
                                                                                fw::QueryParameters extra) {
  return readThroughCopy(container_, kCachePrefix + cacheKey, get(std::move(path), std::move(extra)), kLogPrefix);
}

fw::Task<Cached<std::vector<OrderSummary>>> OfficeApi::orders() {
  return read("orders", "/purchasing/orders", &OrderSummary::parseList);
}

fw::Task<Cached<std::vector<Supplier>>> OfficeApi::suppliers() {
  // The cache key does not contain the extra query, so a read with another filter needs a key of
  // its own, as "requests.approved" has below.
  return read("suppliers", "/suppliers", &Supplier::parseList, {{"active", "all"}});
}

fw::Task<Cached<app::supply::GoodsReceipt>> OfficeApi::receipt(std::string id) {
  return read("receipt." + id, requestPath("/purchasing/receipts/", id), &app::supply::GoodsReceipt::parseOne);
}

fw::Task<Cached<std::vector<app::supply::GoodsReceipt>>> OfficeApi::receipts() {
  return read("receipts", "/purchasing/receipts", &app::supply::GoodsReceipt::parseList);
}

fw::Task<Cached<StockValuation>> OfficeApi::valuation() {
  return read("valuation", "/stock/valuation", &StockValuation::fromJson);
}

fw::Task<Cached<OrderDetail>> OfficeApi::order(std::string id) {
  return read("order." + id, requestPath("/purchasing/orders/", id), &OrderDetail::fromJson);
}

fw::Task<OrderDetail> OfficeApi::orderAction(std::string id, std::string action) {
  fw::Task<fw::Json> posting =
      post(requestPath(requestPath("/purchasing/orders/", id, "/"), action), fw::Json::object());
  const fw::Json answer = co_await std::move(posting);
  co_return OrderDetail::fromJson(answer);
}

fw::Task<std::string> OfficeApi::orderPrintHtml(std::string id, std::string lang) {
  fw::QueryParameters query;
  query.emplace_back("lang", std::move(lang));
  fw::Task<fw::Json> reading = get(requestPath("/purchasing/orders/", id, "/print"), std::move(query));
  const fw::Json answer = co_await std::move(reading);
  // A null answer becomes empty text and a JSON string is returned without its quotes; any other
  // JSON comes back in its serialised form.
  if (answer.is_null()) co_return std::string();
  co_return answer.is_string() ? answer.get<std::string>() : answer.dump();
}

fw::Task<std::pair<SaveOutcome, std::optional<OrderDetail>>> OfficeApi::createOrder(fw::Json body, std::string key,
                                                                                    std::string label) {
  // An order made from a purchase request is never queued: its failure goes straight to the
  // caller, offline or not. Other orders go through createOrQueue.
  const bool fromRequest = fw::json::member(body, "requestId") != nullptr;
  if (fromRequest) {
    fw::Task<fw::Json> posting = post("/purchasing/orders", std::move(body), std::move(key));
    const fw::Json answer = co_await std::move(posting);
    std::pair<SaveOutcome, std::optional<OrderDetail>> result{SaveOutcome::saved, OrderDetail::fromJson(answer)};
    co_return result;
  }
  // createOrQueue returns the outcome alone, so the callback leaves the parsed order in this
  // shared slot. When the order was queued the callback did not run and the slot is still empty.
  auto saved = std::make_shared<std::optional<OrderDetail>>();
  std::function<void(const fw::Json&)> onSaved = [saved](const fw::Json& answer) {
    *saved = OrderDetail::fromJson(answer);
  };
  fw::Task<SaveOutcome> creating =
      createOrQueue(std::move(body), std::move(key), "order", std::move(label), "/purchasing/orders", onSaved);
  const SaveOutcome outcome = co_await std::move(creating);
  std::pair<SaveOutcome, std::optional<OrderDetail>> result{outcome, *saved};
  co_return result;
}

fw::Task<OrderDetail> OfficeApi::updateOrder(std::string id, fw::Json body, std::string key) {
  fw::Task<fw::Json> patching = patch(requestPath("/purchasing/orders/", id), std::move(body), std::move(key));
  const fw::Json answer = co_await std::move(patching);
  co_return OrderDetail::fromJson(answer);
}

fw::Task<SupplierInvoice> OfficeApi::createInvoice(fw::Json payload, std::string key) {
  const fw::Json answer = co_await post("/purchasing/invoices", std::move(payload), std::move(key));
  co_return SupplierInvoice::parseOne(answer);
}

fw::Task<Cached<std::vector<SupplierInvoice>>> OfficeApi::invoices() {
  return read("invoices", "/purchasing/invoices", &SupplierInvoice::parseList);
}

fw::Task<Cached<InvoiceDetail>> OfficeApi::invoice(std::string id) {
  return read("invoice." + id, requestPath("/purchasing/invoices/", id), &InvoiceDetail::parse);
}

fw::Task<SupplierInvoice> OfficeApi::approveInvoice(std::string id, std::optional<std::string> note) {
  fw::Json body = fw::Json::object();
  if (note) {
    // A note of blanks is left out altogether: "  ok " is sent as "ok", while "   " sends an empty
    // object.
    std::string trimmed = fw::trimmedText(*note);
    if (!trimmed.empty()) body["note"] = std::move(trimmed);
  }
  const fw::Json answer = co_await post(requestPath("/purchasing/invoices/", id, "/approve"), std::move(body));
  co_return SupplierInvoice::parseOne(answer);
}

fw::Task<SupplierInvoice> OfficeApi::payInvoice(std::string id, fw::Json body, std::string key) {
  const fw::Json answer =
      co_await post(requestPath("/purchasing/invoices/", id, "/pay"), std::move(body), std::move(key));
  co_return SupplierInvoice::parseOne(answer);
}

fw::Task<fw::Json> OfficeApi::addQuote(std::string requestId, fw::Json payload, std::string key) {
  // As this is no coroutine, an id that requestPath refuses throws at the call itself and not
  // through the returned task.
  return post(requestPath("/purchasing/requests/", requestId, "/quotes"), std::move(payload), std::move(key));
}

fw::Task<Cached<std::vector<app::supply::PurchaseRequest>>> OfficeApi::requestsForQuotes() {
  return read("requests.approved", "/purchasing/requests", &app::supply::PurchaseRequest::parseList,
              {{"status", "approved"}});
}

fw::Task<Cached<QuoteRequestDetail>> OfficeApi::quoteRequest(std::string id) {
  return read("request." + id, requestPath("/purchasing/requests/", id), &QuoteRequestDetail::fromJson);
}

fw::Task<QuoteRequestDetail> OfficeApi::compareQuotes(std::string requestId, std::vector<std::string> quoteIds) {
  fw::Json ids = fw::Json::array();
  for (std::string& id : quoteIds) ids.push_back(std::move(id));
  fw::Json body = fw::Json::object();
  body["quoteIds"] = std::move(ids);
  const fw::Json answer =
      co_await post(requestPath("/purchasing/requests/", requestId, "/quotes/compare"), std::move(body));
  co_return QuoteRequestDetail::fromJson(answer);
}

fw::Task<QuoteRequestDetail> OfficeApi::chooseQuote(std::string requestId, std::string quoteId, std::string reason) {
  fw::Json body = fw::Json::object();
  body["selectionReason"] = std::move(reason);
  const fw::Json answer = co_await post(
      requestPath(requestPath("/purchasing/requests/", requestId, "/quotes/"), quoteId, "/choose"), std::move(body));
  co_return QuoteRequestDetail::fromJson(answer);
}

fw::Task<std::vector<OfficeDraft>> OfficeApi::drafts() const {
  std::shared_ptr<AppDatabase> db = store();
  if (!db) co_return std::vector<OfficeDraft>{};
  co_return co_await storedDrafts(db);
}

// The list is taken by reference across a suspension, so the caller must keep it alive until the
// task ends; changeDrafts does so by awaiting it at once. An empty list removes the entry instead
// of storing "[]". The provider is invalidated after the write, so that its next read finds the
// new list.
fw::Task<void> OfficeApi::saveDrafts(std::shared_ptr<AppDatabase> db, const std::vector<OfficeDraft>& list) {
  if (list.empty()) {
    co_await LocalRows(*db).deleteMeta(kDraftsKey);
  } else {
    fw::Json array = fw::Json::array();
    for (const OfficeDraft& draft : list) array.push_back(draft.toJson());
    co_await LocalRows(*db).writeMeta(kDraftsKey, array.dump());
  }
  container_->invalidate(officeDraftsProvider);
}

// Runs one read, change and write of the stored queue as a step that no other step interleaves
// with. Without this, two changes could read the same list and the later write would drop the
// earlier change. With no store it returns without calling the function.
fw::Task<void> OfficeApi::changeDrafts(std::function<void(std::vector<OfficeDraft>&)> change) {
  std::shared_ptr<AppDatabase> db = store();
  if (!db) co_return;
  std::shared_ptr<Queue> queue = queue_;
  // Taking the old tail and setting the new one must happen without a suspension between them. If
  // A and B are called in turn, B finds A's completer, waits for it, and then reads the list that
  // already holds A's change.
  std::shared_ptr<fw::Completer<void>> previous = queue->tail;
  auto mine = std::make_shared<fw::Completer<void>>();
  queue->tail = mine;
  if (previous && !previous->isCompleted()) co_await previous->wait();
  std::exception_ptr failure;
  try {
    std::vector<OfficeDraft> list = co_await storedDrafts(db);
    change(list);
    co_await saveDrafts(db, list);
  } catch (...) {
    failure = std::current_exception();
  }
  // Completed on failure too, because the next step waits on it and would otherwise never run. The
  // failure is rethrown afterwards and concerns this step's caller alone.
  mine->complete();
  if (failure) std::rethrow_exception(failure);
}

fw::Task<SaveOutcome> OfficeApi::createOrQueue(fw::Json body, std::string key, std::string kind, std::string label,
                                               std::string path, std::function<void(const fw::Json&)> onSaved) {
  std::exception_ptr failure;
  try {
    // Body, key and path are copied, not moved, since the draft below needs them if the POST
    // fails.
    const fw::Json answer = co_await post(path, body, key);
    if (onSaved) onSaved(answer);
    co_return SaveOutcome::saved;
  } catch (...) {
    // The failure is carried out of the handler because co_await is not allowed inside one, and
    // queueing has to await.
    failure = std::current_exception();
  }
  // Only a connectivity failure is queued, and only with a store to hold it; a refusal by the
  // server reaches the caller at once.
  if (!isConnectivityError(failure) || !store()) std::rethrow_exception(failure);
  OfficeDraft draft;
  // The draft keeps the key of the failed attempt. The server may have handled that POST and just
  // its answer been lost, so the later one must be recognisable as the same request.
  draft.key = std::move(key);
  draft.kind = std::move(kind);
  draft.path = std::move(path);
  draft.body = std::move(body);
  draft.label = std::move(label);
  draft.createdAt = Glib::DateTime::create_now_local();
  std::function<void(std::vector<OfficeDraft>&)> append = [&draft](std::vector<OfficeDraft>& list) {
    // An earlier draft with the same key is replaced, so the queue holds one entry for it. The new
    // entry goes to the end and carries the current time, which places it behind older drafts in a
    // flush.
    std::erase_if(list, [&](const OfficeDraft& d) { return d.key == draft.key; });
    list.push_back(draft);
  };
  co_await changeDrafts(std::move(append));
  co_return SaveOutcome::queued;
}

// Tries a waiting draft again with a corrected body under its old key, kind and path. None means
// that no waiting draft has this key, for example because it was sent, discarded or refused
// meanwhile. If the server refuses the correction, the exception leaves the stored draft as it
// was.
fw::Task<std::optional<SaveOutcome>> OfficeApi::correctDraft(std::string key, fw::Json body, std::string label,
                                                             std::function<void(const fw::Json&)> onSaved) {
  const std::vector<OfficeDraft> queue = co_await drafts();
  const auto held =
      std::find_if(queue.begin(), queue.end(), [&](const OfficeDraft& d) { return d.key == key && d.waiting(); });
  if (held == queue.end()) co_return std::nullopt;
  const std::string kind = held->kind;
  const std::string path = held->path;
  const SaveOutcome outcome = co_await createOrQueue(std::move(body), key, kind, std::move(label), path, onSaved);
  // Removal is needed after a save only: when the correction was queued, createOrQueue has already
  // replaced the old entry.
  if (outcome == SaveOutcome::saved) co_await discardDraft(key);
  co_return outcome;
}

fw::Task<void> OfficeApi::discardDraft(std::string key) {
  return changeDrafts([key](std::vector<OfficeDraft>& list) {
    std::erase_if(list, [&](const OfficeDraft& d) { return d.key == key; });
  });
}

fw::Task<FlushResult> OfficeApi::confirmDraftDuplicate(std::string key) {
  std::function<void(std::vector<OfficeDraft>&)> confirm = [key](std::vector<OfficeDraft>& list) {
    for (OfficeDraft& draft : list) {
      if (draft.key != key) continue;
      draft.body["confirmDuplicate"] = true;
      // The body has changed, so it must not travel under the key of the refused request. The new
      // key also keeps a flush that is still running from applying its result for the old key to
      // this draft.
      draft.key = newUuidV4();
      draft.errorCode.reset();
      draft.message.reset();
      draft.matches.clear();
      break;
    }
  };
  co_await changeDrafts(std::move(confirm));
  // If another flush is running, this answers alreadyRunning and the confirmed draft stays in the
  // queue for a later flush.
  co_return co_await flushDrafts();
}

fw::Task<FlushResult> OfficeApi::flushDrafts() {
  if (queue_->flushing) co_return FlushResult{0, FlushStop::alreadyRunning, nullptr};
  std::shared_ptr<AppDatabase> db = store();
  if (!db) co_return FlushResult{0, FlushStop::noStore, nullptr};
  std::shared_ptr<Queue> queue = queue_;
  // No suspension lies between the check above and this line, so a second call on the same loop
  // sees the flag. The local pointer keeps the state alive until the flag is cleared, which
  // happens after a failure as well.
  queue->flushing = true;
  std::exception_ptr unexpected;
  FlushResult result;
  try {
    result = co_await runFlush(db);
  } catch (...) {
    unexpected = std::current_exception();
  }
  queue->flushing = false;
  if (unexpected) std::rethrow_exception(unexpected);
  co_return result;
}

// Posts a snapshot of the waiting drafts and writes the results back in one step at the end. Say A
// is accepted, B is refused as a duplicate and C finds no connection: A leaves the queue, B stays
// with its error code and matches, C stays waiting, and the result reads one sent, stopped as
// offline.
fw::Task<FlushResult> OfficeApi::runFlush(std::shared_ptr<AppDatabase> db) {
  std::vector<OfficeDraft> waiting = co_await storedDrafts(db);
  std::erase_if(waiting, [](const OfficeDraft& d) { return !d.waiting(); });
  // Oldest first, so that records reach the server in the order they were made; the stable sort
  // keeps the stored order for equal times.
  std::stable_sort(waiting.begin(), waiting.end(),
                   [](const OfficeDraft& a, const OfficeDraft& b) { return a.createdAt.compare(b.createdAt) < 0; });

  FlushResult result;
  std::vector<std::string> sent;
  std::map<std::string, Refusal> refused;
  std::exception_ptr unexpected;
  for (const OfficeDraft& draft : waiting) {
    std::exception_ptr failure;
    try {
      co_await post(draft.path, draft.body, draft.key);
      sent.push_back(draft.key);
      continue;
    } catch (...) {
      failure = std::current_exception();
    }
    const auto http = failureAs<fw::HttpException>(failure);
    if (!http) {
      // A failure that is not an HTTP one ends the loop but is rethrown only after the queue is
      // updated. Otherwise drafts already accepted would stay queued and be posted again.
      unexpected = failure;
      break;
    }
    const fw::HttpResponse* response = http->response();
    if (isConnectivityError(failure)) {
      result.stop = FlushStop::offline;
    } else if (!response) {
      result.stop = FlushStop::server;
    }
    if (result.stop != FlushStop::finished) {
      result.failure = failure;
      break;
    }
    const int status = response->status;
    const fw::Json body = wire::bodyOf(response->body);
    const std::string code = body.is_object() ? fw::json::text(body, "error") : std::string();
    // These answers say nothing final about the draft itself, so the flush stops and the draft
    // stays waiting under the same key. Other error statuses mark this one draft as refused, and
    // the loop goes on to the next.
    if (status >= 500 || status == 401 || status == 408 || status == 429 || code == "idempotency_in_flight") {
      result.stop = FlushStop::server;
      result.failure = failure;
      break;
    }
    Refusal refusal;
    std::optional<OfficeConflict> conflict;
    if (status == 409) conflict = officeConflictFromBody(body);
    // A 409 of a known kind stores that kind's name; a 409 of the kind other stores "http_409",
    // and a 422 stores "http_422".
    refusal.errorCode = conflict && conflict->kind != OfficeConflictKind::other
                            ? std::string(conflictKindName(conflict->kind))
                            : "http_" + std::to_string(status);
    if (body.is_object()) refusal.message = fw::json::optionalTrimmedText(body, "message");
    if (conflict) refusal.matches = conflict->matches;
    refused.emplace(draft.key, std::move(refusal));
  }

  // What was learnt goes onto the queue as it is stored now: drafts queued, discarded or
  // confirmed while the POSTs were out keep those changes.
  if (!sent.empty() || !refused.empty()) {
    std::function<void(std::vector<OfficeDraft>&)> apply = [&](std::vector<OfficeDraft>& list) {
      // Matching by key against the freshly read list leaves drafts added during the flush alone.
      // The captured references stay valid because the step is awaited in this frame.
      std::erase_if(list, [&](const OfficeDraft& d) { return std::ranges::find(sent, d.key) != sent.end(); });
      for (OfficeDraft& d : list) {
        auto found = refused.find(d.key);
        if (found == refused.end() || !d.waiting()) continue;
        d.errorCode = found->second.errorCode;
        d.message = found->second.message;
        d.matches = found->second.matches;
      }
    };
    co_await changeDrafts(std::move(apply));
  }
  result.sent = static_cast<int>(sent.size());
  // New records exist on the server now, so the supplier and order lists are marked for reloading.
  // This also happens when the flush stopped early or is about to rethrow.
  if (result.sent > 0) {
    container_->invalidate(officeSuppliersProvider);
    container_->invalidate(officeOrdersProvider);
  }
  if (unexpected) std::rethrow_exception(unexpected);
  co_return result;
}

}  // namespace app::office
