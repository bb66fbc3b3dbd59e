#pragma once

#include <async/completer.h>
#include <async/task.h>
#include <glibmm/datetime.h>
#include <http/http_request.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/office/office_conflict.h"
#include "data/office/office_records.h"
#include "data/office/office_suppliers.h"
#include "data/office/order_detail.h"
#include "data/office/quote_request.h"
#include "data/office/stock_valuation.h"
#include "data/supply/goods_receipt.h"
#include "json/json.h"

namespace fw {
class ProviderContainer;
}

namespace app {
class AppDatabase;
}

namespace app::office {

// The result of a read that may come from the saved copy: `cachedAt` is none when the
// data came from the server just now, else the local time at which the copy was stored.
template <class T>
struct Cached {
  T data;
  std::optional<Glib::DateTime> cachedAt;
};

// One create kept on this computer until the server takes it.
struct OfficeDraft {
  std::string key;   // the idempotency key of the POST; the draft's identity
  std::string kind;  // "order" or "supplier"
  std::string path;  // "/purchasing/orders", "/suppliers"
  fw::Json body = fw::Json::object();
  std::string label;
  Glib::DateTime createdAt;              // local time; the flush order
  std::optional<std::string> errorCode;  // none while waiting; set once refused
  std::optional<std::string> message;    // the server's "message" of the refusal
  std::vector<DuplicateMatch> matches;

  bool waiting() const { return !errorCode.has_value(); }

  bool operator==(const OfficeDraft& other) const;

  fw::Json toJson() const;
  // None for an element that is no object, lacks a key or a path, or whose body is no
  // object; an absent or unreadable "createdAt" is now.
  static std::optional<OfficeDraft> fromJson(const fw::Json& element);
};

enum class SaveOutcome { saved, queued };

// Why a flush ended.
enum class FlushStop {
  finished,        // every waiting draft was tried
  alreadyRunning,  // another flush was running: nothing done
  noStore,         // no offline store open: nothing to flush
  offline,         // the server could not be reached
  server,          // the server asked to be left alone for now (5xx, 401, 408, 429, in flight)
};

struct FlushResult {
  int sent = 0;
  FlushStop stop = FlushStop::finished;
  std::exception_ptr failure;  // the failure that stopped it, for offline and server
};

// The per-dialog holder of idempotency keys: the same body again gives the same key, any
// other body a fresh one (only the last body is remembered).
class IdempotencyKeys {
 public:
  std::string keyFor(const fw::Json& body);

 private:
  std::string lastText_;
  std::string key_;
};

// The REST client of the purchasing office. Every request names the organisation in force
// as "orgId", sets the online flag by its outcome and, for POST and PATCH, carries an
// "Idempotency-Key". Reads keep the server's last answer in the offline store
// ("office.cache." + key, {"at", "data"}) and give it back, dated, when the server cannot be
// reached; two kinds of creates wait in the queue "office.drafts" while it cannot. With no
// store open nothing is kept and nothing waits.
//
// Every change of the stored queue runs as one step after the previous one has ended, so
// that nothing else reads or writes the queue between a step's read and its write.
class OfficeApi {
 public:
  explicit OfficeApi(fw::ProviderContainer& container);

  fw::QueryParameters query(const fw::QueryParameters& extra = {}) const;

