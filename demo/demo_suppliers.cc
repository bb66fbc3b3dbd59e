/*
 * Plays the supplier side of the demonstration backend from generated data. Supplier rows are
 * fixed once built, and a supplier's number n decides most of its fields through remainders, so a
 * restart gives the same suppliers. Catalogue, offers and history sit in a per-supplier view that
 * viewOf() makes on first use and keeps in `views`; writes change that view, and later reads show
 * the change. Handlers take viewsMutex before calling viewOf(), findOffer() or tradeOf(), which do
 * not lock it themselves. The public functions at the end give the same answers to other code, and
 * addSuppliers() binds handlers to paths.
 */
#include "demo_suppliers.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "demo_common.h"
#include "demo_supply.h"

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

Json categoryRecord(const std::string& id) {
  for (const Json& category : categories())
    if (category["id"] == id) return category;
  return {{"id", id}, {"name", id}};
}

// What each category's suppliers sell, for the who-sells search.
std::vector<std::string> itemsOf(const std::string& category) {
  if (category == "cat-tyres") return {"Pneu 315/80 R22.5", "Chambre à air"};
  if (category == "cat-filters") return {"Filtre hydraulique HF-35", "Filtre à huile", "Filtre à air"};
  if (category == "cat-admixtures") return {"Plastifiant", "Retardateur de prise"};
  if (category == "cat-lubricants") return {"Huile moteur 15W40", "Graisse EP2"};
  return {"Boulonnerie", "Courroie trapézoïdale"};
}

// Remainders of n spread the values and leave gaps in the optional fields. Supplier 4 gets code
// F-004, 45 days to pay, 2 open orders and a rating of 3.4. The code's padding gives three digits
// for numbers up to 99.
Json supplierRow(int n, const std::string& name, const std::string& category, const std::string& status) {
  const int open = n % 4 == 0 ? 1 + n % 3 : 0;
  Json row{{"id", "sup-" + std::to_string(n)},
           {"name", name},
           {"code", "F-" + std::string(n < 10 ? "00" : "0") + std::to_string(n)},
           {"phone", "+213 21 " + std::to_string(40 + n % 50) + " 1" + std::to_string(n % 10) + " 2" +
                         std::to_string((n * 7) % 10)},
           {"categories", Json::array({category})},
           {"supplierCategories", Json::array({categoryRecord(category)})},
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
  // A prospect has bought nothing, so both keys are absent and readers need a default, as the
  // spend total in directory() has.
  if (status != "PROSPECT") {
    row["lastPurchasedAt"] = isoAgo((n % 40 + 1) * kDay);
    row["ytdSpend"] = 4500.0 * (n % 13 + 1) + 250.5 * (n % 4);
  }
  return row;
}

Json allSuppliers() {
  // Built once, then copied to the caller, who may change the copy. Order matters: sup-n sits at
  // index n - 1, and tradeOf() reads it by that position.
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
    // Adds 60 rows to the four named ones. A stem returns every ten numbers while n / 10 + 1 grows
    // by one, so names stay distinct: 5 is "Hydro Filtres 1", 15 is "Hydro Filtres 2". `stems` and
    // `cats` share an index and must keep equal lengths.
    for (int n = 5; n <= 64; ++n) {
      const std::size_t i = static_cast<std::size_t>(n - 5) % stems.size();
      // Here 11, 22, 33, 44 and 55 become prospects, and 17, 34 and 51 are blocked.
      const std::string status = n % 11 == 0 ? "PROSPECT" : n % 17 == 0 ? "BLOCKED" : "ACTIVE";
      list.push_back(supplierRow(n, stems[i] + " " + std::to_string(n / 10 + 1), cats[i], status));
    }
    return list;
  }();
  return rows;
}

// The unsigned char keeps std::tolower defined for UTF-8 bytes above 127, which a plain char may
// hold as negative numbers.
std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool contains(const std::string& text, const std::string& needle) {
  return lowered(text).find(lowered(needle)) != std::string::npos;
}

