/*
 * Serves the purchasing office from tables written in the code: orders and suppliers to list, and
 * creates that are answered without being stored. Three of the four routes get a reply built once
 * in addOffice, while creating a supplier runs createSupplier for each request because its answer
 * depends on the body. That function checks the new tax id against the same supplier table that
 * the list shows. As nothing is kept, a created order or supplier does not appear in a later list.
 */
#include "demo_office.h"

#include <nlohmann/json.hpp>

#include "demo_common.h"

namespace demo {

namespace {

using testsupport::LoopbackReply;
using testsupport::RecordedRequest;
using Json = nlohmann::json;

// A day in seconds, as isoAgo takes it for the order dates; the order still expected passes a
// negative multiple.
constexpr long kDay = 24 * 3600;

// Built anew on each call, so a caller may change its copy. Optional fields are left out rather
// than set to null: sup-3 has no taxId and so can't cause a duplicate, while the inactive sup-4
// has one and can.
Json suppliers() {
  return Json::array({
      {{"id", "sup-1"},
       {"name", "Pneus Atlas SARL"},
       {"code", "F-001"},
       {"taxId", "000116001234567"},
       {"phone", "+213 21 45 67 89"},
       {"email", "contact@pneus-atlas.dz"},
       {"contactName", "Karim Benali"},
       {"categories", Json::array({"tyres"})},
       {"paymentTermsDays", 30},
       {"rating", 4.2},
       {"isActive", true},
       {"version", 3}},
      {{"id", "sup-2"},
       {"name", "Chimie du Béton"},
       {"code", "F-002"},
       {"taxId", "000216009876543"},
       {"phone", "+213 23 11 22 33"},
       {"contactName", "Nadia Haddad"},
       {"categories", Json::array({"admixtures", "chemicals"})},
       {"paymentTermsDays", 60},
       {"rating", 4.6},
       {"isActive", true},
       {"version", 1}},
      {{"id", "sup-3"},
       {"name", "Quincaillerie du Port"},
       {"code", "F-003"},
       {"phone", "+213 21 70 80 90"},
       {"categories", Json::array({"hardware"})},
       {"isActive", true},
       {"version", 1}},
      {{"id", "sup-4"},
       {"name", "Lubrifiants Sahel"},
       {"code", "F-004"},
       {"taxId", "000316005554443"},
       {"categories", Json::array({"lubricants"})},
       {"isActive", false},
       {"notes", "Bloqué après deux livraisons non conformes."},
       {"version", 2}},
  });
}

// Supplier ids and names are repeated here by hand and must stay in step with suppliers(). Fields
// follow the status: the draft has no sentAt or expectedAt, and po-2 alone names the purchase
// request it came from.
Json officeOrders() {
  return Json::array({
      {{"id", "po-1"},
       {"number", "BC-2025-0077"},
       {"status", "sent"},
       {"supplierId", "sup-1"},
       {"supplierName", "Pneus Atlas SARL"},
       {"expectedAt", isoAgo(-2 * kDay)},
       {"sentAt", isoAgo(3 * kDay)},
       {"createdAt", isoAgo(4 * kDay)},
       {"totalAmount", 119000},
       {"version", 2}},
      {{"id", "po-2"},
       {"number", "BC-2025-0074"},
       {"status", "partially_received"},
       {"supplierId", "sup-2"},
       {"supplierName", "Chimie du Béton"},
       {"requestId", "pr-2"},
       {"requestNumber", "DA-2025-0139"},
       {"expectedAt", isoAgo(kDay)},
       {"sentAt", isoAgo(6 * kDay)},
       {"createdAt", isoAgo(7 * kDay)},
       {"totalAmount", 118000},
       {"version", 4}},
      {{"id", "po-3"},
       {"number", "BC-2025-0079"},
       {"status", "draft"},
       {"supplierId", "sup-3"},
       {"supplierName", "Quincaillerie du Port"},
       {"createdAt", isoAgo(kDay / 2)},
       {"totalAmount", 14600},
       {"notes", "À envoyer après validation du prix."},
       {"version", 1}},
  });
}

// A new supplier: refused as a possible duplicate when its tax id is known and it is not
// confirmed, else created.
LoopbackReply createSupplier(const RecordedRequest& request) {
  const Json body = bodyOf(request);
  const std::string taxId = body.value("taxId", std::string());
  const bool confirmed = body.value("confirmDuplicate", false);
  // The match is on the exact text, so a space inside the number makes it a different one. Sending
  // 000116001234567 gives 409 with sup-1 in "matches"; the same body with confirmDuplicate true,
  // or with no tax id, goes on to the create.
  for (const Json& supplier : suppliers())
    if (!confirmed && !taxId.empty() && supplier.value("taxId", std::string()) == taxId)
      return LoopbackReply::json(
          409, Json{{"error", "possible_duplicate"},
                    {"message", "A supplier with this tax id already exists."},
                    {"matches", Json::array({{{"id", supplier["id"]}, {"field", "taxId"}, {"label", supplier["name"]}}})}}
                   .dump());
  // The answer echoes the sent fields. The three set afterwards replace whatever the client sent
  // under those names, and the id is the same for each create.
  Json created = body;
  created["id"] = "sup-new";
  created["isActive"] = true;
  created["version"] = 1;
  return LoopbackReply::json(201, Json{{"supplier", created}}.dump());
}

}  // namespace

void addOffice(testsupport::LoopbackServer& server, const std::string& api) {
  // This reply is made at registration, so the order dates count back from the start of the
  // backend and do not move with later requests.
  server.on("GET", api + "/purchasing/orders", LoopbackReply::json(200, Json{{"orders", officeOrders()}}.dump()));
  // The body of the request is not read: each create gets this same draft, numbered after the last
  // order of the list.
  server.on("POST", api + "/purchasing/orders",
            LoopbackReply::json(201, R"({"order":{"id":"po-new","number":"BC-2025-0080","status":"draft"}})"));
  server.on("GET", api + "/suppliers", LoopbackReply::json(200, Json{{"suppliers", suppliers()}}.dump()));
  server.on("POST", api + "/suppliers", createSupplier);
}

}  // namespace demo
