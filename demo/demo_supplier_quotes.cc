/*
 * Stores the quotes, comparisons, chosen quote and orders of each purchase request in one map
 * guarded by quotesMutex. quoteWrite tells recording, comparing and choosing apart by the shape of
 * the path; the last two answer through partsReply, which has addQuoteParts copy the stored state
 * into the reply. Entries are made on first use by quotesOf, which counts on its caller holding
 * the mutex. The mutex is not recursive, so a function that takes it must not be called while it
 * is held.
 */
#include "demo_supplier_quotes.h"

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>

#include "demo_common.h"
#include "demo_suppliers.h"

namespace demo {

namespace {

using testsupport::LoopbackReply;
using testsupport::RecordedRequest;
using Json = nlohmann::json;

constexpr long kDay = 24 * 3600;

// The local day `days` from today ("yyyy-MM-dd"; back when negative).
std::string dayFromToday(long days) {
  const std::time_t at = std::time(nullptr) + days * kDay;
  // Room to spare for the ten characters of the date and the closing zero.
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", std::localtime(&at));
  return text;
}

// What is kept for one request. An empty selectionReason means that no quote has been chosen yet.
struct RequestQuotes {
  Json quotes = Json::array();
  Json comparisons = Json::array();
  Json orders = Json::array();
  std::string selectionReason;
};

// Read and written under quotesMutex.
std::mutex quotesMutex;
// A std::map keeps references to its entries valid when others are added, which quotesOf relies on
// when it returns one.
std::map<std::string, RequestQuotes> byRequest;
// Shared by all requests, so a new quote's id is unique across them and not just within its own.
int recorded = 0;

// Builds a sample quote with a single line of 200 units. The total is passed separately and has to
// agree with the unit price: 310 × 200 = 62000.
Json quote(const std::string& id, const std::string& supplierId, double total, std::optional<int> days,
           std::optional<long> validIn, const std::string& reference, double unitPrice) {
  Json q{{"id", id},
         {"supplierId", supplierId},
         {"supplierName", demoSupplierName(supplierId)},
         {"totalAmount", total},
         {"chosen", false},
         {"createdAt", isoAgo(kDay)},
         {"lines", Json::array({{{"id", id + "-l1"},
                                 {"requestLineId", "pl-3"},
                                 {"description", "Adjuvant superplastifiant"},
                                 {"quantity", 200},
                                 {"unit", "L"},
                                 {"unitPrice", unitPrice},
                                 {"totalAmount", unitPrice * 200}}})}};
  // Absent values are left out of the object and not written as null.
  if (days) q["deliveryDays"] = *days;
  if (validIn) q["validUntil"] = dayFromToday(*validIn);
  if (!reference.empty()) q["reference"] = reference;
  return q;
}

// The quotes of a request, the canned ones first.
RequestQuotes& quotesOf(const std::string& requestId) {
  // Samples are added when the entry is created and not on later lookups, so they appear once and
  // later writes are kept.
  auto found = byRequest.find(requestId);
  if (found != byRequest.end()) return found->second;
  RequestQuotes& entry = byRequest[requestId];
  if (requestId == "pr-2") {
    // The three samples differ on purpose-relevant points: one valid for ten more days, one
    // cheaper but expired three days ago, and one at that same 58400 with no delivery time,
    // validity or reference.
    entry.quotes.push_back(quote("qt-201", "sup-2", 62000, 5, 10, "DV-2025-118", 310));
    entry.quotes.push_back(quote("qt-202", "sup-8", 58400, 9, -3, "BP/442", 292));
    entry.quotes.push_back(quote("qt-203", "sup-12", 58400, std::nullopt, std::nullopt, "", 292));
  }
  return entry;
}

LoopbackReply invalid(const char* message) {
  return LoopbackReply::json(422, Json{{"error", "invalid"}, {"message", message}}.dump());
}

// Takes the mutex through addQuoteParts, so callers must have released it before this call.
LoopbackReply partsReply(const std::string& requestId) {
  Json detail{{"request", {{"id", requestId}}}};
  addQuoteParts(requestId, detail);
  return LoopbackReply::json(200, detail.dump());
}

LoopbackReply quoteWrite(const RecordedRequest& request, const std::string& prefix) {
  const std::vector<std::string> parts = segmentsAfter(request.path, prefix);
  // Other actions on a request are handed back as not handled here.
  if (parts.size() < 2 || parts[1] != "quotes") return LoopbackReply::notMine();
  const std::string& requestId = parts[0];
  const Json body = bodyOf(request);
  if (parts.size() == 2) {
    // Validated before the lock is taken. The checks run in order, so the amount is read as a
    // number only once it is known to be one; 0 is accepted.
    Json q = body;
    if (q.value("supplierId", std::string()).empty() || !q.contains("totalAmount") || !q["totalAmount"].is_number() ||
        q["totalAmount"].get<double>() < 0)
      return invalid("A supplier and an amount are required.");
    const std::lock_guard lock(quotesMutex);
    q["id"] = "quote-new-" + std::to_string(++recorded);
    q["requestId"] = requestId;
    q["supplierName"] = demoSupplierName(q["supplierId"].get<std::string>());
    q["chosen"] = false;
    q["createdAt"] = isoAgo(0);
    // If this is the first use of pr-2, quotesOf adds its samples first and the new quote comes
    // after them.
    quotesOf(requestId).quotes.push_back(q);
    return LoopbackReply::json(201, Json{{"quote", q}}.dump());
  }
  if (parts.size() == 3 && parts[2] == "compare") {
    // Counts the ids sent, not the quotes found: an id unknown to this request passes here and
    // simply adds no comparison below.
    if (!body.contains("quoteIds") || !body["quoteIds"].is_array() || body["quoteIds"].size() < 2)
      return invalid("Two quotes or more are compared.");
    {
      // The block ends the lock before partsReply takes it again; without it the thread would wait
      // on itself.
      const std::lock_guard lock(quotesMutex);
      RequestQuotes& entry = quotesOf(requestId);
      // Taken once, so the rows of one comparison share the same comparedAt.
      const std::string at = isoAgo(0);
      for (const Json& id : body["quoteIds"])
        for (const Json& q : entry.quotes)
          if (id.is_string() && q["id"] == id)
            entry.comparisons.push_back(
                {{"quoteId", id},
                 {"comparedAt", at},
                 {"snapshot", summaryOf(entry.quotes, id.get<std::string>(), {"supplierName", "totalAmount", "deliveryDays"})}});
    }
    return partsReply(requestId);
  }
  if (parts.size() == 4 && parts[3] == "choose") {
    // A missing reason reads as empty and is refused by the length check.
    const std::string reason = body.value("selectionReason", std::string());
    if (reason.size() < 3) return invalid("Give a reason of at least 3 characters.");
    {
      const std::lock_guard lock(quotesMutex);
      RequestQuotes& entry = quotesOf(requestId);
      // Checked before the loop, which would otherwise clear the mark on every quote when the id
      // is unknown.
      if (!findById(entry.quotes, parts[2]))
        return LoopbackReply::json(404, R"({"error":"not_found","message":"No such quote on this request."})");
      // Sets the mark on the chosen quote and clears it on the others, so a second choice moves
      // it.
      for (Json& q : entry.quotes) q["chosen"] = q["id"] == parts[2];
      entry.selectionReason = reason;
    }
    return partsReply(requestId);
  }
  return LoopbackReply::notMine();
}

}  // namespace

// Quotes and comparisons replace what the detail held, whereas orders are appended to those
// already there.
void addQuoteParts(const std::string& requestId, Json& detail) {
  const std::lock_guard lock(quotesMutex);
  RequestQuotes& entry = quotesOf(requestId);
  detail["quotes"] = entry.quotes;
  detail["comparisons"] = entry.comparisons;
  if (!detail.contains("orders") || !detail["orders"].is_array()) detail["orders"] = Json::array();
  for (const Json& order : entry.orders) detail["orders"].push_back(order);
  // Written once a choice has been made, so until then a reason already in the request is left
  // alone.
  if (!entry.selectionReason.empty() && detail.contains("request") && detail["request"].is_object())
    detail["request"]["selectionReason"] = entry.selectionReason;
}

// Searches across requests, as the caller gives no request id, but sees just the entries quotesOf
// has already created. Once pr-2 is among them, qt-201 with pl-3 gives 310.
std::optional<double> quotedUnitPrice(const std::string& quoteId, const std::string& lineId) {
  const std::lock_guard lock(quotesMutex);
  for (auto& [requestId, entry] : byRequest)
    for (const Json& q : entry.quotes) {
      // Lines of a recorded quote come from the client's body and may be missing or of another
      // type, so they are checked before use.
      if (q["id"] != quoteId || !q.contains("lines") || !q["lines"].is_array()) continue;
      for (const Json& line : q["lines"])
        if (line.value("requestLineId", "") == lineId && line.contains("unitPrice") && line["unitPrice"].is_number())
          return line["unitPrice"].get<double>();
    }
  return std::nullopt;
}

void noteQuoteOrder(const std::string& requestId, const Json& order) {
  const std::lock_guard lock(quotesMutex);
  // summaryOf picks an element of a list by its id, so the order is wrapped in a list of one.
  quotesOf(requestId).orders.push_back(summaryOf(Json::array({order}), order.value("id", ""),
                                                 {"id", "number", "status", "supplierId", "supplierName"}));
}

void addSupplierQuotes(testsupport::LoopbackServer& server, const std::string& api) {
  const std::string prefix = api + "/purchasing/requests/";
  // The handler keeps its own copy of the prefix, since it runs after this function has returned.
  server.on("POST", prefix + "*", [prefix](const RecordedRequest& request) { return quoteWrite(request, prefix); });
}

}  // namespace demo
