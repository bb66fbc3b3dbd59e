#include "demo_supply.h"

#include <nlohmann/json.hpp>

#include <vector>

#include "demo_common.h"

namespace demo {

namespace {

using testsupport::LoopbackReply;
using testsupport::RecordedRequest;
using Json = nlohmann::json;

constexpr long kDay = 24 * 3600;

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
    if (item["quantityOnHand"].get<double>() > item["minQuantity"].get<double>()) continue;
    Json alert = {{"id", item["id"]},
                  {"name", item["name"]},
                  {"unit", item["unit"]},
                  {"quantity", item["quantityOnHand"]},
                  {"threshold", item["minQuantity"]}};
    if (item["id"] == "it-1") alert["openRequestId"] = "pr-3";
    if (item["id"] == "it-9") alert["openRequestId"] = "pr-5";
    rows.push_back(alert);
  }
  return rows;
}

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
  });
}

Json orders() {
  return Json::array({
      {{"id", "po-1"},
       {"number", "BC-2025-0077"},
       {"status", "sent"},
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
       {"supplierName", "Chimie du Béton"},
       {"expectedAt", isoAgo(kDay)},
       {"lines", Json::array({{{"id", "pol-2"},
                               {"itemType", "material"},
                               {"description", "Adjuvant superplastifiant"},
                               {"quantity", 400},
                               {"unit", "L"},
                               {"receivedQuantity", 200},
                               {"unitPrice", 295}}})}},
  });
}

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
                                               {"quantityReceived", 200}}})}}});
}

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

Json summary() {
  return {{"summary",
           {{"awaitingMyApproval", 1},
            {"myOpenRequests", 2},
            {"approvedToOrder", 1},
            {"ordersAwaitingDelivery", 2},
            {"receiptsToCheck", 1},
            {"requestsToServe", 1},
            {"invoicesDisputed", 1},
            {"invoicesDueSoon", 3},
            {"lowStock", static_cast<int>(alerts().size())}}}};
}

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

Json requestDetail(const std::string& id) {
  for (const Json& request : requests()) {
    if (request["id"] != id) continue;
    Json history = Json::array(
        {{{"action", "request.created"}, {"createdAt", request["createdAt"]}, {"userName", request["requesterName"]}}});
    if (request.contains("submittedAt"))
      history.push_back({{"action", "request.submitted"},
                         {"createdAt", request["submittedAt"]},
                         {"userName", request["requesterName"]}});
    Json orderNumbers = Json::array();
    if (request["status"] == "ordered") orderNumbers.push_back({{"number", "BC-2025-0077"}});
    return {{"request", request},
            {"history", history},
            {"orders", orderNumbers},
            {"canApprove", request["status"] == "submitted"},
            {"approvalLimit", 250000}};
  }
  return nullptr;
}

LoopbackReply notFound() { return LoopbackReply::json(404, R"({"error":"not_found","message":"Not found"})"); }

LoopbackReply requestRead(const RecordedRequest& request, const std::string& api) {
  const auto parts = segmentsAfter(request.path, api + "/purchasing/requests/");
  if (parts.size() == 2 && parts[1] == "shop-visits") {
    Json visits = Json::array();
    if (parts[0] == "pr-2")
      visits = Json::array({{{"id", "sv-1"},
                             {"shopName", "Droguerie El Amel"},
                             {"offeredPrice", 318},
                             {"latitude", 36.7525},
                             {"longitude", 3.04197}},
                            {{"id", "sv-2"}, {"shopName", "Quincaillerie du Port"}, {"offeredPrice", 305}}});
    return LoopbackReply::json(200, Json{{"visits", visits}}.dump());
  }
  if (parts.size() != 1) return notFound();
  const Json detail = requestDetail(parts[0]);
  return detail.is_null() ? notFound() : LoopbackReply::json(200, detail.dump());
}

