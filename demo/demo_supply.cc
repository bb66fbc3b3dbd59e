/*
 * Serves canned stock and purchasing data over the loopback server and keeps in memory what the
 * demo's writes change. addSupply binds each path to a handler; reads start from tables built in
 * code, while writes land either in overlays laid over the requests (statuses, history, shop
 * visits) or directly in the static order, receipt and count arrays. Three mutexes guard that
 * state: requestsMutex, receivingMutex and countsMutex. They are not recursive, so a helper that
 * locks one must not be called with it held, and where two are needed receivingMutex is taken
 * before requestsMutex.
 */
#include "demo_supply.h"
#include "demo_supplier_invoices.h"
#include "demo_supplier_quotes.h"
#include "demo_suppliers.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "demo_common.h"

namespace demo {

namespace {

using testsupport::LoopbackReply;
using testsupport::RecordedRequest;
using Json = nlohmann::json;

// Seconds in a day, 86400, the unit of the ages handed to isoAgo. A request created at 2 * kDay
// and submitted at 2 * kDay - 600 was therefore submitted ten minutes after it was written.
constexpr long kDay = 24 * 3600;

// Rebuilds the rows from a fixed table on each call, so the caller owns its copy. Checking a
// receipt or closing a count does not alter these quantities, which keeps the item list, the
// alerts and the movements in agreement for as long as the program runs.
Json stockItems() {
  struct Item {
    const char* id;
    const char* sku;
    const char* name;
    const char* category;
    const char* unit;
    double onHand;
    double minimum;
    const char* location;
    double cost;
  };
  // The rows fill Item by position, so a field added or moved in the struct must be moved in each
  // row too. onHand and minimum are both doubles: swapping them would still compile, and would
  // silently turn the alerts round.
  const std::vector<Item> items{
      {"it-1", "FLT-OIL-01", "Filtre à huile moteur", "part", "pcs", 2, 6, "A1-03", 1850},
      {"it-2", "FLT-AIR-02", "Filtre à air", "part", "pcs", 9, 4, "A1-04", 3200},
      {"it-3", "BLT-V-13", "Courroie trapézoïdale 13x1250", "part", "pcs", 1, 3, "A2-01", 2450},
      {"it-4", "OIL-15W40", "Huile moteur 15W40", "part", "L", 180, 100, "B1", 620},
      {"it-5", "GRS-EP2", "Graisse EP2", "part", "kg", 14.5, 10, "B2", 980},
      {"it-6", "GO-ROUGE", "Gasoil", "fuel", "L", 4200, 3000, "Cuve 1", 29},
      {"it-7", "ADJ-SP-40", "Adjuvant superplastifiant", "part", "L", 35, 60, "C1", 310},
      {"it-8", "TYR-315", "Pneu 315/80 R22.5", "part", "pcs", 4, 2, "Hangar", 61000},
      {"it-9", "HOSE-PMP-5", "Flexible de pompe 5 m", "part", "pcs", 0, 1, "Hangar", 48500},
      {"it-10", "BRK-PAD-01", "Plaquettes de frein", "part", "box", 6, 2, "A3-02", 7400},
  };
  Json rows = Json::array();
  // The stock value is computed here and not written in the table: 14.5 kg of it-5 at 980 give
  // 14210, and it-9, with none on hand, gives 0.
  for (const Item& item : items)
    rows.push_back({{"id", item.id},
                    {"sku", item.sku},
                    {"name", item.name},
                    {"category", item.category},
                    {"unit", item.unit},
                    {"quantityOnHand", item.onHand},
                    {"minQuantity", item.minimum},
                    {"location", item.location},
                    {"isActive", true},
                    {"averageUnitCost", item.cost},
                    {"value", item.onHand * item.cost}});
  return rows;
}

// The items at or below their minimum, with the request raised for two of them.
Json alerts() {
  Json rows = Json::array();
  for (const Json& item : stockItems()) {
    // An item exactly at its minimum is still an alert, since only a quantity strictly above it is
    // skipped. With the table as it stands four items pass: it-1 (2 of 6), it-3 (1 of 3), it-7 (35
    // of 60) and it-9 (0 of 1).
    if (item["quantityOnHand"].get<double>() > item["minQuantity"].get<double>()) continue;
    Json alert = {{"id", item["id"]},
                  {"name", item["name"]},
                  {"unit", item["unit"]},
                  {"quantity", item["quantityOnHand"]},
                  {"threshold", item["minQuantity"]}};
    // These two ids must stay in step with requests(), where the line of pr-3 names it-1 and the
    // line of pr-5 names it-9. The link is fixed and does not follow what later happens to those
    // requests.
    if (item["id"] == "it-1") alert["openRequestId"] = "pr-3";
    if (item["id"] == "it-9") alert["openRequestId"] = "pr-5";
    rows.push_back(alert);
  }
  return rows;
}

// The requests as they start; requestsNow() lays the changes over them. Optional keys carry
// meaning for the readers: requestedById "u-admin" marks the demo user's own requests, submittedAt
// and decidedAt each add a history entry in requestDetail, and decisionNote turns that decision
// into a return instead of an approval. The ids are referred to elsewhere (pr-2 by visitsOf, pr-3
// and pr-5 by alerts), so renaming one means following those uses.
Json requests() {
  return Json::array({
      {{"id", "pr-1"},
       {"number", "DA-2025-0141"},
       {"status", "submitted"},
       {"department", "workshop"},
       {"source", "manual"},
       {"reason", "Révision du camion malaxeur 12"},
       {"requesterName", "Karim Benali"},
       {"createdAt", isoAgo(2 * kDay)},
       {"submittedAt", isoAgo(2 * kDay - 600)},
       {"neededBy", isoAgo(-3 * kDay)},
       {"lines", Json::array({{{"id", "pl-1"},
                               {"itemType", "part"},
                               {"description", "Filtre à air"},
                               {"quantity", 2},
                               {"unit", "pcs"},
                               {"stockItemId", "it-2"},
                               {"estimatedUnitPrice", 3200}},
                              {{"id", "pl-2"},
                               {"itemType", "part"},
                               {"description", "Huile moteur 15W40"},
                               {"quantity", 40},
                               {"unit", "L"},
                               {"stockItemId", "it-4"},
                               {"estimatedUnitPrice", 620}}})}},
      {{"id", "pr-2"},
       {"number", "DA-2025-0138"},
       {"status", "approved"},
       {"department", "plant"},
       {"source", "manual"},
       {"reason", "Adjuvant pour la semaine"},
       {"requesterName", "Amel Haddad"},
       {"createdAt", isoAgo(4 * kDay)},
       {"decidedAt", isoAgo(3 * kDay)},
       {"decidedByName", "Demo Administrator"},
       {"lines", Json::array({{{"id", "pl-3"},
                               {"itemType", "material"},
                               {"description", "Adjuvant superplastifiant"},
                               {"quantity", 200},
                               {"unit", "L"},
                               {"estimatedUnitPrice", 310}}})}},
      {{"id", "pr-3"},
       {"number", "DA-2025-0144"},
       {"status", "stock_check"},
       {"department", "workshop"},
       {"source", "low_stock"},
       {"requesterName", "Système"},
       {"createdAt", isoAgo(kDay)},
       {"lines", Json::array({{{"id", "pl-4"},
                               {"itemType", "part"},
                               {"description", "Filtre à huile moteur"},
                               {"quantity", 6},
                               {"unit", "pcs"},
                               {"stockItemId", "it-1"}}})}},
      {{"id", "pr-4"},
       {"number", "DA-2025-0120"},
       {"status", "ordered"},
       {"department", "fleet"},
       {"source", "manual"},
       {"reason", "Pneus avant du camion 7"},
       {"requesterName", "Demo Administrator"},
       {"requestedById", "u-admin"},
       {"createdAt", isoAgo(9 * kDay)},
       {"lines", Json::array({{{"id", "pl-5"},
                               {"itemType", "part"},
                               {"description", "Pneu 315/80 R22.5"},
                               {"quantity", 2},
                               {"unit", "pcs"},
                               {"stockItemId", "it-8"},
                               {"estimatedUnitPrice", 61000}}})}},
      {{"id", "pr-5"},
       {"number", "DA-2025-0146"},
       {"status", "draft"},
       {"department", "plant"},
       {"source", "low_stock"},
       {"requesterName", "Demo Administrator"},
       {"requestedById", "u-admin"},
       {"createdAt", isoAgo(3600)},
       {"lines", Json::array({{{"id", "pl-6"},
                               {"itemType", "part"},
                               {"description", "Flexible de pompe 5 m"},
                               {"quantity", 1},
                               {"unit", "pcs"},
                               {"stockItemId", "it-9"},
                               {"estimatedUnitPrice", 48500}}})}},
      {{"id", "pr-6"},
       {"number", "DA-2025-0147"},
       {"status", "submitted"},
       {"department", "office"},
       {"source", "manual"},
       {"reason", "Cartouches d'encre pour le bureau"},
       {"requesterName", "Demo Administrator"},
       {"requestedById", "u-admin"},
       {"createdAt", isoAgo(5 * 3600)},
       {"submittedAt", isoAgo(5 * 3600 - 300)},
       {"lines", Json::array({{{"id", "pl-7"},
                               {"itemType", "other"},
                               {"description", "Cartouche d'encre noire"},
                               {"quantity", 4},
                               {"unit", "pcs"},
                               {"estimatedUnitPrice", 2900}}})}},
      {{"id", "pr-7"},
       {"number", "DA-2025-0148"},
       {"status", "submitted"},
       {"department", "plant"},
       {"source", "manual"},
       {"reason", "Graissage de la centrale"},
       {"requesterName", "Amel Haddad"},
       {"createdAt", isoAgo(3 * 3600)},
       {"submittedAt", isoAgo(3 * 3600 - 120)},
       {"lines", Json::array({{{"id", "pl-8"},
                               {"itemType", "material"},
                               {"description", "Graisse lithium"},
                               {"quantity", 5},
                               {"unit", "kg"},
                               {"estimatedUnitPrice", 900}}})}},
      {{"id", "pr-8"},
       {"number", "DA-2025-0149"},
       {"status", "stock_check"},
       {"department", "workshop"},
       {"source", "manual"},
       {"reason", "Courroie pour le compresseur"},
       {"requesterName", "Karim Benali"},
       {"createdAt", isoAgo(6 * 3600)},
       {"lines", Json::array({{{"id", "pl-9"},
                               {"itemType", "part"},
                               {"description", "Courroie"},
                               {"quantity", 1},
                               {"unit", "pcs"},
                               {"estimatedUnitPrice", 2450}}})}},
      {{"id", "pr-9"},
       {"number", "DA-2025-0139"},
       {"status", "received"},
       {"department", "fleet"},
       {"source", "manual"},
       {"reason", "Plaquettes pour le camion 3"},
       {"requesterName", "Amel Haddad"},
       {"createdAt", isoAgo(5 * kDay)},
       {"lines", Json::array({{{"id", "pl-10"},
                               {"itemType", "part"},
                               {"description", "Plaquettes de frein"},
                               {"quantity", 2},
                               {"unit", "box"},
                               {"stockItemId", "it-10"},
                               {"estimatedUnitPrice", 7400}}})}},
      {{"id", "pr-10"},
       {"number", "DA-2025-0140"},
       {"status", "received"},
       {"department", "office"},
       {"source", "manual"},
       {"reason", "Ramettes de papier"},
       {"requesterName", "Karim Benali"},
       {"createdAt", isoAgo(4 * kDay)},
       {"lines", Json::array({{{"id", "pl-11"},
                               {"itemType", "other"},
                               {"description", "Ramette A4"},
                               {"quantity", 10},
                               {"unit", "pcs"},
                               {"estimatedUnitPrice", 750}}})}},
      {{"id", "pr-11"},
       {"number", "DA-2025-0142"},
       {"status", "returned"},
       {"department", "plant"},
       {"source", "manual"},
       {"reason", "Pompe doseuse d'adjuvant"},
       {"requesterName", "Demo Administrator"},
       {"requestedById", "u-admin"},
       {"createdAt", isoAgo(2 * kDay)},
       {"submittedAt", isoAgo(2 * kDay - 900)},
       {"decidedAt", isoAgo(kDay)},
       {"decidedByName", "Samir Ouali"},
       {"decisionNote", "Joignez le devis papier du fournisseur."},
       {"lines", Json::array({{{"id", "pl-12"},
                               {"itemType", "material"},
                               {"description", "Pompe doseuse"},
                               {"quantity", 1},
                               {"unit", "pcs"},
                               {"estimatedUnitPrice", 285000}}})}},
      {{"id", "pr-12"},
       {"number", "DA-2025-0150"},
       {"status", "submitted"},
       {"department", "fleet"},
       {"source", "work_order"},
       {"reason", "Boîte de vitesses du camion 9"},
       {"requesterName", "Karim Benali"},
       {"createdAt", isoAgo(kDay)},
       {"submittedAt", isoAgo(kDay - 600)},
       {"lines", Json::array({{{"id", "pl-13"},
                               {"itemType", "part"},
                               {"description", "Boîte de vitesses reconditionnée"},
                               {"quantity", 1},
                               {"unit", "pcs"},
                               {"estimatedUnitPrice", 320000}}})}},
      {{"id", "pr-13"},
       {"number", "DA-2025-0143"},
       {"status", "approved"},
       {"department", "plant"},
       {"source", "manual"},
       {"reason", "Gants anti-coupure pour la centrale"},
       {"requesterName", "Amel Haddad"},
       {"createdAt", isoAgo(3 * kDay)},
       {"decidedAt", isoAgo(2 * kDay)},
       {"decidedByName", "Demo Administrator"},
       {"lines", Json::array({{{"id", "pl-14"},
                               {"itemType", "other"},
                               {"description", "Gants anti-coupure"},
                               {"quantity", 12},
                               {"unit", "pcs"},
                               {"estimatedUnitPrice", 950}}})}},
  });
}

// What the demo's actions changed on the canned requests: the status each action gave, the
// history it added, and the shops compared. Read and written under requestsMutex.
std::mutex requestsMutex;
// Keyed by request id; the value replaces the row's own status in requestsNow(), so the latest
// action wins. A request without an entry keeps the status it was written with.
std::map<std::string, std::string> actedStatuses;
// The entries come after those requestDetail derives from the row's dates. A new id starts as a
// null Json, which the first push_back turns into an array, so no writer has to create it.
std::map<std::string, Json> addedHistory;
// The presence of a key means that the request's canned visits were already put in. An emptied
// array therefore stays empty, and deleted visits do not come back on the next read.
std::map<std::string, Json> shopVisits;
// One counter for the visits of every request, and it does not go back when a visit is deleted, so
// an id such as sv-new-3 is given once.
int nextVisit = 1;
// The requests the demo's users wrote, newest last.
Json createdRequests = Json::array();

// Builds the current list: the canned rows, the written ones in front, then the acted statuses.
// The result is a copy, which callers can read after the lock is gone. The function takes
// requestsMutex itself, so it must be called without it.
Json requestsNow() {
  Json rows = requests();
  const std::lock_guard lock(requestsMutex);
  // Each row goes in at the front while createdRequests is walked from oldest to newest, so the
  // newest ends up first: after writing A and then B the list reads B, A, pr-1 and so on.
  for (const Json& created : createdRequests) rows.insert(rows.begin(), created);
  for (Json& row : rows) {
    // The overlay applies to written requests as well as canned ones, because it runs after both
    // are in the list and looks them up by id alone.
    const auto acted = actedStatuses.find(row["id"].get<std::string>());
    if (acted != actedStatuses.end()) row["status"] = acted->second;
  }
  return rows;
}

// The request `id` made into the order `number`, as its history tells.
void markOrdered(const std::string& id, const std::string& number) {
  // createOrder calls this while it holds receivingMutex, so the order of locking is
  // receivingMutex, then requestsMutex. Code that holds requestsMutex must not go on to take
  // receivingMutex, or two requests at once could block each other for good.
  const std::lock_guard lock(requestsMutex);
  actedStatuses[id] = "ordered";
  addedHistory[id].push_back(
      {{"action", "request.ordered"}, {"createdAt", isoAgo(0)}, {"userName", "Demo Administrator"}, {"note", number}});
}

// The visits of a request, the cheapest first.
Json visitsOf(const std::string& id) {
  // Fills in the canned visits the first time a request is asked about, then gives back a sorted
  // copy; the stored array keeps the order of arrival. requestAction and requestDelete call it
  // just for that first step, before they lock the mutex themselves.
  const std::lock_guard lock(requestsMutex);
  if (!shopVisits.contains(id)) {
    shopVisits[id] = Json::array();
    if (id == "pr-2")
      shopVisits[id] = Json::array({{{"id", "sv-1"},
                                     {"shopName", "Droguerie El Amel"},
                                     {"offeredPrice", 318},
                                     {"latitude", 36.7525},
                                     {"longitude", 3.04197}},
                                    {{"id", "sv-2"}, {"shopName", "Quincaillerie du Port"}, {"offeredPrice", 305}}});
  }
  Json visits = shopVisits[id];
  // Stable, so shops with the same price stay in the order they were added. For pr-2 the visit at
  // 305 (sv-2) comes before the one at 318 (sv-1). The comparison reads offeredPrice as a number
  // without a check, which requestAction ensures before it stores a visit.
  std::stable_sort(visits.begin(), visits.end(), [](const Json& a, const Json& b) {
    return a["offeredPrice"].get<double>() < b["offeredPrice"].get<double>();
  });
  return visits;
}

// The orders as they start, copied once into ordersNow(). Every line carries receivedQuantity,
// even at 0, because receive() reads it as a number without looking whether it is there. unitPrice
// may be missing, as on pol-8, and the supplier's name comes in two shapes, either supplierName or
// a nested supplier object as on po-1; readers have to cope with both.
Json orders() {
  return Json::array({
      {{"id", "po-1"},
       {"number", "BC-2025-0077"},
       {"status", "sent"},
       {"supplierId", "sup-1"},
       {"supplier", {{"name", "Pneus Atlas SARL"}}},
       {"expectedAt", isoAgo(-2 * kDay)},
       {"lines", Json::array({{{"id", "pol-1"},
                               {"itemType", "part"},
                               {"description", "Pneu 315/80 R22.5"},
                               {"quantity", 2},
                               {"unit", "pcs"},
                               {"receivedQuantity", 0},
                               {"stockItemId", "it-8"},
                               {"unitPrice", 59500}}})}},
      {{"id", "po-2"},
       {"number", "BC-2025-0074"},
       {"status", "partially_received"},
       {"supplierId", "sup-2"},
       {"supplierName", "Chimie du Béton"},
       {"requestId", "pr-2"},
       {"requestNumber", "DA-2025-0139"},
       {"expectedAt", isoAgo(kDay)},
       {"lines", Json::array({{{"id", "pol-2"},
                               {"itemType", "material"},
                               {"description", "Adjuvant superplastifiant"},
                               {"quantity", 400},
                               {"unit", "L"},
                               {"receivedQuantity", 200},
                               {"unitPrice", 295}}})}},
      {{"id", "po-3"},
       {"number", "BC-2025-0079"},
       {"status", "sent"},
       {"supplierId", "sup-4"},
       {"supplierName", "Quincaillerie El Amel"},
       {"expectedAt", isoAgo(-kDay)},
       {"lines", Json::array({{{"id", "pol-3"},
                               {"itemType", "part"},
                               {"description", "Filtre à huile moteur"},
                               {"quantity", 10},
                               {"unit", "pcs"},
                               {"receivedQuantity", 0},
                               {"stockItemId", "it-1"},
                               {"unitPrice", 1800}},
                              {{"id", "pol-4"},
                               {"itemType", "part"},
                               {"description", "Graisse EP2"},
                               {"quantity", 25},
                               {"unit", "kg"},
                               {"receivedQuantity", 0},
                               {"stockItemId", "it-5"},
                               {"unitPrice", 950}},
                              {{"id", "pol-5"},
                               {"itemType", "part"},
                               {"description", "Plaquettes de frein"},
                               {"quantity", 4},
                               {"unit", "box"},
                               {"receivedQuantity", 0},
                               {"stockItemId", "it-10"},
                               {"unitPrice", 7200}}})}},
      {{"id", "po-4"},
       {"number", "BC-2025-0080"},
       {"status", "draft"},
       {"supplierId", "sup-3"},
       {"supplierName", "Quincaillerie du Port"},
       {"notes", "À envoyer après validation du prix."},
       {"version", 1},
       {"lines", Json::array({{{"id", "pol-7"},
                               {"itemType", "part"},
                               {"description", "Disque à tronçonner 230 mm"},
                               {"quantity", 20},
                               {"unit", "pcs"},
                               {"receivedQuantity", 0},
                               {"unitPrice", 480}},
                              {{"id", "pol-8"},
                               {"itemType", "other"},
                               {"description", "Gants de manutention"},
                               {"quantity", 12},
                               {"unit", "pcs"},
                               {"receivedQuantity", 0}}})}},
  });
}

// The receipts as they start. orderId is what orderDetail and orderAction match on. A line of a
// receipt still at pending_check has no quantityAccepted; check() adds it, and rejectionReason
// goes with a line that was not accepted in full.
Json receipts() {
  return Json::array({{{"id", "gr-1"},
                       {"number", "BR-2025-0033"},
                       {"status", "pending_check"},
                       {"orderId", "po-2"},
                       {"orderNumber", "BC-2025-0074"},
                       {"supplierName", "Chimie du Béton"},
                       {"deliveryNoteRef", "BL 8812"},
                       {"receivedAt", isoAgo(5 * 3600)},
                       {"lines", Json::array({{{"id", "grl-1"},
                                               {"description", "Adjuvant superplastifiant"},
                                               {"unit", "L"},
                                               {"quantityReceived", 200}}})}},
                      {{"id", "gr-2"},
                       {"number", "BR-2025-0031"},
                       {"status", "partially_accepted"},
                       {"orderId", "po-1"},
                       {"orderNumber", "BC-2025-0071"},
                       {"supplierName", "Atlas Pièces Poids Lourds"},
                       {"deliveryNoteRef", "BL 4410"},
                       {"receivedAt", isoAgo(3 * 86400)},
                       {"notes", "Carton ouvert à l'arrivée."},
                       {"lines", Json::array({{{"id", "grl-2"},
                                               {"description", "Filtre à huile moteur"},
                                               {"unit", "pcs"},
                                               {"quantityReceived", 10},
                                               {"quantityAccepted", 7},
                                               {"rejectionReason", "damaged"}},
                                              {{"id", "grl-3"},
                                               {"description", "Courroie d'alternateur"},
                                               {"unit", "pcs"},
                                               {"quantityReceived", 4},
                                               {"quantityAccepted", 4}}})}},
                      {{"id", "gr-3"},
                       {"number", "BR-2025-0028"},
                       {"status", "accepted"},
                       {"orderId", "po-3"},
                       {"orderNumber", "BC-2025-0066"},
                       {"supplierName", "Naftal Distribution"},
                       {"deliveryNoteRef", "BL 90217"},
                       {"receivedAt", isoAgo(9 * 86400)},
                       {"lines", Json::array({{{"id", "grl-4"},
                                               {"description", "Gasoil"},
                                               {"unit", "L"},
                                               {"quantityReceived", 5000},
                                               {"quantityAccepted", 5000}}})}}});
}

// Declared ahead because handlers further up answer with them before the place where they are
// defined.
LoopbackReply notFound();
LoopbackReply invalid(const char* message);

// The orders and receipts as receiving and checking change them.
std::mutex receivingMutex;

// The table is copied on the first call and lives until the program ends, so its dates are fixed
// from then on, unlike those of requests(), which are worked out at each read. The language makes
// the first copy safe between threads but not later use: hold receivingMutex for as long as the
// reference, or anything reached through it, is in use.
Json& ordersNow() {
  static Json state = orders();
  return state;
}

// Kept like ordersNow() and under the same mutex. Receiving changes an order and adds a receipt in
// one step, so one lock over both keeps a reader from seeing the order moved on without its
// receipt.
Json& receiptsNow() {
  static Json state = receipts();
  return state;
}

// POST <orderId>/receipts with the lines received: a new receipt waiting for its check, its
// quantities counted as received on the order.
// One order as the office reads it: the head, its lines, its receipts and its invoices.
// Called with receivingMutex held.
LoopbackReply orderDetail(const Json& order) {
  // Works on a copy, so taking out the lines and adding the total and the version leave the stored
  // order as it is. The lines go out beside the head and not inside it.
  Json head = order;
  head.erase("lines");
  double total = 0;
  // A line without a price adds nothing to the total: po-4 has 20 discs at 480 and gloves with no
  // price, and gives 9600. For po-3 the three lines give 18000 + 23750 + 28800 = 70550.
  for (const Json& line : order["lines"])
    if (line.contains("unitPrice")) total += line["unitPrice"].get<double>() * line["quantity"].get<double>();
  head["totalAmount"] = total;
  // Most canned orders have no version, and 1 stands in for it. updateOrder uses the same default
  // when it compares, so a client that read 1 here can edit the order; change one and the other
  // must follow.
  if (!head.contains("version")) head["version"] = 1;
  Json receipts = Json::array();
  for (const Json& receipt : receiptsNow())
    if (receipt.value("orderId", "") == order["id"]) receipts.push_back(receipt);
  return LoopbackReply::json(
      200,
      Json{{"order", head}, {"lines", order["lines"]}, {"receipts", receipts}, {"invoices", Json::array()}}.dump());
}

// The lines of an order body as the server keeps them.
Json keptLines(const Json& body, const std::string& orderId) {
  // Used for new orders and for edits. A body without an array of lines gives an empty array and
  // not an error, so a caller that needs lines checks for them first.
  Json lines = Json::array();
  if (!body.contains("lines") || !body["lines"].is_array()) return lines;
  for (const Json& sent : body["lines"]) {
    Json line = sent;
    // The id comes from the order and the position, for example po-new-1-l1 for the first line,
    // and replaces whatever id the client sent. An edit goes through here too, so its lines are
    // numbered again from 1.
    line["id"] = orderId + "-l" + std::to_string(lines.size() + 1);
    // Set by the server whatever the body says: what was received changes through receive() alone,
    // and that function relies on finding a number here.
    line["receivedQuantity"] = 0;
    lines.push_back(line);
  }
  return lines;
}

// A new draft order, numbered by the server.
LoopbackReply createOrder(const RecordedRequest& request) {
  // With exceptions turned off, unreadable JSON gives a discarded value, which is not an object.
  // Each step below tests is_object() first, so such a body falls through to the 400 answer.
  Json body = Json::parse(request.body, nullptr, false);
  // An order made from a request's quote takes the request's lines, at the quote's prices
  // where it gives them and at the estimated ones otherwise.
  if (body.is_object() && body.contains("requestId") && !body.contains("lines"))
    for (const Json& row : requests()) {
      if (row["id"] != body["requestId"]) continue;
      Json lines = Json::array();
      for (const Json& line : row["lines"]) {
        // The price is looked up by quote and request line, and an empty answer means the quote
        // gives none for that line. The request's estimate is used then, or 0 when it has no
        // estimate either, as with the line of pr-3.
        const std::optional<double> quoted = quotedUnitPrice(body.value("quoteId", ""), line["id"].get<std::string>());
        lines.push_back({{"requestLineId", line["id"]},
                         {"itemType", line.value("itemType", "other")},
                         {"description", line["description"]},
                         {"quantity", line["quantity"]},
                         {"unit", line.value("unit", "pcs")},
                         {"unitPrice", quoted ? *quoted : line.value("estimatedUnitPrice", 0.0)}});
        // Copied just when the request line has it, so that a line outside the stock carries no
        // stockItemId key at all instead of a null one.
        if (line.contains("stockItemId")) lines.back()["stockItemId"] = line["stockItemId"];
      }
      body["lines"] = lines;
    }
  // An order made from a directory offer takes the offer's lines at its prices.
  if (body.is_object() && body.contains("quoteId") && !body.contains("requestId") && !body.contains("lines"))
    if (const std::optional<Json> offer = directoryOffer(body.value("quoteId", ""))) {
      // This branch runs when the body names a quote but no request. The offer's lines are
      // described by their itemName and are taken as parts, with a quantity of 1, the unit pcs and
      // a price of 0 where the offer is silent.
      Json lines = Json::array();
      for (const Json& line : offer->value("lines", Json::array()))
        lines.push_back({{"itemType", "part"},
                         {"description", line.value("itemName", std::string())},
                         {"quantity", line.value("quantity", 1.0)},
                         {"unit", line.value("unit", std::string("pcs"))},
                         {"unitPrice", line.value("unitPrice", 0.0)}});
      body["lines"] = lines;
    }
  // Must stay after the two steps above, which may supply the lines the client left out. A request
  // or an offer that is not found adds none, and the creation then ends here with a 400.
  if (!body.is_object() || !body.contains("supplierId") || !body.contains("lines"))
    return LoopbackReply::json(400, R"({"error":"invalid","message":"Invalid request."})");
  // Held to the end, so that looking up the key, numbering the order and storing it are one step.
  // Two creates with the same key arriving together cannot both miss it.
  const std::lock_guard lock(receivingMutex);
  // A create sent again under its key gives the order it made the first time.
  static std::map<std::string, std::string> byKey;
  // A missing header becomes an empty string, which is neither looked up nor stored. Creates
  // without a key therefore always make a new order.
  const std::string key = request.header("Idempotency-Key").value_or("");
  // Only the key is compared, not the body. The answer is the stored order as it stands now, so if
  // it was edited or sent since, the repeated create shows that later state.
  if (const auto known = byKey.find(key); !key.empty() && known != byKey.end())
    for (const Json& order : ordersNow())
      if (order["id"] == known->second) return orderDetail(order);
  static int made = 0;
  ++made;
  const std::string id = "po-new-" + std::to_string(made);
  // Starts from the directory's name, which is the id itself for an unknown supplier. A
  // supplierName on an existing order for the same supplier then takes over, the last one winning:
  // sup-4 gives the name written on po-3. An order with just the nested supplier object, like
  // po-1, is passed over.
  std::string supplierName = demoSupplierName(body.value("supplierId", ""));
  for (const Json& known : ordersNow())
    if (known.value("supplierId", "") == body.value("supplierId", "") && known.contains("supplierName"))
      supplierName = known["supplierName"].get<std::string>();
  Json order{{"id", id},
             {"number", "BC-2025-0" + std::to_string(90 + made)},
             {"status", "draft"},
             {"supplierId", body["supplierId"]},
             {"supplierName", supplierName},
             {"createdAt", isoAgo(0)},
             {"version", 1},
             {"lines", keptLines(body, id)}};
  if (body.contains("notes")) order["notes"] = body["notes"];
  if (body.contains("expectedAt")) order["expectedAt"] = body["expectedAt"];
  if (body.contains("requestId")) {
    order["requestId"] = body["requestId"];
    bool approved = false;
    // requestsNow() takes requestsMutex while receivingMutex is held, which is the allowed order.
    // The status is read with the actions applied, so a request approved during the demo counts as
    // approved here.
    for (const Json& row : requestsNow())
      if (row["id"] == body["requestId"]) {
        order["requestNumber"] = row["number"];
        approved = row["status"] == "approved";
      }
    // Called after the request's number was put on the order, so the order handed over is complete
    // except for quoteId, and it is not yet in ordersNow(). receivingMutex is held during the
    // call, so nothing behind it may call demoOrderNumber, which locks the same mutex.
    noteQuoteOrder(body["requestId"].get<std::string>(), order);
    // An approved request with its order is ordered: its quotes offer nothing more to do.
    if (approved) markOrdered(body["requestId"].get<std::string>(), order.value("number", ""));
  }
  if (body.contains("quoteId")) order["quoteId"] = body["quoteId"];
  // Stored only once the order is made, so a create refused with a 400 does not use up its key and
  // can be sent again corrected.
  if (!key.empty()) byKey[key] = id;
  ordersNow().push_back(order);
  return orderDetail(order);
}

// An edit of a draft under its version: a stale version is refused with the order as it
// stands.
LoopbackReply updateOrder(const std::string& id, const RecordedRequest& request) {
  // Edits the stored order in place. The checks run in a fixed sequence, first that it exists,
  // then that it is a draft, then its version, and nothing is written until all have passed, so a
  // refused edit leaves the order as it was.
  const Json body = Json::parse(request.body, nullptr, false);
  if (!body.is_object()) return LoopbackReply::json(400, R"({"error":"invalid","message":"Invalid request."})");
  const std::lock_guard lock(receivingMutex);
  for (Json& order : ordersNow()) {
    if (order["id"] != id) continue;
    if (order["status"] != "draft")
      return LoopbackReply::json(409, R"({"error":"invalid_status","message":"Only a draft can be edited."})");
    const int version = order.value("version", 1);
    // The client sends the version it read. On an order at version 1, an edit expecting 1 goes
    // through and leaves version 2; a second edit still expecting 1 gets the 409 with the current
    // order in it. Leaving expectedVersion out counts as -1, which matches no order, since
    // versions start at 1 and go up.
    if (body.value("expectedVersion", -1) != version) {
      Json current = order;
      current["version"] = version;
      return LoopbackReply::json(409, Json{{"error", "version_conflict"},
                                           {"message", "This order was changed by someone else."},
                                           {"current", current}}
                                          .dump());
    }
    if (body.contains("supplierId")) order["supplierId"] = body["supplierId"];
    // A key that is absent leaves the field alone, while an explicit null removes it. That is how
    // a client clears a note or an expected date without sending the rest.
    for (const char* key : {"notes", "expectedAt"}) {
      if (!body.contains(key)) continue;
      if (body[key].is_null())
        order.erase(key);
      else
        order[key] = body[key];
    }
    // The lines are replaced as a whole and not merged, with new ids and received quantities of 0.
    // That loses nothing because a draft is the only status that gets this far and receive() does
    // not accept drafts.
    if (body.contains("lines")) order["lines"] = keptLines(body, id);
    order["version"] = version + 1;
    return orderDetail(order);
  }
  return notFound();
}

// Sends a draft, or cancels a draft or a sent order that nothing was received against.
LoopbackReply orderAction(const std::string& id, const std::string& action) {
  // Any action other than "send" is handled as a cancellation, so the route has to let through no
  // other word; addSupply passes on just "send" and "cancel".
  const std::lock_guard lock(receivingMutex);
  for (Json& order : ordersNow()) {
    if (order["id"] != id) continue;
    const std::string status = order["status"].get<std::string>();
    // Goods count as received when a receipt names the order or when a line has a received
    // quantity. Either one is enough to block the cancellation, whatever the order's status says.
    bool received = false;
    for (const Json& receipt : receiptsNow()) received = received || receipt.value("orderId", "") == id;
    for (const Json& line : order["lines"]) received = received || line.value("receivedQuantity", 0.0) > 0;
    // Sending needs a draft and ignores the received flag. Cancelling needs a draft or a sent
    // order with nothing received, so po-4 can be cancelled as it starts, while po-2, partially
    // received, gets the 409.
    const bool allowed = action == "send" ? status == "draft" : (status == "draft" || status == "sent") && !received;
    if (!allowed)
      return LoopbackReply::json(
          409, R"({"error":"invalid_status","message":"This order has moved on; the action no longer applies."})");
    order["status"] = action == "send" ? "sent" : "cancelled";
    if (action == "send") order["sentAt"] = isoAgo(0);
    return orderDetail(order);
  }
  return notFound();
}

// The order's print page, in French or Arabic.
LoopbackReply printPage(const Json& order, const std::string& lang) {
  // Any language but "ar" gives the French page. For Arabic the inserted text closes the lang
  // attribute and opens dir, and the quote that follows closes whichever was last: lang="ar"
  // dir="rtl" in one case, lang="fr" in the other.
  const bool arabic = lang == "ar";
  std::string rows;
  for (const Json& line : order["lines"])
    rows += "<tr><td>" + line.value("description", "") + "</td><td>" + line["quantity"].dump() + " " +
            line.value("unit", "") + "</td></tr>";
  const std::string html = std::string("<!doctype html><html lang=\"") + (arabic ? "ar\" dir=\"rtl" : "fr") +
                           "\"><meta charset=\"utf-8\"><title>" + order.value("number", "") + "</title><body><h1>" +
                           (arabic ? "طلبية شراء " : "Bon de commande ") + order.value("number", "") + "</h1><table>" +
                           rows + "</table></body></html>";
  return LoopbackReply::text(200, html);
}

LoopbackReply receive(const RecordedRequest& request, const std::string& api) {
  // Takes a delivery against an order in two passes: the first checks every sent line and builds
  // the receipt's lines, the second adds the quantities to the order. A refusal in the first pass
  // leaves the order untouched. This is also where a POST under an order lands when it is neither
  // send nor cancel, hence the test on the path.
  const auto parts = segmentsAfter(request.path, api + "/purchasing/orders/");
  const Json body = Json::parse(request.body, nullptr, false);
  if (parts.size() != 2 || parts[1] != "receipts" || !body.is_object() || !body.contains("lines") ||
      !body["lines"].is_array() || body["lines"].empty())
    return LoopbackReply::json(400, R"({"error":"invalid","message":"Invalid request."})");
  const std::lock_guard lock(receivingMutex);
  // Points into the stored array, so changes made through it are kept. It stays valid because the
  // lock is held and no order is added or removed before the function returns.
  Json* order = nullptr;
  for (Json& each : ordersNow())
    if (each["id"] == parts[0]) order = &each;
  if (!order) return notFound();
  if ((*order)["status"] != "sent" && (*order)["status"] != "partially_received")
    return LoopbackReply::json(409, R"({"error":"conflict","message":"This order is not expected any more."})");
  // Raised before the lines are checked, so a refused delivery skips a number. Ids are still
  // unique, which is all the rest relies on.
  static int made = 0;
  ++made;
  const std::string id = "gr-new-" + std::to_string(made);
  Json lines = Json::array();
  for (const Json& sent : body["lines"]) {
    if (!sent.is_object() || !sent.contains("quantityReceived") || !sent["quantityReceived"].is_number())
      return LoopbackReply::json(400, R"({"error":"invalid","message":"Invalid request."})");
    // Matches the sent orderLineId against the lines of this order alone; an id belonging to
    // another order is refused as unknown.
    Json* line = nullptr;
    for (Json& each : (*order)["lines"])
      if (each["id"] == sent.value("orderLineId", "")) line = &each;
    if (!line) return LoopbackReply::json(400, R"({"error":"invalid","message":"Unknown order line."})");
    lines.push_back({{"id", id + "-" + std::to_string(lines.size() + 1)},
                     {"description", (*line)["description"]},
                     {"unit", (*line)["unit"]},
                     {"quantityReceived", sent["quantityReceived"]}});
  }
  // The order is complete when every one of its lines is, including those not in this delivery.
  // For po-2, 200 more litres bring 200 to 400 of 400 and the order becomes received. For po-3,
  // the 10 filters alone leave the other two lines at 0, so it becomes partially_received. A line
  // sent twice in one body has both quantities added, and more than was ordered also counts as
  // complete.
  bool complete = true;
  for (Json& line : (*order)["lines"]) {
    for (const Json& sent : body["lines"])
      if (sent.value("orderLineId", "") == line["id"])
        line["receivedQuantity"] = line["receivedQuantity"].get<double>() + sent["quantityReceived"].get<double>();
    complete = complete && line["receivedQuantity"].get<double>() >= line["quantity"].get<double>();
  }
  (*order)["status"] = complete ? "received" : "partially_received";
  // The receipt keeps copies of the order's number and supplier name, taken from whichever of the
  // two shapes the order has. It starts at pending_check, which is the status check() asks for.
  Json receipt{{"id", id},
               {"number", "BR-2025-" + std::to_string(40 + made)},
               {"status", "pending_check"},
               {"orderId", (*order)["id"]},
               {"orderNumber", (*order)["number"]},
               {"supplierName",
                order->contains("supplierName") ? (*order)["supplierName"] : (*order)["supplier"].value("name", "")},
               {"receivedAt", isoAgo(0)},
               {"lines", lines}};
  if (body.contains("deliveryNoteRef")) receipt["deliveryNoteRef"] = body["deliveryNoteRef"];
  if (body.contains("notes")) receipt["notes"] = body["notes"];
  receiptsNow().push_back(receipt);
  return LoopbackReply::json(201, Json{{"receipt", receipt}}.dump());
}

// POST <receiptId>/check: the accepted quantity of every line, a reason for each refusal.
LoopbackReply check(const RecordedRequest& request, const std::string& api) {
  // Decides a receipt in two passes like receive(): the first tests every line and sums the
  // quantities, the second writes. A bad line at the end therefore cannot leave the earlier ones
  // half decided.
  const auto parts = segmentsAfter(request.path, api + "/purchasing/receipts/");
  const Json body = Json::parse(request.body, nullptr, false);
  if (parts.size() != 2 || parts[1] != "check" || !body.is_object() || !body.contains("lines") ||
      !body["lines"].is_array())
    return LoopbackReply::json(400, R"({"error":"invalid","message":"Invalid request."})");
  const std::lock_guard lock(receivingMutex);
  Json* receipt = nullptr;
  for (Json& each : receiptsNow())
    if (each["id"] == parts[0]) receipt = &each;
  if (!receipt) return notFound();
  // A receipt is decided once. Each successful check moves it to another status, so sending the
  // same check again gets the 409.
  if ((*receipt)["status"] != "pending_check")
    return LoopbackReply::json(409, R"({"error":"conflict","message":"This receipt was checked already."})");
  double received = 0;
  double accepted = 0;
  // The loop goes over the receipt's lines and not the body's, so a line the client forgot is
  // noticed and refused. Entries for lines the receipt does not have are ignored.
  for (Json& line : (*receipt)["lines"]) {
    const Json* decision = nullptr;
    for (const Json& sent : body["lines"])
      if (sent.is_object() && sent.value("lineId", "") == line["id"]) decision = &sent;
    if (!decision || !(*decision)["quantityAccepted"].is_number())
      return LoopbackReply::json(400, R"({"error":"invalid","message":"Every line needs its accepted quantity."})");
    const double got = line["quantityReceived"].get<double>();
    const double kept = (*decision)["quantityAccepted"].get<double>();
    // The accepted quantity lies between 0 and the quantity received, both included. 0 refuses the
    // whole line, and anything below the full quantity must come with a rejectionReason: 7 kept of
    // 10 needs one, 10 of 10 does not.
    if (kept < 0 || kept > got)
      return LoopbackReply::json(400, R"({"error":"invalid","message":"Accepted quantity out of range."})");
    if (kept < got && !decision->contains("rejectionReason"))
      return LoopbackReply::json(400, R"({"error":"invalid","message":"A refusal needs its reason."})");
    received += got;
    accepted += kept;
  }
  // The status set after this loop comes from the totals over all lines. With 7 of 10 and 4 of 4
  // accepted, 11 of 14 gives partially_accepted; 14 of 14 would give accepted and 0 rejected.
  for (Json& line : (*receipt)["lines"])
    for (const Json& sent : body["lines"])
      if (sent.value("lineId", "") == line["id"]) {
        line["quantityAccepted"] = sent["quantityAccepted"];
        if (sent.contains("rejectionReason")) line["rejectionReason"] = sent["rejectionReason"];
      }
  (*receipt)["status"] = accepted >= received ? "accepted" : accepted > 0 ? "partially_accepted" : "rejected";
  return LoopbackReply::json(200, "{}");
}

// The counts as they start, copied once into countsNow(). A line without a counted key has not
// been counted yet, which differs from one counted at 0. sc-2 is closed and has just its totals
// and no lines, so readers must test for lines before using them.
Json counts() {
  return Json::array({
      {{"id", "sc-1"},
       {"scope", "parts"},
       {"status", "open"},
       {"startedAt", isoAgo(2 * 3600)},
       {"countedCount", 2},
       {"lines", Json::array({{{"id", "scl-1"},
                               {"name", "Filtre à huile moteur"},
                               {"unit", "pcs"},
                               {"expected", 2},
                               {"counted", 2},
                               {"location", "A1-03"}},
                              {{"id", "scl-2"},
                               {"name", "Filtre à air"},
                               {"unit", "pcs"},
                               {"expected", 9},
                               {"counted", 8},
                               {"location", "A1-04"}},
                              {{"id", "scl-3"},
                               {"name", "Courroie trapézoïdale 13x1250"},
                               {"unit", "pcs"},
                               {"expected", 1},
                               {"location", "A2-01"}}})}},
      {{"id", "sc-2"},
       {"scope", "plant"},
       {"status", "closed"},
       {"startedAt", isoAgo(12 * kDay)},
       {"lineCount", 6},
       {"countedCount", 6}},
  });
}

// The counters over the requests, orders and receipts as the actions left them, so that a
// badge reads what its list shows.
Json summary() {
  // Each comparison adds 0 or 1 to its counter. Before any action the requests give 4 submitted, 2
  // approved, 4 to serve (two at stock_check, two received) and 4 open ones of the demo user's.
  int awaiting = 0;
  int myOpen = 0;
  int approved = 0;
  int toServe = 0;
  for (const Json& row : requestsNow()) {
    const std::string status = row["status"].get<std::string>();
    // Counts every submitted request, the demo user's own included, because requestList applies
    // the same test for awaitingMyApproval. The badge and the list would differ if one of them
    // changed alone.
    awaiting += status == "submitted";
    approved += status == "approved";
    toServe += status == "stock_check" || status == "received";
    const bool closed = status == "delivered" || status == "cancelled" || status == "rejected";
    myOpen += row.value("requestedById", "") == "u-admin" && !closed;
  }
  int awaitingDelivery = 0;
  int toCheck = 0;
  {
    // Locked for this block only, so that the mutex is free again when demoInvoicesDisputed() is
    // called below. The requests were read earlier under their own lock, so the counters are not
    // one single snapshot.
    const std::lock_guard lock(receivingMutex);
    for (const Json& order : ordersNow())
      awaitingDelivery += order["status"] == "sent" || order["status"] == "partially_received";
    for (const Json& receipt : receiptsNow()) toCheck += receipt.value("status", "") == "pending_check";
  }
  return {{"summary",
           {{"awaitingMyApproval", awaiting},
            {"myOpenRequests", myOpen},
            {"approvedToOrder", approved},
            {"ordersAwaitingDelivery", awaitingDelivery},
            {"receiptsToCheck", toCheck},
            {"requestsToServe", toServe},
            {"invoicesDisputed", demoInvoicesDisputed()},
            {"invoicesDueSoon", 3},
            {"lowStock", static_cast<int>(alerts().size())}}}};
}

// POST /purchasing/requests: the request as written, the demo user's own, sent for approval
// or kept as a draft; the answer names it as the detail reads it.
LoopbackReply createRequest(const RecordedRequest& request) {
  // Stores a new request at the end of createdRequests, where requestsNow() picks it up. Its
  // status is written into the row itself; later actions on it go to actedStatuses like those on
  // the canned ones.
  const Json body = bodyOf(request);
  if (!body.contains("lines") || !body["lines"].is_array() || body["lines"].empty())
    return invalid("Lines are missing.");
  const bool submit = body.value("submit", false);
  Json lines = Json::array();
  const std::lock_guard lock(requestsMutex);
  // Taken from the size of the list under the lock. Nothing is removed from createdRequests, so
  // the size only grows and an id such as pr-new-150 is not given twice.
  const int number = 150 + static_cast<int>(createdRequests.size());
  const std::string id = "pr-new-" + std::to_string(number);
  for (const Json& sent : body["lines"]) {
    if (!sent.is_object()) continue;
    Json line = sent;
    // Counts the lines kept so far and not the position in the body, so entries skipped for not
    // being objects leave no gap: the ids run -l1, -l2 and so on.
    line["id"] = id + "-l" + std::to_string(lines.size() + 1);
    lines.push_back(std::move(line));
  }
  Json created{{"id", id},
               {"number", "DA-2025-0" + std::to_string(number)},
               {"status", submit ? "submitted" : "draft"},
               {"department", body.value("department", "other")},
               {"source", "manual"},
               {"requesterName", "Demo Administrator"},
               {"requestedById", "u-admin"},
               {"createdAt", isoAgo(0)},
               {"lines", lines}};
  if (submit) created["submittedAt"] = isoAgo(0);
  // A value that is not a string, null included, is dropped without an error, so the stored
  // request either has a text under these keys or lacks them.
  for (const char* key : {"reason", "neededBy", "originalRequesterName"})
    if (body.contains(key) && body[key].is_string()) created[key] = body[key];
  createdRequests.push_back(created);
  return LoopbackReply::json(201, Json{{"request", created}}.dump());
}

// Two made-up movements worked backwards from the quantity on hand, so that the newest one ends at
// what the item list shows. it-2 has 9: the latest, 2 out, leaves 9, and the one before it must
// have left 11. An unknown item gives an empty list and not a 404.
Json movementsOf(const std::string& itemId) {
  Json rows = Json::array();
  for (const Json& item : stockItems()) {
    if (item["id"] != itemId) continue;
    const double now = item["quantityOnHand"].get<double>();
    rows.push_back({{"id", itemId + "-m1"},
                    {"kind", "out"},
                    {"quantity", -2},
                    {"quantityAfter", now},
                    {"workOrderCode", "OT-2025-118"},
                    {"createdAt", isoAgo(kDay)},
                    {"createdByName", "Karim Benali"}});
    // Gives its author as a nested createdBy with first and last name, while the row above uses
    // createdByName, so a reader of movements meets both shapes.
    rows.push_back({{"id", itemId + "-m2"},
                    {"kind", "in"},
                    {"quantity", 5},
                    {"quantityAfter", now + 2},
                    {"note", "Réception BR-2025-0029"},
                    {"createdAt", isoAgo(6 * kDay)},
                    {"createdBy", {{"firstName", "Amel"}, {"lastName", "Haddad"}}}});
  }
  return {{"movements", rows}};
}

// Builds the history in the order things happened: creation, submission and decision from the
// row's dates, then what was done during the demo. An unknown id gives a null Json, which
// requestRead turns into a 404.
Json requestDetail(const std::string& id) {
  for (const Json& request : requestsNow()) {
    if (request["id"] != id) continue;
    Json history = Json::array(
        {{{"action", "request.created"}, {"createdAt", request["createdAt"]}, {"userName", request["requesterName"]}}});
    if (request.contains("submittedAt"))
      history.push_back({{"action", "request.submitted"},
                         {"createdAt", request["submittedAt"]},
                         {"userName", request["requesterName"]}});
    if (request.contains("decidedAt")) {
      // The canned decisions: a returned request carries the approver's note.
      Json decided{{"action", request.contains("decisionNote") ? "request.returned" : "request.approved"},
                   {"createdAt", request["decidedAt"]},
                   {"userName", request.value("decidedByName", "")}};
      if (request.contains("decisionNote")) decided["note"] = request["decisionNote"];
      history.push_back(decided);
    }
    {
      // Released at the end of this block, so that addQuoteParts below runs with no lock held
      // here. requestsNow() had already given its own back before the loop began.
      const std::lock_guard lock(requestsMutex);
      const auto added = addedHistory.find(id);
      if (added != addedHistory.end())
        for (const Json& entry : added->second) history.push_back(entry);
    }
    Json orderNumbers = Json::array();
    if (request["status"] == "ordered") orderNumbers.push_back({{"number", "BC-2025-0077"}});
    Json detail{{"request", request},
                {"history", history},
                {"orders", orderNumbers},
                {"canApprove", request["status"] == "submitted"},
                {"approvalLimit", 250000}};
    // Gets the finished detail by reference and may add to it, which is why it comes last, after
    // the request, the history and the rest are in place.
    addQuoteParts(id, detail);
    return detail;
  }
  return nullptr;
}

LoopbackReply notFound() { return LoopbackReply::json(404, R"({"error":"not_found","message":"Not found"})"); }

LoopbackReply requestRead(const RecordedRequest& request, const std::string& api) {
  // The visits are answered before the request is looked up, so an id without any visits, known or
  // not, gets a 200 with an empty list.
  const auto parts = segmentsAfter(request.path, api + "/purchasing/requests/");
  if (parts.size() == 2 && parts[1] == "shop-visits")
    return LoopbackReply::json(200, Json{{"visits", visitsOf(parts[0])}}.dump());
  if (parts.size() != 1) return notFound();
  const Json detail = requestDetail(parts[0]);
  return detail.is_null() ? notFound() : LoopbackReply::json(200, detail.dump());
}

LoopbackReply requestList(const RecordedRequest& request) {
  Json rows = Json::array();
  // The status filter asks whether the query text contains the row's status, which lets one query
  // name several: "stock_check,received" lists both kinds. An empty but present value contains
  // none and gives an empty list; leaving the parameter out gives every status.
  const auto status = request.queryValue("status");
  for (const Json& row : requestsNow()) {
    // The mine and awaitingMyApproval filters look at whether the parameter is there and not at
    // its value, so mine=false filters just as mine=true does.
    if (request.queryValue("mine") && row.value("requestedById", "") != "u-admin") continue;
    if (request.queryValue("awaitingMyApproval") && row["status"] != "submitted") continue;
    if (status && status->find(row["status"].get<std::string>()) == std::string::npos) continue;
    rows.push_back(row);
  }
  return LoopbackReply::json(200, Json{{"requests", rows}}.dump());
}

LoopbackReply itemList(const RecordedRequest& request) {
  Json rows = Json::array();
  // A plain search by bytes in the name or the SKU, so case and accents have to match: "FLT" finds
  // it-1 and it-2 through their SKUs, "flt" finds nothing. An empty q is found in every text and
  // so filters nothing out.
  const auto q = request.queryValue("q");
  // Unlike the request filters this one needs the exact value "true". The test further down is the
  // one alerts() uses, so the low items listed here are the same ones.
  const bool low = request.queryValue("low") == std::optional<std::string>("true");
  for (const Json& item : stockItems()) {
    if (q && item["name"].get<std::string>().find(*q) == std::string::npos &&
        item["sku"].get<std::string>().find(*q) == std::string::npos)
      continue;
    if (low && item["quantityOnHand"].get<double>() > item["minQuantity"].get<double>()) continue;
    rows.push_back(item);
  }
  return LoopbackReply::json(200, Json{{"items", rows}}.dump());
}

// The counts as the demo's writes left them: started, counted line by line, closed.
// Read and written under countsMutex.
std::mutex countsMutex;

Json& countsNow() {
  static Json state = counts();
  return state;
}

// Points into the shared array. The caller must hold countsMutex and must not add a count while it
// uses the pointer, since push_back may move the elements.
Json* countOf(const std::string& id) {
  for (Json& count : countsNow())
    if (count["id"] == id) return &count;
  return nullptr;
}

// A new open count of the scope asked, over the lines of the first count of that scope,
// none of them counted yet.
LoopbackReply startCount(const RecordedRequest& request) {
  const Json body = Json::parse(request.body, nullptr, false);
  // Anything other than "plant", an unreadable body included, starts a parts count, so this
  // handler has no 400 answer.
  const std::string scope = body.is_object() && body.value("scope", "") == "plant" ? "plant" : "parts";
  const std::lock_guard lock(countsMutex);
  Json lines = Json::array();
  // Takes the lines of the first count of that scope that has any. For parts that is sc-1 with its
  // three lines. sc-2 has none, so a plant count starts with an empty array.
  for (const Json& count : countsNow())
    if (count.value("scope", "parts") == scope && count.contains("lines")) {
      lines = count["lines"];
      break;
    }
  // The lines are a copy, so erasing here leaves the earlier count's figures alone. The key is
  // removed and not set to 0, because its absence is what marks a line as still to be counted.
  for (Json& line : lines) line.erase("counted");
  static int started = 0;
  Json count{{"id", "sc-new-" + std::to_string(++started)},
             {"scope", scope},
             {"status", "open"},
             {"startedAt", isoAgo(0)},
             {"lines", lines}};
  countsNow().push_back(count);
  return LoopbackReply::json(201, Json{{"count", count}}.dump());
}

// PATCH <id>/lines/<lineId> with {"counted": n}, and POST <id>/close, on an open count.
LoopbackReply countWrite(const RecordedRequest& request, const std::string& api) {
  const auto parts = segmentsAfter(request.path, api + "/stock/counts/");
  const std::lock_guard lock(countsMutex);
  // An empty path must be caught before parts[0] is read. The checks that follow apply to both
  // kinds of write: an unknown count gives 404, and a closed one refuses a new figure as well as a
  // second close.
  Json* count = parts.empty() ? nullptr : countOf(parts[0]);
  if (!count) return notFound();
  if ((*count)["status"] != "open")
    return LoopbackReply::json(409, R"({"error":"conflict","message":"This count is closed."})");
  // Closing does not ask that every line be counted, so sc-1 can be closed with scl-3 still open.
  // The stock quantities are left as they are.
  if (request.method == "POST" && parts.size() == 2 && parts[1] == "close") {
    (*count)["status"] = "closed";
    return LoopbackReply::json(200, "{}");
  }
  const Json body = Json::parse(request.body, nullptr, false);
  if (request.method != "PATCH" || parts.size() != 3 || parts[1] != "lines" || !body.is_object() ||
      !body.contains("counted") || !body["counted"].is_number())
    return LoopbackReply::json(400, R"({"error":"invalid","message":"Invalid request."})");
  for (Json& line : (*count)["lines"])
    if (line["id"] == parts[2]) {
      line["counted"] = body["counted"];
      // The number is counted afresh from the lines and not raised by one, so correcting a line
      // does not count it twice. In sc-1, counting scl-3 brings 2 to 3, and changing scl-1
      // afterwards leaves it at 3.
      int counted = 0;
      for (const Json& each : (*count)["lines"]) counted += each.contains("counted") ? 1 : 0;
      // Kept up to date just where the count already has the field. Those made by startCount do
      // not carry it, and their progress can be read from the lines.
      if (count->contains("countedCount")) (*count)["countedCount"] = counted;
      return LoopbackReply::json(200, "{}");
    }
  return notFound();
}

// Built through Json and not pasted into a string, so quotes in a message are escaped properly.
LoopbackReply invalid(const char* message) {
  return LoopbackReply::json(400, Json{{"error", "invalid"}, {"message", message}}.dump());
}

LoopbackReply conflict() {
  return LoopbackReply::json(409, R"({"error":"conflict","message":"This request has changed meanwhile."})");
}

// Callers pass value(key, Json()), which gives null for a missing key, so one call covers missing,
// wrong type and not finite.
bool isNumber(const Json& value) { return value.is_number() && std::isfinite(value.get<double>()); }

// The checks of a purchase's body: the shop's name and, for every line, its quantity and
// a unit price.
const char* boughtRefusal(const Json& body) {
  // Gives the message for the first problem found, or a null pointer when the body is fit, so the
  // caller can test the result directly. Each || chain depends on its order: the key is looked for
  // before it is read, and its type is tested before its value.
  if (!body.is_object() || !body.contains("supplierName") || !body["supplierName"].is_string() ||
      body["supplierName"].get<std::string>().size() < 2)
    return "The shop's name is missing.";
  if (!body.contains("lines") || !body["lines"].is_array() || body["lines"].empty()) return "Lines are missing.";
  // The quantity must be above 0, but a price of 0 passes, so something given free can be
  // recorded.
  for (const Json& line : body["lines"])
    if (!line.is_object() || !isNumber(line.value("quantity", Json())) || !isNumber(line.value("unitPrice", Json())) ||
        line["quantity"].get<double>() <= 0 || line["unitPrice"].get<double>() < 0)
      return "Every line needs its quantity and its price.";
  return nullptr;
}

// An action on a request: the author's own request cannot be decided on by the author (the
// demo user); every other action needs the status it applies to and gives the next one.
LoopbackReply requestAction(const RecordedRequest& request, const std::string& api) {
  // One action: the statuses it may start from, the status it gives and the history entry it
  // writes.
  struct Outcome {
    std::vector<std::string> from;
    std::string to;
    std::string history;
  };
  // The whole life of a request is in this table. A typical path is draft, submit, approve,
  // bought, handover, ending at delivered; from stock_check, in-stock goes straight to received
  // while ask-to-buy sends it for approval. No action starts from ordered, rejected, cancelled or
  // delivered, so a request that gets there stays. ordered is not given by an action at all:
  // markOrdered sets it when an order is made.
  static const std::map<std::string, Outcome> outcomes{
      {"approve", {{"submitted"}, "approved", "request.approved"}},
      {"return", {{"submitted"}, "returned", "request.returned"}},
      {"reject", {{"submitted"}, "rejected", "request.rejected"}},
      {"submit", {{"draft", "returned"}, "submitted", "request.submitted"}},
      {"cancel", {{"draft", "stock_check", "submitted", "returned", "approved"}, "cancelled", "request.cancelled"}},
      {"bought", {{"approved"}, "received", "request.received"}},
      {"cannot-buy", {{"approved"}, "cancelled", "request.cannot_buy"}},
      {"in-stock", {{"stock_check"}, "received", "request.in_stock"}},
      {"ask-to-buy", {{"stock_check"}, "submitted", "request.ask_to_buy"}},
      {"handover", {{"received"}, "delivered", "request.delivered"}},
  };
  const auto parts = segmentsAfter(request.path, api + "/purchasing/requests/");
  if (parts.size() == 2 && parts[1] == "shop-visits") {
    const Json body = bodyOf(request);
    if (!body.is_object() || !body.contains("shopName") || !body["shopName"].is_string() ||
        body["shopName"].get<std::string>().size() < 2 || !isNumber(body.value("offeredPrice", Json())))
      return invalid("A shop needs its name and the price offered.");
    // The id is left empty until the lock is held, because nextVisit is shared with other requests
    // being answered at the same time.
    Json visit{{"id", ""}, {"shopName", body["shopName"]}, {"offeredPrice", body["offeredPrice"]}};
    // A position is stored whole or not at all: a latitude without its longitude is dropped, and
    // the visit is still accepted.
    if (isNumber(body.value("latitude", Json())) && isNumber(body.value("longitude", Json()))) {
      visit["latitude"] = body["latitude"];
      visit["longitude"] = body["longitude"];
    }
    // Must run before the push below. Indexing shopVisits would create the key, visitsOf would
    // then take the request as already filled, and the two canned shops of pr-2 would never
    // appear. It also has to return before the lock is taken, as it takes the same one.
    visitsOf(parts[0]);  // the canned visits first
    const std::lock_guard lock(requestsMutex);
    visit["id"] = "sv-new-" + std::to_string(nextVisit++);
    shopVisits[parts[0]].push_back(visit);
    return LoopbackReply::json(201, Json{{"visit", visit}}.dump());
  }
  // A path of another shape, or an action the table does not know, is answered with an empty 200
  // and changes nothing.
  if (parts.size() != 2) return LoopbackReply::json(200, "{}");
  const auto outcome = outcomes.find(parts[1]);
  if (outcome == outcomes.end()) return LoopbackReply::json(200, "{}");
  Json row;
  for (const Json& candidate : requestsNow())
    if (candidate["id"] == parts[0]) row = candidate;
  if (row.is_null()) return notFound();
  // Tested before the status, so the demo user gets the 403 on any of the three decisions about an
  // own request, whatever state it is in. pr-6 is such a case: it is submitted, yet approving it
  // is refused.
  const bool decision = parts[1] == "approve" || parts[1] == "return" || parts[1] == "reject";
  if (decision && row.value("requestedById", "") == "u-admin")
    return LoopbackReply::json(403, R"({"error":"self_approval","message":"You cannot decide on your own request."})");
  const auto& from = outcome->second.from;
  // The status is checked before the body, so a request that has moved on gets the 409 even when
  // the body is faulty too.
  if (std::find(from.begin(), from.end(), row["status"].get<std::string>()) == from.end()) return conflict();
  const Json body = bodyOf(request);
  if (parts[1] == "bought")
    if (const char* refusal = boughtRefusal(body)) return invalid(refusal);
  if (parts[1] == "cannot-buy" && (!body.is_object() || body.value("note", "").size() < 3))
    return invalid("Say why it could not be bought.");
  if (parts[1] == "in-stock" && (!body.is_object() || !body.contains("lines") || !body["lines"].is_array()))
    return invalid("Lines are missing.");
  std::string note = body.is_object() ? body.value("note", "") : "";
  // For a purchase the history shows the shop's name in place of any note sent. boughtRefusal has
  // already made sure that it is a string of at least two bytes.
  if (parts[1] == "bought") note = body["supplierName"].get<std::string>();
  // Taken only now because requestsNow() above locks the same mutex. The status and its history
  // entry are written under one lock, so no reader sees one without the other.
  const std::lock_guard lock(requestsMutex);
  actedStatuses[parts[0]] = outcome->second.to;
  Json entry{{"action", outcome->second.history}, {"createdAt", isoAgo(0)}, {"userName", "Demo Administrator"}};
  if (!note.empty()) entry["note"] = note;
  addedHistory[parts[0]].push_back(entry);
  return LoopbackReply::json(200, "{}");
}

// DELETE <id>/shop-visits/<visitId>.
LoopbackReply requestDelete(const RecordedRequest& request, const std::string& api) {
  const auto parts = segmentsAfter(request.path, api + "/purchasing/requests/");
  if (parts.size() != 3 || parts[1] != "shop-visits") return notFound();
  // Puts in the canned visits first, so that one of them can be deleted even when nobody has read
  // the list yet.
  visitsOf(parts[0]);
  const std::lock_guard lock(requestsMutex);
  Json& visits = shopVisits[parts[0]];
  for (auto it = visits.begin(); it != visits.end(); ++it)
    if ((*it)["id"] == parts[2]) {
      // Erasing makes the iterator invalid, so the function returns at once and does not go on
      // with the loop.
      visits.erase(it);
      return LoopbackReply::json(200, "{}");
    }
  return notFound();
}

}  // namespace

// Gives code outside this file the same rows the handlers use, as a fresh copy.
nlohmann::json demoStockItems() { return stockItems(); }

// An unknown order gives an empty string. The function takes receivingMutex, so it cannot be
// called from anything that runs while an order is being created, edited or received.
std::string demoOrderNumber(const std::string& orderId) {
  const std::lock_guard lock(receivingMutex);
  const Json* order = findById(ordersNow(), orderId);
  return order ? order->value("number", std::string()) : std::string();
}

// The lambdas that need api take it by copy, since they stay in the server after this function has
// returned and a reference to the parameter could be left dangling. A path ending in * also brings
// in what lies deeper, such as an id with an action behind it, so those handlers split the rest of
// the path and test the number of parts.
void addSupply(testsupport::LoopbackServer& server, const std::string& api) {
  server.on("GET", api + "/purchasing/summary",
            [](const RecordedRequest&) { return LoopbackReply::json(200, summary().dump()); });
  server.on("GET", api + "/purchasing/requests", requestList);
  server.on("GET", api + "/purchasing/requests/*",
            [api](const RecordedRequest& request) { return requestRead(request, api); });
  server.on("POST", api + "/purchasing/requests", createRequest);
  server.on("POST", api + "/purchasing/requests/*",
            [api](const RecordedRequest& request) { return requestAction(request, api); });
  server.on("DELETE", api + "/purchasing/requests/*",
            [api](const RecordedRequest& request) { return requestDelete(request, api); });
  // The statuses tested here are the two that receive() accepts, so each order listed can take a
  // delivery. The orders go out as stored, with their lines inside.
  server.on("GET", api + "/purchasing/expected", [](const RecordedRequest&) {
    const std::lock_guard lock(receivingMutex);
    Json expected = Json::array();
    for (const Json& order : ordersNow())
      if (order["status"] == "sent" || order["status"] == "partially_received") expected.push_back(order);
    return LoopbackReply::json(200, Json{{"orders", expected}}.dump());
  });
  server.on("GET", api + "/purchasing/orders/*", [api](const RecordedRequest& request) {
    const auto parts = segmentsAfter(request.path, api + "/purchasing/orders/");
    // Held while the answer is built, because orderDetail reads the receipts too and expects the
    // mutex to be taken by its caller.
    const std::lock_guard lock(receivingMutex);
    for (const Json& order : ordersNow()) {
      if (parts.empty() || order["id"] != parts[0]) continue;
      if (parts.size() == 2 && parts[1] == "print") return printPage(order, request.queryValue("lang").value_or("fr"));
      if (parts.size() == 1) return orderDetail(order);
    }
    return notFound();
  });
  // the office's list of the same orders as receiving sees them, newest first
  server.on("GET", api + "/purchasing/orders", [](const RecordedRequest&) {
    const std::lock_guard lock(receivingMutex);
    Json rows = Json::array();
    // New orders are added at the end, so walking backwards puts the newest first.
    for (auto order = ordersNow().rbegin(); order != ordersNow().rend(); ++order) {
      // Goes through orderDetail and reads its answer back, so that the list's rows have the same
      // total and default version as the single order. The lines and receipts it also gives are
      // left out.
      const Json detail = Json::parse(orderDetail(*order).body);
      rows.push_back(detail["order"]);
    }
    return LoopbackReply::json(200, Json{{"orders", rows}}.dump());
  });
  server.on("POST", api + "/purchasing/orders", [](const RecordedRequest& request) { return createOrder(request); });
  server.on("PATCH", api + "/purchasing/orders/*", [api](const RecordedRequest& request) {
    const auto parts = segmentsAfter(request.path, api + "/purchasing/orders/");
    return parts.size() == 1 ? updateOrder(parts[0], request) : notFound();
  });
  // send and cancel are picked out here; anything else goes to receive(), which takes just
  // "receipts" and answers 400 to the rest.
  server.on("POST", api + "/purchasing/orders/*", [api](const RecordedRequest& request) {
    const auto parts = segmentsAfter(request.path, api + "/purchasing/orders/");
    if (parts.size() == 2 && (parts[1] == "send" || parts[1] == "cancel")) return orderAction(parts[0], parts[1]);
    return receive(request, api);
  });
  server.on("GET", api + "/purchasing/receipts", [](const RecordedRequest& request) {
    // A missing or empty status lists every receipt, and otherwise it must match exactly. It takes
    // a single status, unlike the list of requests.
    const std::string status = request.queryValue("status").value_or("");
    const std::lock_guard lock(receivingMutex);
    Json rows = Json::array();
    for (const Json& receipt : receiptsNow())
      if (status.empty() || receipt["status"] == status) rows.push_back(receipt);
    return LoopbackReply::json(200, Json{{"receipts", rows}}.dump());
  });
  server.on("GET", api + "/purchasing/receipts/*", [api](const RecordedRequest& request) {
    const auto parts = segmentsAfter(request.path, api + "/purchasing/receipts/");
    const std::lock_guard lock(receivingMutex);
    for (const Json& receipt : receiptsNow())
      if (parts.size() == 1 && receipt["id"] == parts[0])
        return LoopbackReply::json(200, Json{{"receipt", receipt}}.dump());
    return notFound();
  });
  server.on("POST", api + "/purchasing/receipts/*",
            [api](const RecordedRequest& request) { return check(request, api); });
  server.on("GET", api + "/stock/items", itemList);
  server.on("GET", api + "/stock/items/*", [api](const RecordedRequest& request) {
    const auto parts = segmentsAfter(request.path, api + "/stock/items/");
    // Tested before the movements, since the line after it turns away every path that does not end
    // in "movements".
    if (parts.size() == 2 && parts[1] == "suppliers") return itemSuppliersReply(request, api);
    if (parts.size() != 2 || parts[1] != "movements") return notFound();
    return LoopbackReply::json(200, movementsOf(parts[0]).dump());
  });
  // A fixed answer, worked out once when the paths are registered. That holds because the stock
  // table never changes; if quantities began to move, this would have to become a handler like the
  // others.
  server.on("GET", api + "/stock/alerts", LoopbackReply::json(200, Json{{"items", alerts()}}.dump()));
  server.on("GET", api + "/stock/counts", [](const RecordedRequest&) {
    const std::lock_guard lock(countsMutex);
    return LoopbackReply::json(200, Json{{"counts", countsNow()}}.dump());
  });
  server.on("POST", api + "/stock/counts", [](const RecordedRequest& request) { return startCount(request); });
  server.on("GET", api + "/stock/counts/*", [api](const RecordedRequest& request) {
    const auto parts = segmentsAfter(request.path, api + "/stock/counts/");
    const std::lock_guard lock(countsMutex);
    for (const Json& count : countsNow())
      if (parts.size() == 1 && count["id"] == parts[0]) return LoopbackReply::json(200, Json{{"count", count}}.dump());
    return notFound();
  });
  // PATCH and POST share one handler, which tells a counted line from a close by the method and
  // the path together.
  server.on("PATCH", api + "/stock/counts/*",
            [api](const RecordedRequest& request) { return countWrite(request, api); });
  server.on("POST", api + "/stock/counts/*",
            [api](const RecordedRequest& request) { return countWrite(request, api); });
}

}  // namespace demo
