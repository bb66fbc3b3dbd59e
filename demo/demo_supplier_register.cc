/*
 * Answers the office's supplier requests from a register held in memory, seeded once from the
 * directory's rows. Handlers lock registerMutex, then reach the one Register through store().
 * Filtered lists, history, and catalogue or offer writes pass on to the directory's reply
 * functions. A single supplier's answer is a merge: the directory's full view is fetched, then the
 * register's fields, delivery figures and evaluations are laid over it. Creates, patches and
 * evaluations change the register alone, so the directory's rows keep their seeded values.
 */
#include "demo_supplier_register.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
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

// Guards the Register, including its construction on first use. It is not recursive, so helpers
// called under it must not lock it again. read() takes the directory's lock while holding this
// one; the reverse order could deadlock.
std::mutex registerMutex;

std::string officeCategory(const std::string& directoryCategory) {
  if (directoryCategory == "cat-tyres" || directoryCategory == "cat-filters") return "parts";
  if (directoryCategory == "cat-admixtures") return "materials";
  if (directoryCategory == "cat-lubricants") return "fuel";
  return "other";
}

// The n of a seeded id: "sup-12" gives 12. A created id such as "sup-new-3" gives 0, which callers
// take to mean that no generated data exists.
int numberOf(const std::string& id) { return id.rfind("sup-", 0) == 0 ? std::atoi(id.c_str() + 4) : 0; }

// Marks come from remainders of n and k, so a restart yields the same ones, between 2 and 5. For n
// = 1, k = 0 they are 3, 3, 3 and 4; the mean 3.25 becomes 32.5, rounds to 33 and gives 3.3. A
// higher k is older.
Json evaluation(int n, int k) {
  const int d = 2 + (n + k) % 4, q = 3 + (n * 3 + k) % 3, p = 2 + (n + 2 * k) % 4, s = 3 + (n + k) % 3;
  Json e{{"id", "ev-" + std::to_string(n) + "-" + std::to_string(k)},
         {"score", std::round((d + q + p + s) / 4.0 * 10) / 10},
         {"delivery", d},
         {"quality", q},
         {"price", p},
         {"service", s},
         {"createdAt", isoAgo((k * 45 + n) * kDay)}};
  if (k == 0) e["comment"] = n % 2 ? "Livraison conforme, délai tenu." : "Prix en hausse depuis janvier.";
  return e;
}

struct Register {
  Json rows = Json::array();
  std::map<std::string, Json> evaluations;
  std::map<std::string, Json> answered;  // by idempotency key
  int created = 0;

  Register() {
    for (const Json& d : directorySupplierRows()) {
      const int n = numberOf(d["id"].get<std::string>());
      Json row{{"id", d["id"]},
               {"name", d["name"]},
               {"code", d["code"]},
               {"phone", d["phone"]},
               {"paymentTermsDays", d["paymentTermsDays"]},
               {"isActive", d["isActive"]},
               {"version", 1}};
      Json categories = Json::array({officeCategory(d["categories"][0].get<std::string>())});
      if (n % 5 == 0) categories.push_back("services");
      row["categories"] = categories;
      if (d.contains("contactName")) row["contactName"] = d["contactName"];
      if (d.contains("rating")) row["rating"] = d["rating"];
      if (n % 4 != 2) row["taxId"] = "0016" + std::to_string(10000000 + n * 7919 % 89999999);
      if (n % 3 != 1) row["email"] = "contact@sup-" + std::to_string(n) + ".example.dz";
      if (n % 2 == 0) row["registryNumber"] = "16/00-" + std::to_string(1000000 + 37 * n);
      if (n % 6 == 0) row["address"] = "Zone industrielle, lot " + std::to_string(n) + ", Rouiba";
      if (n == 4) row["notes"] = "Bloqué après deux livraisons non conformes.";
      rows.push_back(row);
      Json list = Json::array();
      // An unrated supplier keeps an empty list. The seeded rating is the directory's and gives
      // way to the list's average once an evaluation is posted.
      if (d.contains("rating"))
        for (int k = 0; k < 1 + n % 3; ++k) list.push_back(evaluation(n, k));
      evaluations[d["id"].get<std::string>()] = list;
    }
  }
};

Register& store() {
  static Register r;
  return r;
}

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Uses the directory row's formula for open orders, so both show the same count: supplier 4 has 8
// orders, 2 of them open. A created supplier has none.
Json statsOf(const std::string& id) {
  const int n = numberOf(id);
  if (n == 0) return Json{{"orders", 0}, {"openOrders", 0}};
  return Json{{"orders", 4 + n % 23},
              {"openOrders", n % 4 == 0 ? 1 + n % 3 : 0},
              {"onTimeRate", 0.62 + (n % 35) / 100.0},
              {"acceptedRate", 0.85 + (n % 14) / 100.0},
              {"totalOrdered", 185000.0 + 23750.5 * (n % 17)}};
}