  fw::Task<Cached<std::vector<OrderSummary>>> orders();
  fw::Task<Cached<std::vector<Supplier>>> suppliers();
  fw::Task<Cached<app::supply::GoodsReceipt>> receipt(std::string id);
  fw::Task<Cached<std::vector<app::supply::GoodsReceipt>>> receipts();
  fw::Task<Cached<StockValuation>> valuation();
  fw::Task<Cached<OrderDetail>> order(std::string id);
  // POSTs "send" or "cancel" of one order under a fresh key; never queued.
  fw::Task<OrderDetail> orderAction(std::string id, std::string action);
  // The order's print page in "fr" or "ar", as text.
  fw::Task<std::string> orderPrintHtml(std::string id, std::string lang);
  // A body with a "requestId" is posted and never queued; any other goes through
  // createOrQueue as an "order". The order comes with a save, none with a queued draft.
  fw::Task<std::pair<SaveOutcome, std::optional<OrderDetail>>> createOrder(fw::Json body, std::string key,
                                                                           std::string label);
  fw::Task<OrderDetail> updateOrder(std::string id, fw::Json body, std::string key);
  fw::Task<SupplierInvoice> createInvoice(fw::Json payload, std::string key);
  fw::Task<Cached<std::vector<SupplierInvoice>>> invoices();
  fw::Task<Cached<InvoiceDetail>> invoice(std::string id);
  // {} or {"note": the trimmed note}, under a fresh key.
  fw::Task<SupplierInvoice> approveInvoice(std::string id, std::optional<std::string> note);
  fw::Task<SupplierInvoice> payInvoice(std::string id, fw::Json body, std::string key);
  fw::Task<fw::Json> addQuote(std::string requestId, fw::Json payload, std::string key);
  // The approved requests waiting for quotes ("requests.approved").
  fw::Task<Cached<std::vector<app::supply::PurchaseRequest>>> requestsForQuotes();
  fw::Task<Cached<QuoteRequestDetail>> quoteRequest(std::string id);
  // {"quoteIds": ids} and {"selectionReason": reason}, each under a fresh key; the answer
  // read as the request's detail.
  fw::Task<QuoteRequestDetail> compareQuotes(std::string requestId, std::vector<std::string> quoteIds);
  fw::Task<QuoteRequestDetail> chooseQuote(std::string requestId, std::string quoteId, std::string reason);
  // "supplier." + id: the supplier with its delivery record and evaluations.
  fw::Task<Cached<SupplierDetail>> supplier(std::string id);
  // PATCHes a copy of the body, with "confirmDuplicate": true when asked.
  fw::Task<Supplier> updateSupplier(std::string id, fw::Json body, std::string key, bool confirmDuplicate = false);
  // The draft's create body for the organisation in force, queued as a "supplier" under
  // its trimmed name when the server cannot be reached.
  fw::Task<SaveOutcome> createSupplier(SupplierDraft draft, bool confirmDuplicate, std::string key);
  fw::Task<fw::Json> evaluateSupplier(std::string id, fw::Json body, std::string key);

  // POSTs the body; on a connectivity failure with a store open, queues it (replacing a
  // draft of the same key) and answers queued. Every other failure passes on.
  fw::Task<SaveOutcome> createOrQueue(fw::Json body, std::string key, std::string kind, std::string label,
                                      std::string path, std::function<void(const fw::Json&)> onSaved = {});

  fw::Task<std::vector<OfficeDraft>> drafts() const;
  fw::Task<void> discardDraft(std::string key);
  // The waiting draft `key` with its body corrected, under the same key and to the same
  // path: posted, and out of the queue once the server has it; when the server cannot be
  // reached, waiting with the new body. None, with nothing sent, when no draft of that key
  // waits any more (it went or was discarded meanwhile).
  fw::Task<std::optional<SaveOutcome>> correctDraft(std::string key, fw::Json body, std::string label,
                                                    std::function<void(const fw::Json&)> onSaved = {});
  // The draft posts again under a new key with "confirmDuplicate": true; a flush follows.
  fw::Task<FlushResult> confirmDraftDuplicate(std::string key);
  fw::Task<FlushResult> flushDrafts();

  // The transport, for the office's other operations.
  fw::Task<fw::Json> get(std::string path, fw::QueryParameters extra = {}) const;
  // Without a key, a fresh one.
  fw::Task<fw::Json> post(std::string path, fw::Json body, std::optional<std::string> key = std::nullopt) const;
  fw::Task<fw::Json> patch(std::string path, fw::Json body, std::string key) const;

  // A read through the saved copy.
  template <class T>
  fw::Task<Cached<T>> read(std::string cacheKey, std::string path, T (*parse)(const fw::Json&),
                           fw::QueryParameters extra = {});

 private:
  struct Queue;

  fw::Task<fw::Json> call(std::string method, std::string path, std::optional<fw::Json> body,
                          std::optional<std::string> key, fw::QueryParameters extra) const;
  // The answer's raw body and whether it came from the copy.
  fw::Task<std::pair<fw::Json, std::optional<Glib::DateTime>>> readRaw(std::string cacheKey, std::string path,
                                                                       fw::QueryParameters extra);
  std::shared_ptr<AppDatabase> store() const;
  // Runs `change` over the stored queue as one step and saves what it leaves.
  fw::Task<void> changeDrafts(std::function<void(std::vector<OfficeDraft>&)> change);
  fw::Task<void> saveDrafts(std::shared_ptr<AppDatabase> db, const std::vector<OfficeDraft>& list);
  fw::Task<FlushResult> runFlush(std::shared_ptr<AppDatabase> db);

  fw::ProviderContainer* container_;
  std::shared_ptr<Queue> queue_;
};

template <class T>
fw::Task<Cached<T>> OfficeApi::read(std::string cacheKey, std::string path, T (*parse)(const fw::Json&),
                                    fw::QueryParameters extra) {
  auto [body, at] = co_await readRaw(std::move(cacheKey), std::move(path), std::move(extra));
  co_return Cached<T>{parse(body), std::move(at)};
}

}  // namespace app::office
