// The customers: the search, a new customer with its duplicate check, and a customer's
// month of deliveries.
#include "demo_plant.h"

#include <string>

namespace demo {

namespace {

// Seeds c1 to c5 with 3, 7, 11, 15 and 19 requests. c2 and c4 have no phone and c5 has no tax
// number, so clients meet both gaps.
void seedCustomers(Plant& plant) {
  const char* names[] = {"ACME Bâtiment", "Cosider", "Batimetal", "ETRHB Haddad", "Sarl Benali"};
  for (int c = 0; c < 5; ++c) {
    Json customer{{"id", "c" + std::to_string(c + 1)}, {"name", names[c]}, {"_count", {{"requests", 3 + c * 4}}}};
    if (c % 2 == 0) customer["phone"] = "+213 555 01 23 4" + std::to_string(c);
    if (c != 4) customer["taxId"] = "0016" + std::to_string(160000 + c * 713);
    plant.customers.push_back(customer);
  }
  // Must stay above the seeded numbers, or a created customer would share an id with a seeded one.
  plant.nextCustomer = 6;
}

LoopbackReply customers(const Plant& plant, const RecordedRequest& request) {
  // Name and search are both lowered before the comparison, and the match may fall anywhere in the
  // name. An empty or absent search keeps the whole list.
  const std::string search = lowered(request.queryValue("search").value_or(""));
  Json list = Json::array();
  for (const Json& c : plant.customers)
    if (search.empty() || lowered(textOf(c, "name")).find(search) != std::string::npos) list.push_back(c);
  return LoopbackReply::json(200, Json{{"customers", list}}.dump());
}

// A name whose first word another customer's name starts with is a possible duplicate.
LoopbackReply createCustomer(Plant& plant, const Json& body) {
  const std::string name = textOf(body, "name");
  if (name.empty()) return refusal(400, "name_required");
  if (!body.value("confirmDuplicate", false)) {
    // Without a space, find gives npos and substr takes the whole name. "Cosider TP" yields
    // "cosider", which starts c2's name, so the answer is 409 until the client sends
    // confirmDuplicate.
    const std::string word = lowered(name.substr(0, name.find(' ')));
    Json matches = Json::array();
    for (const Json& c : plant.customers)
      if (lowered(textOf(c, "name")).rfind(word, 0) == 0) matches.push_back({{"id", c["id"]}, {"label", c["name"]}});
    if (!matches.empty()) return refusal(409, "possible_duplicate", {{"matches", matches}});
  }
  // The number is drawn after both refusals, so a refused create uses up no id.
  Json customer{{"id", "c" + std::to_string(plant.nextCustomer++)}, {"name", name}, {"_count", {{"requests", 0}}}};
  if (body.contains("phone")) customer["phone"] = body["phone"];
  if (body.contains("taxId")) customer["taxId"] = body["taxId"];
  plant.customers.push_back(customer);
  return LoopbackReply::json(201, Json{{"customer", customer}}.dump());
}

// A customer's month: four orders of three trips each, one trip cancelled and one
// planned without a delivery note yet; other months are empty but the one before.
LoopbackReply customerHistory(const RecordedRequest& request) {
  const std::string from = request.queryValue("from").value_or("");
  const std::string month = from.substr(0, 7);
  const std::string thisMonth = localToday().substr(0, 7);
  Json requests = Json::array();
  Json trips = Json::array();
  // The YYYY-MM form lets text comparison order the months. The current month has four orders, an
  // earlier one back to 2024-01 has two, and a future month or a missing "from" has none.
  const int orders = month == thisMonth ? 4 : month < thisMonth && month >= "2024-01" ? 2 : 0;
  for (int o = 0; o < orders; ++o) {
    const std::string id = month + "-r" + std::to_string(o);
    requests.push_back({{"id", id},
                        {"deliveryDate", month + "-" + (o < 5 ? "0" : "") + std::to_string(2 + o * 2) + "T00:00:00Z"},
                        {"mix", {{"code", o % 2 ? "B30" : "B25"}}},
                        {"constructionSite", {{"name", o % 2 ? "Tour Bab Ezzouar" : "Lycée Draria"}}}});
    // Four orders give ten delivered trips, one cancelled and one planned; two orders give five
    // delivered and one cancelled.
    for (int t = 0; t < 3; ++t) {
      Json trip{{"id", id + "-t" + std::to_string(t)},
                {"requestId", id},
                {"status", o == 0 && t == 2   ? "cancelled"
                           : o == 3 && t == 2 ? "planned"
                                              : "delivered"},
                {"plannedVolumeM3", 8},
                {"vehicle", {{"name", "Toupie " + std::to_string(t + 1)}}}};
      if (trip["status"] == "delivered") {
        trip["deliveredVolumeM3"] = t == 1 ? 7.5 : 8;
        // Month 2024-01, second order, first trip: "BL-" + "2024" + "01" + "02" + "-0001", that is
        // BL-20240102-0001.
        trip["deliveryNoteNumber"] =
            "BL-" + month.substr(0, 4) + month.substr(5) + "0" + std::to_string(o + 1) + "-000" + std::to_string(t + 1);
      }
      trips.push_back(trip);
    }
  }
  return LoopbackReply::json(200, Json{{"requests", requests}, {"trips", trips}}.dump());
}

}  // namespace

// Seeding appends to the plant and resets its counter, so call this once per plant.
void addPlantCustomers(LoopbackServer& server, const std::string& api, std::shared_ptr<Plant> plant) {
  seedCustomers(*plant);
  server.on("GET", api + "/customers", [plant](const RecordedRequest& request) { return customers(*plant, request); });
  server.on("POST", api + "/customers",
            [plant](const RecordedRequest& request) { return createCustomer(*plant, bodyOf(request)); });
  // The customer id must be present but does not change the rows: each customer gets the same
  // month.
  server.on("GET", api + "/concrete-requests", [](const RecordedRequest& request) {
    if (!request.queryValue("customerId")) return unknown(request);
    return customerHistory(request);
  });
}

}  // namespace demo