LoopbackReply conflict(const std::string& kind, const std::string& message, Json matches, Json current = nullptr) {
  Json body{{"error", kind}, {"message", message}, {"matches", std::move(matches)}};
  if (!current.is_null()) body["current"] = std::move(current);
  return LoopbackReply::json(409, body.dump());
}

// A refusal of `body` as a duplicate of another supplier than `self`, or none.
std::optional<LoopbackReply> duplicateOf(const Json& body, const std::string& self) {
  // Confirming waives the tax id check but not the code check. Codes compare without regard to
  // case, tax ids exactly. Skipping `self` lets a patch resend the supplier's own code.
  const bool confirmed = body.value("confirmDuplicate", false);
  for (const Json& row : store().rows) {
    if (row["id"] == self) continue;
    if (body.contains("code") && body["code"].is_string() && row.contains("code") &&
        lowered(row["code"].get<std::string>()) == lowered(body["code"].get<std::string>()))
      return conflict("duplicate", "A supplier with this code already exists.",
                      Json::array({{{"id", row["id"]}, {"field", "code"}, {"label", row["name"]}}}));
    if (!confirmed && body.contains("taxId") && body["taxId"].is_string() && row.contains("taxId") &&
        row["taxId"] == body["taxId"])
      return conflict("possible_duplicate", "A supplier with this tax id already exists.",
                      Json::array({{{"id", row["id"]}, {"field", "taxId"}, {"label", row["name"]}}}));
  }
  return std::nullopt;
}

LoopbackReply list(const RecordedRequest& request) {
  if (request.queryValue("active") != "all") return directoryReply(request);
  const std::lock_guard lock(registerMutex);
  return LoopbackReply::json(200, Json{{"suppliers", store().rows}}.dump());
}

// The register's next free code in the directory's pattern ("F-061" after sixty).
std::string nextCode(const Json& rows) {
  // Steps past codes given by hand: with 64 rows it tries F-065, then F-066 if that is taken. The
  // size test keeps the unsigned subtraction from wrapping at four digits.
  for (std::size_t n = rows.size() + 1;; ++n) {
    std::string digits = std::to_string(n);
    const std::string code = "F-" + std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
    const bool taken =
        std::any_of(rows.begin(), rows.end(), [&](const Json& row) { return row.value("code", "") == code; });
    if (!taken) return code;
  }
}

LoopbackReply create(const RecordedRequest& request) {
  const Json body = bodyOf(request);
  const std::string key = request.header("Idempotency-Key").value_or("");
  const std::lock_guard lock(registerMutex);
  Register& r = store();
  // A repeated key gets the first answer again and creates nothing. Refusals are not stored, so a
  // request refused as a possible duplicate can come back under its key with confirmDuplicate set.
  // Lookup and insert share one lock.
  if (!key.empty() && r.answered.count(key)) return LoopbackReply::json(201, r.answered[key].dump());
  if (body.value("name", std::string()).empty())
    return LoopbackReply::json(422, R"({"error":"validation","message":"The name is required."})");
  if (auto refused = duplicateOf(body, "")) return *refused;
  Json row = body;
  row.erase("orgId");
  row.erase("confirmDuplicate");
  row["id"] = "sup-new-" + std::to_string(++r.created);
  if (!row.contains("code") || !row["code"].is_string() || row["code"].get<std::string>().empty())
    row["code"] = nextCode(r.rows);
  row["isActive"] = true;
  row["version"] = 1;
  r.rows.push_back(row);
  // The first evaluation needs this array: the map's operator[] would supply a null Json, and
  // inserting into that throws.
  r.evaluations[row["id"].get<std::string>()] = Json::array();
  const Json answer{{"supplier", row}};
  if (!key.empty()) r.answered[key] = answer;
  return LoopbackReply::json(201, answer.dump());
}

