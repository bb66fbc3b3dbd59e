#include "data/suppliers/directory_records.h"

#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include <functional>

#include "data/supply/supply_coercers.h"

namespace app::suppliers {

namespace read = app::supply::read;
using app::supply::rowsOf;

namespace {

std::int64_t count(const fw::Json& value) { return read::in(value).value_or(0); }

std::vector<std::string> texts(const fw::Json& value) {
  std::vector<std::string> list;
  if (!value.is_array()) return list;
  for (const fw::Json& item : value) list.push_back(read::s(item));
  return list;
}

void combine(std::size_t& seed, std::size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace

DirectoryKpis DirectoryKpis::fromJson(const fw::Json& value) {
  DirectoryKpis k;
  k.totalSuppliers = count(read::at(value, "totalSuppliers"));
  k.activeSuppliers = count(read::at(value, "activeSuppliers"));
  k.ytdSpend = read::dn(read::at(value, "ytdSpend"));
  k.openPos = count(read::at(value, "openPos"));
  k.pendingQuotes = count(read::at(value, "pendingQuotes"));
  return k;
}

std::string SupplierCategory::localName(const std::string& language) const {
  const std::optional<std::string>& local = language == "ar" ? nameAr : language == "fr" ? nameFr : std::nullopt;
  if (local) {
    std::string trimmed = fw::trimmedText(*local);
    if (!trimmed.empty()) return trimmed;
  }
  return name;
}

SupplierCategory SupplierCategory::fromJson(const fw::Json& row) {
  SupplierCategory c;
  c.id = read::s(read::at(row, "id"));
  c.code = read::s(read::at(row, "code"));
  c.name = read::s(read::at(row, "name"));
  c.nameFr = read::sn(read::at(row, "nameFr"));
  c.nameAr = read::sn(read::at(row, "nameAr"));
  c.supplierCount = count(read::at(row, "supplierCount"));
  return c;
}

std::vector<SupplierCategory> SupplierCategory::parseList(const fw::Json& body) {
  std::vector<SupplierCategory> list;
  for (const fw::Json& row : rowsOf(body, "categories")) list.push_back(fromJson(row));
  return list;
}

DirectorySupplier DirectorySupplier::fromJson(const fw::Json& row) {
  DirectorySupplier s;
  s.id = read::s(read::at(row, "id"));
  s.name = read::s(read::at(row, "name"));
  s.code = read::sn(read::at(row, "code"));
  s.legalName = read::sn(read::at(row, "legalName"));
  s.taxId = read::sn(read::at(row, "taxId"));
  s.rc = read::sn(read::at(row, "rc"));
  s.nif = read::sn(read::at(row, "nif"));
  s.nis = read::sn(read::at(row, "nis"));
  s.ai = read::sn(read::at(row, "ai"));
  s.phone = read::sn(read::at(row, "phone"));
  s.whatsapp = read::sn(read::at(row, "whatsapp"));
  s.email = read::sn(read::at(row, "email"));
  s.address = read::sn(read::at(row, "address"));
  s.contactName = read::sn(read::at(row, "contactName"));
  s.categories = texts(read::at(row, "categories"));
  s.paymentTermsDays = read::in(read::at(row, "paymentTermsDays"));
  s.leadTimeDays = read::in(read::at(row, "leadTimeDays"));
  s.notes = read::sn(read::at(row, "notes"));
  s.rating = read::dn(read::at(row, "rating"));
  const fw::Json& active = read::at(row, "isActive");
  const bool inactive = active.is_boolean() && !active.get<bool>();
  const fw::Json& status = read::at(row, "status");
  s.status = read::sn(status).value_or(inactive ? "BLOCKED" : "ACTIVE");
  s.isActive = !inactive && read::s(status) != "BLOCKED";
  for (const fw::Json& category : rowsOf(read::at(row, "supplierCategories"), ""))
    s.supplierCategories.push_back(SupplierCategory::fromJson(category));
  s.catalogCount = count(read::at(row, "catalogCount"));
  s.preferredItemCount = count(read::at(row, "preferredItemCount"));
  s.openOrders = count(read::at(row, "openOrders"));
  s.pendingQuotes = count(read::at(row, "pendingQuotes"));
  s.lastPurchasedAt = read::t(read::at(row, "lastPurchasedAt"));
  s.ytdSpend = read::dn(read::at(row, "ytdSpend"));
  return s;
}

DirectorySupplier DirectorySupplier::parseOne(const fw::Json& body) {
  const fw::Json outer = read::map(body);
  const fw::Json& inner = read::at(outer, "supplier");
  if (inner.is_object() && !inner.empty()) return fromJson(inner);
  return fromJson(outer);
}

std::vector<DirectorySupplier> DirectorySupplier::parseList(const fw::Json& body) {
  std::vector<DirectorySupplier> list;
  for (const fw::Json& row : rowsOf(read::map(body), "suppliers")) list.push_back(fromJson(row));
  return list;
}

DirectoryPage DirectoryPage::parse(const fw::Json& body) {
  DirectoryPage page;
  page.suppliers = DirectorySupplier::parseList(body);
  const fw::Json meta = read::map(read::at(body, "meta"));
  page.categories = SupplierCategory::parseList(read::map(meta));
  page.kpis = DirectoryKpis::fromJson(read::map(read::at(meta, "kpis")));
  return page;
}

std::size_t DirectoryQuery::hash() const {
  std::size_t seed = 0;
  const std::hash<std::string> text;
  combine(seed, text(q));
  combine(seed, text(categoryId));
  combine(seed, text(status));
  combine(seed, std::hash<bool>()(preferred));
  combine(seed, text(itemQuery));
  combine(seed, std::hash<int>()(offset));
  return seed;
}

std::string DirectoryQuery::filterKey() const {
  return q + "|" + categoryId + "|" + status + "|" + (preferred ? "true" : "false") + "|" + itemQuery;
}

fw::QueryParameters DirectoryQuery::toQuery() const {
  fw::QueryParameters query;
  if (std::string text = fw::trimmedText(q); !text.empty()) query.emplace_back("q", std::move(text));
  if (!categoryId.empty()) query.emplace_back("categoryId", categoryId);
  if (!status.empty()) query.emplace_back("status", status);
  if (preferred) query.emplace_back("preferred", "true");
  if (std::string text = fw::trimmedText(itemQuery); !text.empty()) query.emplace_back("itemQuery", std::move(text));
  query.emplace_back("limit", std::to_string(limit));
  if (offset > 0) query.emplace_back("offset", std::to_string(offset));
  return query;
}

}  // namespace app::suppliers