// Judges by what the supplier's category sells, not by its catalogue, so a catalogue line added by
// a write does not change this search.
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
    // Filters combine, so a row must pass each one given. This one looks at the first entry, where
    // supplierRow() puts its single category.
    if (!category.empty() && s["categories"][0] != category) continue;
    if (!status.empty() && s["status"] != status) continue;
    if (preferred && s["preferredItemCount"].get<int>() == 0) continue;
    matching.push_back(s);
  }
  // With 64 matches and the default limit of 50, offset 50 returns the last 14, and an offset past
  // the end returns an empty page. A limit below 1 becomes 1, a negative offset 0.
  const int limit = std::max(1, std::stoi(request.queryValue("limit").value_or("50")));
  const int offset = std::max(0, std::stoi(request.queryValue("offset").value_or("0")));
  Json page = Json::array();
  for (int i = offset; i < static_cast<int>(matching.size()) && i < offset + limit; ++i) page.push_back(matching[i]);

  Json cats = categories();
  int active = 0;
  double spend = 0;
  int openPos = 0, quotes = 0;
  // Counts and totals run over the full set of rows, not the matches, so filters do not change
  // them. cat-hardware counts 13 suppliers: supplier 3 and two stems of six rows.
  for (Json& c : cats) {
    int count = 0;
    for (const Json& s : rows)
      if (s["categories"][0] == c["id"]) ++count;
    c["supplierCount"] = count;
  }
  for (const Json& s : rows) {
    // Prospects count as active: 64 rows less the 4 blocked ones give 60.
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

// The day `days` from now ("yyyy-MM-dd"; ahead when positive).
std::string dayFromNow(long days) { return isoAgo(-days * kDay).substr(0, 10); }

// The pointer reaches into `items`, so the caller must keep that array alive while using it.
const Json* stockItem(const Json& items, const std::string& id) {
  for (const Json& item : items)
    if (item["id"] == id) return &item;
  return nullptr;
}

// catalogDelete() reads the supplier's number back out of the id, so its form, as in "cat-12-1",
// must stay. An even k adds a past purchase: at an average cost of 100, k = 2 is quoted at 106 and
// was last bought at 102.
Json catalogLine(int n, int k, const Json& item, bool preferred) {
  Json line{{"id", "cat-" + std::to_string(n) + "-" + std::to_string(k)},
            {"stockItemId", item["id"]},
            {"itemName", item["name"]},
            {"sku", item["sku"]},
            {"supplierSku", "R" + std::to_string(100 * n + k)},
            {"unitOfMeasure", item["unit"]},
            {"isPreferredSupplier", preferred},
            {"lastQuotedPrice", item["averageUnitCost"].get<double>() * (1.0 + 0.03 * k)}};
  if (k % 2 == 0) {
    line["lastPurchasedPrice"] = item["averageUnitCost"].get<double>() * (0.98 + 0.02 * k);
    line["lastPurchasedAt"] = isoAgo((10 + 7 * k + n % 20) * kDay);
  }
  if (k == 1) line["minimumOrderQty"] = 5;
  return line;
}

Json offerLine(const std::string& id, const Json& item, double quantity, double price, int lead) {
  Json line{{"id", id}, {"itemName", item["name"]}, {"quantity", quantity}, {"unit", item["unit"]},
            {"unitPrice", price}};
  if (lead > 0) line["leadTimeDays"] = lead;
  return line;
}

// The catalogue, offers, history, figures and evaluations of supplier `n`.
Json fullViewOf(int n) {
  const Json items = demoStockItems();
  const std::size_t count = items.size();
  // Moves three items on per k and wraps at the end, so the stock list must not be empty. With n =
  // 1 and at least eight items, k = 0, 1 and 2 pick positions 1, 4 and 7. The reference points
  // into the local `items`, so values are copied out of it.
  const auto itemAt = [&](int k) -> const Json& { return items[static_cast<std::size_t>(n + k * 3) % count]; };
  Json catalog = Json::array();
  for (int k = 0; k < 2 + n % 3; ++k) catalog.push_back(catalogLine(n, k, itemAt(k), k == 0 && n % 2 == 1));
  // A service without a stockItemId, so code that reads that key from a catalogue line must allow
  // for its absence.
  catalog.push_back({{"id", "cat-" + std::to_string(n) + "-x"},
                     {"itemName", ""},
                     {"externalItemName", "Service de dépannage sur site"},
                     {"isPreferredSupplier", false},
                     {"lastQuotedPrice", 15000}});
  const std::string sn = std::to_string(n);
  const double p0 = itemAt(0)["averageUnitCost"].get<double>();
  const double p1 = itemAt(1)["averageUnitCost"].get<double>();
  // Three offers show three states: open, expired, and accepted without a total or end date. A
  // total must agree with its lines: with p0 = 1000 and p1 = 500 the first is 4 x 970 + 2 x 500 =
  // 4880.
  Json offers = Json::array();
  offers.push_back({{"id", "q-" + sn + "-1"},
                    {"quoteNumber", "DV-2025-" + std::to_string(300 + n)},
                    {"reference", "Réf. fournisseur " + sn + "/25"},
                    {"offeredAt", isoAgo(3 * kDay)},
                    {"validUntil", dayFromNow(27)},
                    {"status", "RECEIVED"},
                    {"isValid", true},
                    {"expired", false},
                    {"totalAmount", 4 * p0 * 0.97 + 2 * p1},
                    {"lines", Json::array({offerLine("ql-" + sn + "-1", itemAt(0), 4, p0 * 0.97, 5),
                                           offerLine("ql-" + sn + "-2", itemAt(1), 2, p1, 0)})}});
  offers.push_back({{"id", "q-" + sn + "-2"},
                    {"quoteNumber", "DV-2025-" + std::to_string(200 + n)},
                    {"offeredAt", isoAgo(40 * kDay)},
                    {"validUntil", dayFromNow(-10)},
                    {"status", "RECEIVED"},
                    {"isValid", false},
                    {"expired", true},
                    {"totalAmount", 10 * p1 * 0.95},
                    {"lines", Json::array({offerLine("ql-" + sn + "-3", itemAt(1), 10, p1 * 0.95, 10)})}});
  offers.push_back({{"id", "q-" + sn + "-3"},
                    {"quoteNumber", ""},
                    {"offeredAt", isoAgo(75 * kDay)},
                    {"status", "ACCEPTED"},
                    {"isValid", false},
                    {"expired", false},
                    {"lines", Json::array({offerLine("ql-" + sn + "-4", itemAt(0), 6, p0, 0)})}});
  Json history = Json::array();
  double quantity = 0;
  double spend = 0;
  // Rows run from 8 to 122 days ago, newest first, and take itemAt(0) to itemAt(2) in turn, which
  // is the 3 in historyTotals.
  for (int k = 0; k < 7; ++k) {
    const Json& item = itemAt(k % 3);
    const double unitPrice = item["averageUnitCost"].get<double>();
    const double qty = 2.0 + (n + k) % 5;
    // The variance cycles through none, 4 % over and 2 % under, and is part of the total: 2 units
    // at 100 with k = 1 give a variance of 8 and a total of 208.
    const double variance = k % 3 == 0 ? 0.0 : (k % 3 == 1 ? 0.04 : -0.02) * unitPrice * qty;
    Json row{{"date", isoAgo((8 + 19 * k) * kDay)},
             {"orderNumber", "BC-2025-" + std::to_string(100 + 10 * n + k)},
             {"receiptNumber", "BR-" + std::to_string(500 + 10 * n + k)},
             {"itemName", item["name"]},
             {"sku", item["sku"]},
             {"quantity", qty},
             {"unitPrice", unitPrice},
             {"totalAmount", unitPrice * qty + variance},
             {"priceVariance", variance},
             {"invoiceStatus", k < 2 ? "—" : "paid"}};
    // The two newest rows have no invoice yet; the key is absent, and the CSV leaves that column
    // empty.
    if (k >= 2) row["invoiceNumber"] = "FA-" + std::to_string(900 + 10 * n + k);
    quantity += qty;
    spend += row["totalAmount"].get<double>();
    history.push_back(row);
  }
  Json evaluations = Json::array(
      {{{"id", "ev-" + sn + "-1"}, {"score", 4.2}, {"delivery", 4}, {"quality", 5}, {"price", 4}, {"service", 4},
        {"comment", "Livraisons régulières, emballage soigné."}, {"createdAt", isoAgo(30 * kDay)}},
       {{"id", "ev-" + sn + "-2"}, {"score", 3.5}, {"delivery", 3}, {"quality", 4}, {"price", 3}, {"service", 4},
        {"createdAt", isoAgo(200 * kDay)}}});
  return Json{{"catalog", catalog},
              {"offers", offers},
              {"history", history},
              {"historyTotals", {{"rows", history.size()}, {"quantity", quantity}, {"spend", spend}, {"items", 3}}},
              {"stats",
               {{"orders", 12 + n % 9},
                {"openOrders", n % 4 == 0 ? 1 + n % 3 : 0},
                {"onTimeRate", 0.7 + (n % 7) * 0.033},
                {"acceptedRate", 0.9 + (n % 3) * 0.03},
                {"totalOrdered", 185000.0 + 12500.0 * (n % 11)}}},
              {"evaluations", evaluations}};
}

// What the demo's writes did to each supplier's view, by supplier id; read and written
// under viewsMutex.
std::mutex viewsMutex;
// A std::map keeps references valid when entries are added, so a Json& from viewOf() survives
// later viewOf() calls.
std::map<std::string, Json> views;
// Numbers new catalogue lines and offers alike, so the ids of one kind can skip values.
int written = 0;

// Makes the generated view on first use and afterwards returns the stored one with its changes.
// The number follows the "sup-" prefix, so "sup-12" is built by fullViewOf(12). The caller must
// hold viewsMutex for as long as it uses the reference.
Json& viewOf(const std::string& id) {
  auto found = views.find(id);
  if (found != views.end()) return found->second;
  const int n = std::atoi(id.c_str() + (id.rfind("sup-", 0) == 0 ? 4 : 0));
  return views[id] = fullViewOf(n);
}

LoopbackReply notFound() { return LoopbackReply::json(404, R"({"error":"not_found"})"); }

// Null becomes an empty field, and a number its JSON text. A comma, quote or line break makes the
// field quoted, with inner quotes doubled: a"b becomes "a""b".
std::string csvField(const Json& value) {
  std::string text = value.is_string() ? value.get<std::string>() : value.is_null() ? "" : value.dump();
  if (text.find_first_of(",\"\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// The history as CSV, for the days from "from" to "to" when given.
LoopbackReply historyCsv(const RecordedRequest& request, const Json& view) {
  const std::string from = request.queryValue("from").value_or("");
  const std::string to = request.queryValue("to").value_or("");
  std::string csv =
      csvHeaderFor(request, "Date,Order,Receipt,Item,SKU,Quantity,Unit price,Total,Price variance,Invoice",
                   "Date,Commande,Réception,Article,Référence,Quantité,Prix unitaire,Total,Écart de prix,Facture",
                   "التاريخ,الطلبية,الاستلام,الصنف,المرجع,الكمية,سعر الوحدة,المجموع,فرق السعر,الفاتورة");
  for (const Json& row : view["history"]) {
    const std::string day = row["date"].get<std::string>().substr(0, 10);
    // Days written as yyyy-MM-dd sort as text in date order, so comparing strings is enough. Both
    // end days are included.
    if ((!from.empty() && day < from) || (!to.empty() && day > to)) continue;
    // This key order must match the columns of the three headers; the invoice number follows as
    // the tenth column.
    for (const char* key : {"date", "orderNumber", "receiptNumber", "itemName", "sku", "quantity", "unitPrice",
                            "totalAmount", "priceVariance"})
      csv += csvField(row.value(key, Json())) + ",";
    csv += csvField(row.value("invoiceNumber", Json())) + "\n";
  }
  LoopbackReply reply;
  reply.status = 200;
  reply.contentType = "text/csv; charset=utf-8";
  reply.body = csv;
  return reply;
}

LoopbackReply supplierRead(const RecordedRequest& request, const std::string& api) {
  const auto parts = segmentsAfter(request.path, api + "/suppliers/");
  if (parts.empty() || parts.size() > 2 || (parts.size() == 2 && parts[1] != "history")) return notFound();
  Json rows = allSuppliers();
  const Json* supplier = findById(rows, parts[0]);
  if (!supplier) return notFound();
  const std::lock_guard lock(viewsMutex);
  // A copy, so the supplier block added below goes into this answer and not into the stored view.
  Json view = viewOf(parts[0]);
  if (parts.size() == 2) return historyCsv(request, view);
  view["supplier"] = *supplier;
  view["supplier"]["legalName"] = (*supplier)["name"].get<std::string>() + " EURL";
  view["supplier"]["rc"] = "16/00-" + std::to_string(1000000 + 37 * view["catalog"].size());
  // std::hash repeats its result for an id within one run, but another standard library may give
  // other numbers, so do not compare these with fixed text.
  view["supplier"]["nif"] = "0016" + std::to_string(10000000 + std::hash<std::string>()(parts[0]) % 89999999);
  view["supplier"]["nis"] = "0916" + std::to_string(20000000 + std::hash<std::string>()(parts[0]) % 79999999);
  view["supplier"]["email"] = "contact@" + parts[0] + ".example.dz";
  view["supplier"]["address"] = "Zone industrielle, lot " + parts[0].substr(4) + ", Rouiba";
  view["supplier"]["leadTimeDays"] = 3 + parts[0].size() % 5;
  return LoopbackReply::json(200, view.dump());
}

LoopbackReply supplierWrite(const RecordedRequest& request, const std::string& api) {
  const auto parts = segmentsAfter(request.path, api + "/suppliers/");
  if (parts.size() != 2) return notFound();
  Json rows = allSuppliers();
  if (!findById(rows, parts[0])) return notFound();
  Json body = bodyOf(request);
  const std::lock_guard lock(viewsMutex);
  Json& view = viewOf(parts[0]);
  const std::string id = std::to_string(++written);
  if (parts[1] == "catalog") {
    Json line{{"id", "cat-new-" + id}, {"isPreferredSupplier", body.value("isPreferredSupplier", false)}};
    const Json items = demoStockItems();
    // A known stock item supplies name, sku and unit; otherwise the line keeps the caller's own
    // text. tradeOf() looks lines up by stockItemId, so a free-text line does not count as a
    // catalogue entry for an item.
    if (const Json* item = stockItem(items, body.value("stockItemId", std::string()))) {
      line["stockItemId"] = (*item)["id"];
      line["itemName"] = (*item)["name"];
      line["sku"] = (*item)["sku"];
      line["unitOfMeasure"] = (*item)["unit"];
    } else {
      line["itemName"] = "";
      line["externalItemName"] = body.value("externalItemName", std::string("?"));
    }
    if (body.contains("supplierSku")) line["supplierSku"] = body["supplierSku"];
    view["catalog"].push_back(line);
    return LoopbackReply::json(201, Json{{"catalogItem", line}}.dump());
  }
  if (parts[1] == "offers") {
    Json lines = Json::array();
    double total = 0;
    bool priced = false;
    int k = 0;
    // The caller's item text becomes itemName, which tradeOf() compares with stock names, so a
    // logged offer shows under an item when the text equals its name.
    for (const Json& given : body.value("lines", Json::array())) {
      Json line{{"id", "ql-new-" + id + "-" + std::to_string(k++)},
                {"itemName", given.value("externalItemName", std::string())},
                {"quantity", given.value("quantity", 1.0)}};
      if (given.contains("unit")) line["unit"] = given["unit"];
      // The test must come first, because operator[] on a const Json is undefined for a missing
      // key. Unpriced lines add nothing: 2 units at 100 plus an unpriced line total 200. Without a
      // priced line the offer has no total at all.
      if (given.contains("unitPrice")) {
        line["unitPrice"] = given["unitPrice"];
        total += given["unitPrice"].get<double>() * line["quantity"].get<double>();
        priced = true;
      }
      lines.push_back(line);
    }
    Json offer{{"id", "q-new-" + id},
               {"quoteNumber", "DV-2025-" + std::to_string(900 + written)},
               {"offeredAt", isoAgo(0)},
               {"status", "RECEIVED"},
               {"isValid", true},
               {"expired", false},
               {"lines", lines}};
    if (priced) offer["totalAmount"] = total;
    for (const char* key : {"reference", "validUntil"})
      if (body.contains(key)) offer[key] = body[key];
    // Puts the newest offer first, like the generated ones. Inserting moves the array's elements,
    // so a pointer from findOffer() must not be kept across it.
    view["offers"].insert(view["offers"].begin(), offer);
    return LoopbackReply::json(201, Json{{"offer", offer}}.dump());
  }
  return notFound();
}

LoopbackReply catalogDelete(const RecordedRequest& request, const std::string& api) {
  const auto parts = segmentsAfter(request.path, api + "/supplier-catalog/");
  if (parts.size() != 1) return notFound();
  const std::lock_guard lock(viewsMutex);
  // Covers the views made so far, with both added and generated lines. Erasing invalidates the
  // iterator, so the function returns at once.
  for (auto& [supplier, view] : views) {
    Json& catalog = view["catalog"];
    for (auto it = catalog.begin(); it != catalog.end(); ++it)
      if ((*it)["id"] == parts[0]) {
        catalog.erase(it);
        return LoopbackReply::json(200, "{}");
      }
  }
  // A generated line nobody has changed yet: the supplier's view is made, then changed.
  const std::size_t dash = parts[0].rfind('-');
  // The supplier's number lies between "cat-" and the last dash: in "cat-12-1" that dash is at 6,
  // and the two characters from 4 are "12". A dash at 4 or before leaves no number. A line deleted
  // earlier is not revived, since viewOf() returns the changed view and the search finds nothing.
  if (parts[0].rfind("cat-", 0) != 0 || dash <= 4) return notFound();
  Json& catalog = viewOf("sup-" + parts[0].substr(4, dash - 4))["catalog"];
  for (auto it = catalog.begin(); it != catalog.end(); ++it)
    if ((*it)["id"] == parts[0]) {
      catalog.erase(it);
      return LoopbackReply::json(200, "{}");
    }
  return notFound();
}

// Offer `id` as the views hold it now, or null. "q-<n>-<k>" belongs to supplier n; a
// logged offer is found among the views made. Under viewsMutex.
Json* findOffer(const std::string& id) {
  // A generated offer does not exist until its supplier's view is made, so that comes first:
  // "q-12-3" has its last dash at 4, which gives "12". Ids from supplierWrite() carry no supplier
  // number and go straight to the search. The pointer found is good while the lock is held and the
  // offers array keeps its elements in place.
  if (id.rfind("q-", 0) == 0 && id.rfind("q-new-", 0) != 0) {
    const std::size_t dash = id.rfind('-');
    if (dash > 2) viewOf("sup-" + id.substr(2, dash - 2));
  }
  for (auto& [supplier, view] : views)
    for (Json& offer : view["offers"])
      if (offer["id"] == id) return &offer;
  return nullptr;
}

LoopbackReply offerStatus(const RecordedRequest& request, const std::string& api) {
  const auto parts = segmentsAfter(request.path, api + "/purchasing/offers/");
  if (parts.size() != 2 || parts[1] != "status") return notFound();
  const std::string status = bodyOf(request).value("status", std::string());
  // Comes before the lookup, so a bad status gives 422 even for an unknown offer. An accepted
  // change touches `status` alone; isValid keeps its value, which is why crossOffers() also tests
  // for REJECTED.
  if (status != "ACCEPTED" && status != "REJECTED")
    return LoopbackReply::json(422, R"({"error":"invalid_status","message":"Unknown status"})");
  const std::lock_guard lock(viewsMutex);
  Json* offer = findOffer(parts[0]);
  if (!offer) return notFound();
  (*offer)["status"] = status;
  return LoopbackReply::json(200, Json{{"offer", *offer}}.dump());
}

// The suppliers (the first twelve) who sell stock item `itemId` or offered it; their
// offers on it, as the views hold them now. Under viewsMutex.
struct ItemTrade {
  Json suppliers = Json::array();
  Json offers = Json::array();
};

ItemTrade tradeOf(const std::string& itemId) {
  ItemTrade trade;
  const Json items = demoStockItems();
  const Json* item = stockItem(items, itemId);
  // An unknown item gives two empty lists, so itemSuppliers() answers 200 with nothing in them,
  // not 404.
  if (!item) return trade;
  const Json rows = allSuppliers();
  // Calls viewOf() for suppliers 1 to 12 and so may add their views to the map, which is why even
  // a read needs the lock.
  for (int n = 1; n <= 12; ++n) {
    const std::string id = "sup-" + std::to_string(n);
    const Json& supplier = rows[static_cast<std::size_t>(n - 1)];
    Json& view = viewOf(id);
    const Json* line = nullptr;
    for (const Json& c : view["catalog"])
      if (c.value("stockItemId", "") == itemId) line = &c;
    Json offered = Json::array();
    // Offer lines hold no stock id, so they are matched by name, and two matching lines in one
    // offer give two entries. A missing unit, price or end date becomes null, so the keys exist
    // for later code to read.
    for (const Json& offer : view["offers"])
      for (const Json& l : offer["lines"])
        if (l.value("itemName", "") == (*item)["name"])
          offered.push_back({{"quoteId", offer["id"]},
                             {"supplierId", id},
                             {"supplierName", supplier["name"]},
                             {"quantity", l["quantity"]},
                             {"unit", l.value("unit", Json())},
                             {"unitPrice", l.value("unitPrice", Json())},
                             {"validUntil", offer.value("validUntil", Json())},
                             {"status", offer["status"]},
                             {"isValid", offer.value("isValid", false)}});
    // An offer alone is enough for a row, but the quoted and paid prices below need a catalogue
    // line.
    if (!line && offered.empty()) continue;
    Json row{{"supplierId", id},
             {"name", supplier["name"]},
             {"phone", supplier["phone"]},
             {"leadTimeDays", 3 + n % 5},
             {"isPreferred", line && line->value("isPreferredSupplier", false)}};
    if (supplier.contains("rating")) row["rating"] = supplier["rating"];
    if (line) {
      row["lastQuotedPrice"] = line->value("lastQuotedPrice", Json());
      if (line->contains("lastPurchasedPrice")) {
        row["lastPaidPrice"] = (*line)["lastPurchasedPrice"];
        row["averagePrice"] = (*line)["lastPurchasedPrice"].get<double>() * 1.02;
        row["purchaseCount"] = 2 + n % 4;
      }
    }
    if (n % 3 == 0) row["lowestPrice"] = (*item)["averageUnitCost"].get<double>() * 0.93;
    trade.suppliers.push_back(row);
    for (Json& o : offered) trade.offers.push_back(o);
  }
  return trade;
}

LoopbackReply itemSuppliers(const RecordedRequest& request, const std::string& api) {
  const auto parts = segmentsAfter(request.path, api + "/stock/items/");
  if (parts.size() != 2 || parts[1] != "suppliers") return LoopbackReply::json(404, R"({"error":"not_found"})");
  const std::lock_guard lock(viewsMutex);
  const ItemTrade trade = tradeOf(parts[0]);
  return LoopbackReply::json(200, Json{{"suppliers", trade.suppliers}, {"offers", trade.offers}}.dump());
}

// The valid offers on an item, cheapest first, 50 at most, with their summary.
LoopbackReply crossOffers(const RecordedRequest& request) {
  const std::string itemId = request.queryValue("stockItemId").value_or("");
  // The parameter's presence turns the filter on; its value is not read.
  const bool validOnly = request.queryValue("validOnly").has_value();
  Json offers = Json::array();
  {
    const std::lock_guard lock(viewsMutex);
    // Looping over the member keeps the temporary ItemTrade alive to the end of the loop. The lock
    // covers the gathering; sorting works on copies.
    for (const Json& offer : tradeOf(itemId).offers)
      if (!validOnly || (offer["isValid"] == true && offer["status"] != "REJECTED")) offers.push_back(offer);
  }
  std::vector<Json> sorted(offers.begin(), offers.end());
  // Unpriced offers count as 1e18 and sink to the end, and equal prices stay in supplier order.
  // Trimming comes after sorting, so the 50 kept are the cheapest.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Json& a, const Json& b) {
    const double pa = a["unitPrice"].is_number() ? a["unitPrice"].get<double>() : 1e18;
    const double pb = b["unitPrice"].is_number() ? b["unitPrice"].get<double>() : 1e18;
    return pa < pb;
  });
  if (sorted.size() > 50) sorted.resize(50);
  Json page = Json::array();
  double sum = 0, lowest = 0, highest = 0;
  int priced = 0;
  std::vector<std::string> suppliers;
  for (const Json& offer : sorted) {
    page.push_back(offer);
    const std::string supplier = offer["supplierId"].get<std::string>();
    if (std::find(suppliers.begin(), suppliers.end(), supplier) == suppliers.end()) suppliers.push_back(supplier);
    if (!offer["unitPrice"].is_number()) continue;
    const double p = offer["unitPrice"].get<double>();
    // The first price sets both ends; starting from 0 would leave lowest at 0. Prices 97 and 100
    // plus one unpriced offer give an average of 98.5, a spread of 3 and an offerCount of 3.
    lowest = priced == 0 ? p : std::min(lowest, p);
    highest = priced == 0 ? p : std::max(highest, p);
    sum += p;
    ++priced;
  }
  Json summary{{"offerCount", page.size()}, {"supplierCount", suppliers.size()}};
  if (priced > 0) {
    summary["lowest"] = lowest;
    summary["highest"] = highest;
    summary["average"] = sum / priced;
    summary["spread"] = highest - lowest;
    // Sorting put the cheapest offer first, and priced > 0 means there is a price to call best.
    summary["best"] = {{"quoteId", page[0]["quoteId"]}};
  }
  return LoopbackReply::json(200, Json{{"offers", page}, {"summary", summary}}.dump());
}

}  // namespace

// An unknown id comes back as the name. That includes suppliers created in the register, such as
// "sup-new-1", which are not among these rows.
std::string demoSupplierName(const std::string& id) {
  for (const Json& row : allSuppliers())
    if (row["id"] == id) return row["name"].get<std::string>();
  return id;
}

// Copies the offer under the lock, since a pointer into the views could dangle once another
// request changes them.
std::optional<Json> directoryOffer(const std::string& id) {
  const std::lock_guard lock(viewsMutex);
  const Json* offer = findOffer(id);
  if (!offer) return std::nullopt;
  return *offer;
}

LoopbackReply directoryReply(const RecordedRequest& request) { return directory(request); }

LoopbackReply supplierViewReply(const RecordedRequest& request, const std::string& api) {
  return supplierRead(request, api);
}

LoopbackReply supplierWriteReply(const RecordedRequest& request, const std::string& api) {
  return supplierWrite(request, api);
}

// The static makes the returned reference valid for the rest of the run; the register seeds itself
// from these rows.
const Json& directorySupplierRows() {
  static const Json rows = allSuppliers();
  return rows;
}

LoopbackReply itemSuppliersReply(const RecordedRequest& request, const std::string& api) {
  return itemSuppliers(request, api);
}

// The lambdas hold their own copy of `api`, as they outlive this call. itemSuppliers() is bound to
// no path here and is reached through itemSuppliersReply().
void addSuppliers(testsupport::LoopbackServer& server, const std::string& api) {
  server.on("GET", api + "/suppliers", directory);
  server.on("GET", api + "/suppliers/*", [api](const RecordedRequest& r) { return supplierRead(r, api); });
  server.on("POST", api + "/suppliers/*", [api](const RecordedRequest& r) { return supplierWrite(r, api); });
  server.on("DELETE", api + "/supplier-catalog/*", [api](const RecordedRequest& r) { return catalogDelete(r, api); });
  server.on("GET", api + "/purchasing/offers", crossOffers);
  server.on("POST", api + "/purchasing/offers/*", [api](const RecordedRequest& r) { return offerStatus(r, api); });
}

}  // namespace demo
