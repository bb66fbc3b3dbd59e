#include "demo_suppliers.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

#include "demo_common.h"

namespace demo {

namespace {

using testsupport::LoopbackReply;
using testsupport::RecordedRequest;
using Json = nlohmann::json;

constexpr long kDay = 24 * 3600;

Json categories() {
  return Json::array({
      {{"id", "cat-tyres"}, {"code", "tyres"}, {"name", "Tyres"}, {"nameFr", "Pneumatiques"}, {"nameAr", "إطارات"}},
      {{"id", "cat-filters"}, {"code", "filters"}, {"name", "Filters"}, {"nameFr", "Filtres"}, {"nameAr", "مرشحات"}},
      {{"id", "cat-admixtures"},
       {"code", "admixtures"},
       {"name", "Admixtures"},
       {"nameFr", "Adjuvants"},
       {"nameAr", "مضافات"}},
      {{"id", "cat-lubricants"},
       {"code", "lubricants"},
       {"name", "Lubricants"},
       {"nameFr", "Lubrifiants"},
       {"nameAr", "زيوت"}},
      {{"id", "cat-hardware"}, {"code", "hardware"}, {"name", "Hardware"}, {"nameFr", "Quincaillerie"}, {"nameAr", ""}},
  });
}

// What each category's suppliers sell, for the who-sells search.
std::vector<std::string> itemsOf(const std::string& category) {
  if (category == "cat-tyres") return {"Pneu 315/80 R22.5", "Chambre à air"};
  if (category == "cat-filters") return {"Filtre hydraulique HF-35", "Filtre à huile", "Filtre à air"};
  if (category == "cat-admixtures") return {"Plastifiant", "Retardateur de prise"};
  if (category == "cat-lubricants") return {"Huile moteur 15W40", "Graisse EP2"};
  return {"Boulonnerie", "Courroie trapézoïdale"};
}

Json supplierRow(int n, const std::string& name, const std::string& category, const std::string& status) {
  const int open = n % 4 == 0 ? 1 + n % 3 : 0;
  Json row{{"id", "sup-" + std::to_string(n)},
           {"name", name},
           {"code", "F-" + std::string(n < 10 ? "00" : "0") + std::to_string(n)},
           {"phone", "+213 21 " + std::to_string(40 + n % 50) + " 1" + std::to_string(n % 10) + " 2" +
                         std::to_string((n * 7) % 10)},
           {"categories", Json::array({category})},
           {"supplierCategories", Json::array({{{"id", category}}})},
           {"paymentTermsDays", 30 + 15 * (n % 3)},
           {"catalogCount", 2 + n % 9},
           {"preferredItemCount", n % 5 == 1 ? 1 + n % 3 : 0},
           {"openOrders", open},
           {"pendingQuotes", n % 6 == 2 ? 1 : 0},
           {"isActive", status != "BLOCKED"},
           {"status", status},
           {"version", 1}};
  if (n % 3 != 0) row["contactName"] = std::string(n % 2 ? "Karim " : "Nadia ") + "B.";
  if (n % 7 != 3) row["rating"] = 3.0 + (n % 20) / 10.0;
  if (status != "PROSPECT") {
    row["lastPurchasedAt"] = isoAgo((n % 40 + 1) * kDay);
    row["ytdSpend"] = 4500.0 * (n % 13 + 1) + 250.5 * (n % 4);
  }
  return row;
}

Json allSuppliers() {
  static const Json rows = [] {
    Json list = Json::array();
    list.push_back(supplierRow(1, "Pneus Atlas SARL", "cat-tyres", "ACTIVE"));
    list.push_back(supplierRow(2, "Chimie du Béton", "cat-admixtures", "ACTIVE"));
    list.push_back(supplierRow(3, "Quincaillerie du Port", "cat-hardware", "ACTIVE"));
    list.push_back(supplierRow(4, "Lubrifiants Sahel", "cat-lubricants", "BLOCKED"));
    const std::vector<std::string> stems{"Hydro Filtres",  "Atlas Pièces",      "Sahara Lub",       "Béton Plus",
                                         "Tell Pneus",     "Kabylie Outillage", "Oran Hydraulique", "Djurdjura Chimie",
                                         "élan Industrie", "Mitidja Services"};
    const std::vector<std::string> cats{"cat-filters",  "cat-tyres",    "cat-lubricants", "cat-admixtures",
                                        "cat-tyres",    "cat-hardware", "cat-filters",    "cat-admixtures",
                                        "cat-hardware", "cat-filters"};
    for (int n = 5; n <= 64; ++n) {
      const std::size_t i = static_cast<std::size_t>(n - 5) % stems.size();
      const std::string status = n % 11 == 0 ? "PROSPECT" : n % 17 == 0 ? "BLOCKED" : "ACTIVE";
      list.push_back(supplierRow(n, stems[i] + " " + std::to_string(n / 10 + 1), cats[i], status));
    }
    return list;
  }();
  return rows;
}

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool contains(const std::string& text, const std::string& needle) {
  return lowered(text).find(lowered(needle)) != std::string::npos;
}

bool sells(const Json& supplier, const std::string& item) {
  for (const Json& category : supplier["categories"])
    for (const std::string& name : itemsOf(category.get<std::string>()))
      if (contains(name, item)) return true;
  return false;
}

LoopbackReply directory(const RecordedRequest& request) {
  const Json rows = allSuppliers();
  if (request.queryValue("active") == "all") return LoopbackReply::json(200, Json{{"suppliers", rows}}.dump());
  const std::string q = request.queryValue("q").value_or("");
  const std::string item = request.queryValue("itemQuery").value_or("");
  const std::string category = request.queryValue("categoryId").value_or("");
  const std::string status = request.queryValue("status").value_or("");
  const bool preferred = request.queryValue("preferred") == "true";
  Json matching = Json::array();
  for (const Json& s : rows) {
    if (!q.empty() && !contains(s["name"].get<std::string>(), q) && !contains(s["code"].get<std::string>(), q))
      continue;
    if (!item.empty() && !sells(s, item)) continue;
    if (!category.empty() && s["categories"][0] != category) continue;
    if (!status.empty() && s["status"] != status) continue;
    if (preferred && s["preferredItemCount"].get<int>() == 0) continue;
    matching.push_back(s);
  }
  const int limit = std::max(1, std::stoi(request.queryValue("limit").value_or("50")));
  const int offset = std::max(0, std::stoi(request.queryValue("offset").value_or("0")));
  Json page = Json::array();
  for (int i = offset; i < static_cast<int>(matching.size()) && i < offset + limit; ++i) page.push_back(matching[i]);

  Json cats = categories();
  int active = 0;
  double spend = 0;
  int openPos = 0, quotes = 0;
  for (Json& c : cats) {
    int count = 0;
    for (const Json& s : rows)
      if (s["categories"][0] == c["id"]) ++count;
    c["supplierCount"] = count;
  }
  for (const Json& s : rows) {
    if (s["status"] != "BLOCKED") ++active;
    spend += s.value("ytdSpend", 0.0);
    openPos += s["openOrders"].get<int>();
    quotes += s["pendingQuotes"].get<int>();
  }
  const Json kpis{{"totalSuppliers", rows.size()},
                  {"activeSuppliers", active},
                  {"ytdSpend", spend},
                  {"openPos", openPos},
                  {"pendingQuotes", quotes}};
  return LoopbackReply::json(200, Json{{"suppliers", page}, {"meta", {{"categories", cats}, {"kpis", kpis}}}}.dump());
}

LoopbackReply supplier360(const RecordedRequest& request) {
  const std::string id = request.path.substr(request.path.rfind('/') + 1);
  Json rows = allSuppliers();
  const Json* supplier = findById(rows, id);
  if (!supplier) return LoopbackReply::json(404, R"({"error":"not_found"})");
  return LoopbackReply::json(200, Json{{"supplier", *supplier},
                                       {"catalog", Json::array()},
                                       {"offers", Json::array()},
                                       {"history", Json::array()},
                                       {"historyTotals", Json::object()},
                                       {"stats", Json::object()},
                                       {"evaluations", Json::array()}}
                                      .dump());
}

}  // namespace

void addSuppliers(testsupport::LoopbackServer& server, const std::string& api) {
  server.on("GET", api + "/suppliers", directory);
  server.on("GET", api + "/suppliers/*", supplier360);
}

}  // namespace demo