LoopbackReply requestList(const RecordedRequest& request) {
  Json rows = Json::array();
  const auto status = request.queryValue("status");
  for (const Json& row : requests()) {
    if (request.queryValue("mine") && row.value("requestedById", "") != "u-admin") continue;
    if (request.queryValue("awaitingMyApproval") && row["status"] != "submitted") continue;
    if (status && status->find(row["status"].get<std::string>()) == std::string::npos) continue;
    rows.push_back(row);
  }
  return LoopbackReply::json(200, Json{{"requests", rows}}.dump());
}

LoopbackReply itemList(const RecordedRequest& request) {
  Json rows = Json::array();
  const auto q = request.queryValue("q");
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

}  // namespace

void addSupply(testsupport::LoopbackServer& server, const std::string& api) {
  server.on("GET", api + "/purchasing/summary", LoopbackReply::json(200, summary().dump()));
  server.on("GET", api + "/purchasing/requests", requestList);
  server.on("GET", api + "/purchasing/requests/*",
            [api](const RecordedRequest& request) { return requestRead(request, api); });
  server.on("POST", api + "/purchasing/requests", LoopbackReply::json(201, R"({"request":{"id":"pr-new"}})"));
  server.on("POST", api + "/purchasing/requests/*", LoopbackReply::json(200, "{}"));
  server.on("DELETE", api + "/purchasing/requests/*", LoopbackReply::json(200, "{}"));
  server.on("GET", api + "/purchasing/expected", LoopbackReply::json(200, Json{{"orders", orders()}}.dump()));
  server.on("GET", api + "/purchasing/orders/*", [api](const RecordedRequest& request) {
    const auto parts = segmentsAfter(request.path, api + "/purchasing/orders/");
    for (const Json& order : orders())
      if (parts.size() == 1 && order["id"] == parts[0]) return LoopbackReply::json(200, Json{{"order", order}}.dump());
    return notFound();
  });
  server.on("POST", api + "/purchasing/orders/*",
            LoopbackReply::json(201, R"({"receipt":{"id":"gr-new","status":"pending_check"}})"));
  server.on("GET", api + "/purchasing/receipts", LoopbackReply::json(200, Json{{"receipts", receipts()}}.dump()));
  server.on("GET", api + "/purchasing/receipts/*", [api](const RecordedRequest& request) {
    const auto parts = segmentsAfter(request.path, api + "/purchasing/receipts/");
    for (const Json& receipt : receipts())
      if (parts.size() == 1 && receipt["id"] == parts[0])
        return LoopbackReply::json(200, Json{{"receipt", receipt}}.dump());
    return notFound();
  });
  server.on("POST", api + "/purchasing/receipts/*", LoopbackReply::json(200, "{}"));
  server.on("GET", api + "/stock/items", itemList);
  server.on("GET", api + "/stock/items/*", [api](const RecordedRequest& request) {
    const auto parts = segmentsAfter(request.path, api + "/stock/items/");
    if (parts.size() != 2 || parts[1] != "movements") return notFound();
    return LoopbackReply::json(200, movementsOf(parts[0]).dump());
  });
  server.on("GET", api + "/stock/alerts", LoopbackReply::json(200, Json{{"items", alerts()}}.dump()));
  server.on("GET", api + "/stock/counts", LoopbackReply::json(200, Json{{"counts", counts()}}.dump()));
  server.on("POST", api + "/stock/counts",
            LoopbackReply::json(201, R"({"count":{"id":"sc-new","scope":"parts","status":"open"}})"));
  server.on("GET", api + "/stock/counts/*", [api](const RecordedRequest& request) {
    const auto parts = segmentsAfter(request.path, api + "/stock/counts/");
    for (const Json& count : counts())
      if (parts.size() == 1 && count["id"] == parts[0]) return LoopbackReply::json(200, Json{{"count", count}}.dump());
    return notFound();
  });
  server.on("PATCH", api + "/stock/counts/*", LoopbackReply::json(200, "{}"));
  server.on("POST", api + "/stock/counts/*", LoopbackReply::json(200, "{}"));
}

}  // namespace demo