LoopbackReply read(const RecordedRequest& request, const std::string& api) {
  const auto parts = segmentsAfter(request.path, api + "/suppliers/");
  if (parts.size() != 1) return supplierViewReply(request, api);
  const std::lock_guard lock(registerMutex);
  Register& r = store();
  Json* row = findById(r.rows, parts[0]);
  if (!row) return LoopbackReply::json(404, R"({"error":"not_found"})");
  Json view = Json::object();
  if (numberOf(parts[0]) > 0) {
    const LoopbackReply full = supplierViewReply(request, api);
    if (full.status == 200) view = Json::parse(full.body);
  }
  Json supplier = view.value("supplier", Json::object());
  // Register values win over the directory's. The next loop drops optional fields the register
  // lacks: supplier 1 has no email here and would otherwise show the view's generated one, and a
  // field cleared by a patch would come back.
  for (const auto& [key, value] : row->items()) supplier[key] = value;
  for (const char* key : {"taxId", "email", "registryNumber", "address", "contactName", "notes", "rating"})
    if (!row->contains(key)) supplier.erase(key);
  // One tax and one registry number: the register's, under the names the full view reads too.
  for (const auto& [own, shown] : {std::pair{"taxId", "nif"}, std::pair{"registryNumber", "rc"}}) {
    if (row->contains(own))
      supplier[shown] = (*row)[own];
    else
      supplier.erase(shown);
  }
  view["supplier"] = supplier;
  view["stats"] = statsOf(parts[0]);
  view["evaluations"] = r.evaluations[parts[0]];
  return LoopbackReply::json(200, view.dump());
}

LoopbackReply patch(const RecordedRequest& request, const std::string& api) {
  const auto parts = segmentsAfter(request.path, api + "/suppliers/");
  if (parts.size() != 1) return LoopbackReply::json(404, R"({"error":"not_found"})");
  const Json body = bodyOf(request);
  const std::lock_guard lock(registerMutex);
  Json* row = findById(store().rows, parts[0]);
  if (!row) return LoopbackReply::json(404, R"({"error":"not_found"})");
  // Applies when the caller sends expectedVersion: with the row at 2, a patch expecting 1 is
  // refused. Both checks come before the loop, so a refused patch changes nothing.
  if (body.contains("expectedVersion") && body["expectedVersion"] != (*row)["version"])
    return conflict("version_conflict", "This supplier was changed by someone else.", Json::array(), *row);
  if (auto refused = duplicateOf(body, parts[0])) return *refused;
  for (const auto& [key, value] : body.items()) {
    if (key == "expectedVersion" || key == "confirmDuplicate" || key == "orgId") continue;
    // Null removes the key itself, because read() and duplicateOf() test whether a field is
    // present.
    if (value.is_null())
      row->erase(key);
    else
      (*row)[key] = value;
  }
  (*row)["version"] = (*row)["version"].get<int>() + 1;
  return LoopbackReply::json(200, Json{{"supplier", *row}}.dump());
}

LoopbackReply write(const RecordedRequest& request, const std::string& api) {
  const auto parts = segmentsAfter(request.path, api + "/suppliers/");
  if (parts.size() != 2 || parts[1] != "evaluations") return supplierWriteReply(request, api);
  const Json body = bodyOf(request);
  const std::lock_guard lock(registerMutex);
  Register& r = store();
  Json* row = findById(r.rows, parts[0]);
  if (!row) return LoopbackReply::json(404, R"({"error":"not_found"})");
  Json e{{"id", "ev-new-" + std::to_string(r.evaluations[parts[0]].size() + 1)}};
  int sum = 0;
  for (const char* mark : {"delivery", "quality", "price", "service"}) {
    // A missing mark reads as 0 and is refused too. The entry joins the list after the loop, so a
    // refusal leaves list and rating alone.
    const int value = body.value(mark, 0);
    if (value < 1 || value > 5)
      return LoopbackReply::json(422, R"({"error":"validation","message":"Marks go from 1 to 5."})");
    e[mark] = value;
    sum += value;
  }
  e["score"] = std::round(sum / 4.0 * 10) / 10;
  if (body.contains("comment")) e["comment"] = body["comment"];
  e["createdAt"] = isoAgo(0);
  Json& list = r.evaluations[parts[0]];
  // New entries go first, as in the seeded order. The rating is the mean of the already rounded
  // scores: adding 4.3 to supplier 1's 3.3 and 4.5 gives 12.1 / 3, stored as 4.0. Inserting first
  // keeps the divisor above zero.
  list.insert(list.begin(), e);
  double total = 0;
  for (const Json& each : list) total += each["score"].get<double>();
  (*row)["rating"] = std::round(total / static_cast<double>(list.size()) * 10) / 10;
  return LoopbackReply::json(201, Json{{"evaluation", e}}.dump());
}

}  // namespace

// The lambdas copy `api`, because the server runs them after this call has returned.
void addSupplierRegister(testsupport::LoopbackServer& server, const std::string& api) {
  server.on("GET", api + "/suppliers", list);
  server.on("POST", api + "/suppliers", create);
  server.on("GET", api + "/suppliers/*", [api](const RecordedRequest& r) { return read(r, api); });
  server.on("PATCH", api + "/suppliers/*", [api](const RecordedRequest& r) { return patch(r, api); });
  server.on("POST", api + "/suppliers/*", [api](const RecordedRequest& r) { return write(r, api); });
}

}  // namespace demo
