/*
 * Keeps a register of supplier invoices in memory and answers the requests that list, record,
 * show, approve and pay them. The handlers share one Invoices object, filled with sample rows
 * before any route is registered. An invoice enters as received or matched, moves to approved and
 * then to paid; a disputed one exists among the samples and leaves that status by approval. The
 * number of disputed invoices is kept apart in an atomic, refreshed after approvals and payments,
 * so that it can be read without access to the register.
 */
#include "demo_supplier_invoices.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <memory>

#include "demo_common.h"
#include "demo_supply.h"

namespace demo {

namespace {

using testsupport::LoopbackReply;
using testsupport::RecordedRequest;
using Json = nlohmann::json;

// In seconds, the unit isoAgo is given here.
constexpr long kDay = 24 * 3600;

// A day `days` from today ("yyyy-MM-dd"), back in time when negative.
std::string dayFromToday(long days) { return isoAgo(-days * kDay).substr(0, 10); }

// The register, in the order the list is returned, and a counter that only grows, so the ids of
// recorded invoices do not repeat.
struct Invoices {
  Json list = Json::array();
  int created = 0;
};

// The disputed invoices of the register as it stands, for the hub's counter.
std::atomic<int> disputed{0};

// Counts afresh instead of adding or subtracting one, so callers need not know which status an
// invoice had before.
void countDisputed(const Invoices& state) {
  int n = 0;
  for (const Json& invoice : state.list) n += invoice.value("status", std::string()) == "disputed";
  // Stored once, after the loop, so a concurrent reader never sees a partial count.
  disputed = n;
}

// Dates are relative to today, so an overdue sample stays overdue whenever the backend starts.
// Amounts must agree within a row: for inv-2, 105042.02 + 19957.98 = 125000, and 125000 less the
// accepted 118000 is the matchDifference of 7000.
Json initialInvoices() {
  return Json::array({
      {{"id", "inv-1"},
       {"invoiceNumber", "FA-2025-0412"},
       {"status", "matched"},
       {"supplierId", "sup-1"},
       {"supplierName", "Pneus Atlas SARL"},
       {"orderId", "po-1"},
       {"orderNumber", "BC-2025-0077"},
       {"invoiceDate", dayFromToday(-3)},
       {"dueDate", dayFromToday(27)},
       {"amountHt", 100000},
       {"vatAmount", 19000},
       {"totalAmount", 119000},
       {"matchDifference", 0},
       {"acceptedValue", 119000}},
      {{"id", "inv-2"},
       {"invoiceNumber", "CB/7781"},
       {"status", "disputed"},
       {"supplierId", "sup-2"},
       {"supplierName", "Chimie du Béton"},
       {"orderId", "po-2"},
       {"orderNumber", "BC-2025-0074"},
       {"invoiceDate", dayFromToday(-40)},
       {"dueDate", dayFromToday(-2)},
       {"amountHt", 105042.02},
       {"vatAmount", 19957.98},
       {"totalAmount", 125000},
       {"matchDifference", 7000},
       {"matchNote", "Deux fûts facturés en plus de la livraison acceptée."},
       {"acceptedValue", 118000}},
      {{"id", "inv-3"},
       {"invoiceNumber", "QP-0098"},
       {"status", "received"},
       {"supplierId", "sup-3"},
       {"supplierName", "Quincaillerie du Port"},
       {"invoiceDate", dayFromToday(-1)},
       {"dueDate", dayFromToday(0)},
       {"amountHt", 12268.91},
       {"vatAmount", 2331.09},
       {"totalAmount", 14600}},
      {{"id", "inv-4"},
       {"invoiceNumber", "FA-2025-0390"},
       {"status", "paid"},
       {"supplierId", "sup-1"},
       {"supplierName", "Pneus Atlas SARL"},
       {"invoiceDate", dayFromToday(-60)},
       {"dueDate", dayFromToday(-30)},
       {"amountHt", 42016.81},
       {"vatAmount", 7983.19},
       {"totalAmount", 50000},
       {"paidAt", isoAgo(31 * kDay)},
       {"paymentMethod", "cheque"},
       {"paymentRef", "CHQ 0045871"}},
      {{"id", "inv-5"},
       {"invoiceNumber", "LS-2025-118"},
       {"status", "approved"},
       {"supplierId", "sup-4"},
       {"supplierName", "Lubrifiants Sahel"},
       {"invoiceDate", dayFromToday(-45)},
       {"dueDate", dayFromToday(-12)},
       {"amountHt", 67226.89},
       {"vatAmount", 12773.11},
       {"totalAmount", 80000},
       {"matchNote", "Huiles hors commande, approuvée par la direction."}},
      {{"id", "inv-6"},
       {"invoiceNumber", "FA-2025-0431"},
       {"status", "received"},
       {"supplierId", "sup-1"},
       {"supplierName", "Pneus Atlas SARL"},
       {"invoiceDate", dayFromToday(-20)},
       {"dueDate", dayFromToday(-5)},
       {"amountHt", 31932.77},
       {"vatAmount", 6067.23},
       {"totalAmount", 38000}},
      {{"id", "inv-7"},
       {"invoiceNumber", "CB/7802"},
       {"status", "paid"},
       {"supplierId", "sup-2"},
       {"supplierName", "Chimie du Béton"},
       {"invoiceDate", dayFromToday(-35)},
       {"dueDate", dayFromToday(-5)},
       {"amountHt", 21008.40},
       {"vatAmount", 3991.60},
       {"totalAmount", 25000},
       {"paidAt", isoAgo(6 * kDay)},
       {"paymentMethod", "transfer"},
       {"paymentRef", "VIR 2025-3391"}},
  });
}

// The names repeat those of the sample invoices; an unknown id is returned as it is, so a recorded
// invoice still shows something for its supplier.
std::string supplierName(const std::string& id) {
  if (id == "sup-1") return "Pneus Atlas SARL";
  if (id == "sup-2") return "Chimie du Béton";
  if (id == "sup-3") return "Quincaillerie du Port";
  if (id == "sup-4") return "Lubrifiants Sahel";
  return id;
}

// Works on a copy, so the register keeps acceptedValue; the detail answer gives it beside the
// invoice instead of inside it.
Json listed(const Json& invoice) {
  Json row = invoice;
  row.erase("acceptedValue");
  return row;
}

// A 409 for a request that is well formed but clashes with the register: a number already taken,
// or a status that does not allow the step.
LoopbackReply conflict(const char* code, const char* message) {
  return LoopbackReply::json(409, Json{{"error", code}, {"message", message}}.dump());
}

}  // namespace

// Reads 0 until addSupplierInvoices has run, then 1 for the samples.
int demoInvoicesDisputed() { return disputed; }

void addSupplierInvoices(testsupport::LoopbackServer& server, const std::string& api) {
  auto state = std::make_shared<Invoices>();
  state->list = initialInvoices();
  // Has to follow the filling of the list; otherwise the count would stay 0 until the first
  // approval or payment.
  countDisputed(*state);
  const std::string prefix = api + "/purchasing/invoices/";

  server.on("GET", api + "/purchasing/invoices", [state](const RecordedRequest&) {
    Json rows = Json::array();
    for (const Json& invoice : state->list) rows.push_back(listed(invoice));
    return LoopbackReply::json(200, Json{{"invoices", rows}}.dump());
  });
  server.on("POST", api + "/purchasing/invoices", [state](const RecordedRequest& request) {
    Json invoice = bodyOf(request);
    // Dropped so that it is neither stored nor sent back with the invoice.
    invoice.erase("orgId");
    const std::string supplier = invoice.value("supplierId", std::string());
    const std::string number = invoice.value("invoiceNumber", std::string());
    // Supplier and number must both match: FA-2025-0412 is refused for sup-1 but accepted for
    // sup-2. A missing number reads as empty text, so two invoices without one from the same
    // supplier also clash.
    for (const Json& known : state->list)
      if (known.value("supplierId", std::string()) == supplier && known.value("invoiceNumber", std::string()) == number)
        return conflict("invoice_number_taken", "This supplier invoice number is already recorded.");
    // Reached after the duplicate check, so a refusal uses up no id; the first one recorded is
    // inv-new-1.
    invoice["id"] = "inv-new-" + std::to_string(++state->created);
    // Overwrites any status the client sent. As the result is never disputed, recording needs no
    // new count.
    invoice["status"] = invoice.contains("orderId") ? "matched" : "received";
    invoice["supplierName"] = supplierName(supplier);
    if (invoice.contains("orderId")) {
      // The register names the order the invoice was recorded from.
      if (invoice["orderId"].is_string())
        if (std::string number = demoOrderNumber(invoice["orderId"].get<std::string>()); !number.empty())
          invoice["orderNumber"] = number;
      // An invoice with an order is taken to agree with it in full: a total of 50000 is stored
      // with an accepted value of 50000 and a difference of 0.
      invoice["matchDifference"] = 0;
      invoice["acceptedValue"] = invoice.value("totalAmount", 0.0);
    }
    state->list.insert(state->list.begin(), invoice);
    return LoopbackReply::json(201, Json{{"invoice", invoice}}.dump());
  });
  server.on("GET", prefix + "*", [state, prefix](const RecordedRequest& request) {
    const std::vector<std::string> parts = segmentsAfter(request.path, prefix);
    // One piece after the prefix is an invoice id; a longer path is answered as not found.
    Json* invoice = parts.size() == 1 ? findById(state->list, parts[0]) : nullptr;
    if (!invoice) return LoopbackReply::json(404, R"({"error":"not_found"})");
    Json answer{{"invoice", listed(*invoice)}};
    // Left out for invoices that have no accepted value, such as inv-3, so the client must not
    // count on the field.
    if (invoice->contains("acceptedValue")) answer["acceptedValue"] = (*invoice)["acceptedValue"];
    return LoopbackReply::json(200, answer.dump());
  });
  server.on("POST", prefix + "*", [state, prefix](const RecordedRequest& request) {
    const std::vector<std::string> parts = segmentsAfter(request.path, prefix);
    // Expects an id and an action, as in "inv-1/approve". The pointer leads into the register, so
    // the changes below are kept.
    Json* invoice = parts.size() == 2 ? findById(state->list, parts[0]) : nullptr;
    if (!invoice) return LoopbackReply::json(404, R"({"error":"not_found"})");
    const std::string status = invoice->value("status", std::string("received"));
    const Json body = bodyOf(request);
    if (parts[1] == "approve") {
      // Approved and paid invoices are turned away, so an approval cannot be repeated or a payment
      // undone by it.
      if (status != "received" && status != "matched" && status != "disputed")
        return conflict("invalid_status", "This invoice can no longer be approved.");
      // A matched invoice is approved without explanation, while a received or disputed one needs
      // a note: inv-1 passes with no note, inv-2 gets a 422.
      if (status != "matched" && body.value("note", std::string()).empty())
        return LoopbackReply::json(422, R"({"error":"note_required","message":"A note is required."})");
      (*invoice)["status"] = "approved";
      // Replaces the earlier matchNote, so approving inv-2 overwrites the text that explained its
      // dispute.
      if (body.contains("note")) (*invoice)["matchNote"] = body["note"];
    } else if (parts[1] == "pay") {
      // Among the samples inv-5 can be paid at once; inv-1 has to be approved first.
      if (status != "approved") return conflict("invalid_status", "Only an approved invoice can be paid.");
      (*invoice)["status"] = "paid";
      (*invoice)["paidAt"] = body.value("paidAt", localToday());
      (*invoice)["paymentMethod"] = body.value("paymentMethod", std::string("transfer"));
      if (body.contains("paymentRef")) (*invoice)["paymentRef"] = body["paymentRef"];
    } else {
      // Returns before the count, as an unknown action has changed nothing.
      return LoopbackReply::json(404, R"({"error":"not_found"})");
    }
    // Approving inv-2 takes the count from 1 to 0.
    countDisputed(*state);
    return LoopbackReply::json(200, Json{{"invoice", listed(*invoice)}}.dump());
  });
}

}  // namespace demo
