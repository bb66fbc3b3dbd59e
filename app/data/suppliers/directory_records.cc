/*
 * Turns the answers of the supplier directory into records, and a directory query into a cache
 * key, a hash and request parameters. A page is parsed top down: the page reader splits the body
 * and hands each part to the record that knows its fields, down to the categories nested in a
 * supplier. Counts fall back to zero, while amounts and most texts stay empty, so that an unknown
 * value can be told from a real one. Equality, hash and filter key must keep agreeing on which
 * fields identify a query.
 */
#include "data/suppliers/directory_records.h"

#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>
#include <json/json_text.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include <functional>
#include "base/time/json_instant.h"

namespace app::suppliers {

namespace {

// Folds one field's hash into the running seed. The shifted seed makes the order of the calls
// matter, so equal texts in different fields do not simply cancel out as they would with a plain
// XOR. The added constant moves the seed even for zeros: seed 0 and value 0 give the constant, not
// 0.
void combine(std::size_t& seed, std::size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace

DirectoryKpis DirectoryKpis::fromJson(const fw::Json& value) {
  DirectoryKpis k;
  k.totalSuppliers = fw::json::optionalTruncatedInteger(value, "totalSuppliers").value_or(0);
  k.activeSuppliers = fw::json::optionalTruncatedInteger(value, "activeSuppliers").value_or(0);
  // Left empty when absent, unlike the counts: no spending figure is not the same as zero spent,
  // and dirMoney writes a dash for it.
  k.ytdSpend = fw::json::optionalFiniteReal(value, "ytdSpend");
  k.openPos = fw::json::optionalTruncatedInteger(value, "openPos").value_or(0);
  k.pendingQuotes = fw::json::optionalTruncatedInteger(value, "pendingQuotes").value_or(0);
  return k;
}

std::string SupplierCategory::localName(const std::string& language) const {
  // The nullopt branch makes the whole expression a temporary optional, a copy of the chosen name;
  // binding it to a const reference keeps it alive to the end of the method. Any language other
  // than "ar" or "fr" takes that branch and ends at the plain name.
  const std::optional<std::string>& local = language == "ar" ? nameAr : language == "fr" ? nameFr : std::nullopt;
  if (local) {
    std::string trimmed = fw::trimmedText(*local);
    if (!trimmed.empty()) return trimmed;
  }
  return name;
}

SupplierCategory SupplierCategory::fromJson(const fw::Json& row) {
  SupplierCategory c;
  c.id = fw::json::text(row, "id");
  c.code = fw::json::text(row, "code");
  c.name = fw::json::text(row, "name");
  c.nameFr = fw::json::optionalTrimmedText(row, "nameFr");
  c.nameAr = fw::json::optionalTrimmedText(row, "nameAr");
  c.supplierCount = fw::json::optionalTruncatedInteger(row, "supplierCount").value_or(0);
  return c;
}

std::vector<SupplierCategory> SupplierCategory::parseList(const fw::Json& body) {
  std::vector<SupplierCategory> list;
  for (const fw::Json& row : fw::json::replyObjects(body, {"categories"})) list.push_back(fromJson(row));
  return list;
}

DirectorySupplier DirectorySupplier::fromJson(const fw::Json& row) {
  DirectorySupplier s;
  s.id = fw::json::text(row, "id");
  s.name = fw::json::text(row, "name");
  s.code = fw::json::optionalTrimmedText(row, "code");
  s.legalName = fw::json::optionalTrimmedText(row, "legalName");
  s.taxId = fw::json::optionalTrimmedText(row, "taxId");
  s.rc = fw::json::optionalTrimmedText(row, "rc");
  s.nif = fw::json::optionalTrimmedText(row, "nif");
  s.nis = fw::json::optionalTrimmedText(row, "nis");
  s.ai = fw::json::optionalTrimmedText(row, "ai");
  s.phone = fw::json::optionalTrimmedText(row, "phone");
  s.whatsapp = fw::json::optionalTrimmedText(row, "whatsapp");
  s.email = fw::json::optionalTrimmedText(row, "email");
  s.address = fw::json::optionalTrimmedText(row, "address");
  s.contactName = fw::json::optionalTrimmedText(row, "contactName");
  s.categories = fw::json::listOfTexts(row, "categories");
  s.paymentTermsDays = fw::json::optionalTruncatedInteger(row, "paymentTermsDays");
  s.leadTimeDays = fw::json::optionalTruncatedInteger(row, "leadTimeDays");
  s.notes = fw::json::optionalTrimmedText(row, "notes");
  s.rating = fw::json::optionalFiniteReal(row, "rating");
  // Only an explicit false makes a supplier inactive: an absent flag is an empty optional, which
  // does not equal false.
  const bool inactive = fw::json::optionalFlag(row, "isActive") == false;
  const fw::Json& status = fw::json::memberOrNull(row, "status");
  // A status that was sent wins over the flag. With "isActive" false and no status the result is
  // "BLOCKED"; with "isActive" false and "PROSPECT" the status stays "PROSPECT" while isActive is
  // still false, so isActive cannot be derived from isBlocked().
  s.status = fw::json::optionalTrimmedTextOf(&status).value_or(inactive ? "BLOCKED" : "ACTIVE");
  s.isActive = !inactive && fw::textOf(status) != "BLOCKED";
  for (const fw::Json& category : fw::json::listOfObjects(row, "supplierCategories"))
    s.supplierCategories.push_back(SupplierCategory::fromJson(category));
  s.catalogCount = fw::json::optionalTruncatedInteger(row, "catalogCount").value_or(0);
  s.preferredItemCount = fw::json::optionalTruncatedInteger(row, "preferredItemCount").value_or(0);
  s.openOrders = fw::json::optionalTruncatedInteger(row, "openOrders").value_or(0);
  s.pendingQuotes = fw::json::optionalTruncatedInteger(row, "pendingQuotes").value_or(0);
  s.lastPurchasedAt = localInstant(row, "lastPurchasedAt");
  s.ytdSpend = fw::json::optionalFiniteReal(row, "ytdSpend");
  return s;
}

// Accepts a supplier either wrapped or bare. A body that is not an object is read as an empty one
// and gives a supplier made of fallbacks, so the caller cannot tell from a failure that nothing
// was found.
DirectorySupplier DirectorySupplier::parseOne(const fw::Json& body) {
  const fw::Json outer = fw::json::objectOrEmpty(body);
  const fw::Json& inner = fw::json::memberOrNull(outer, "supplier");
  if (inner.is_object() && !inner.empty()) return fromJson(inner);
  return fromJson(outer);
}

std::vector<DirectorySupplier> DirectorySupplier::parseList(const fw::Json& body) {
  std::vector<DirectorySupplier> list;
  for (const fw::Json& row : fw::json::replyObjects(fw::json::objectOrEmpty(body), {"suppliers"}))
    list.push_back(fromJson(row));
  return list;
}

DirectoryPage DirectoryPage::parse(const fw::Json& body) {
  DirectoryPage page;
  page.suppliers = DirectorySupplier::parseList(body);
  // The categories and figures sit under "meta", beside the supplier rows. Without it the page
  // still has its suppliers, with no categories and default figures.
  const fw::Json meta = fw::json::objectOrEmpty(body, "meta");
  page.categories = SupplierCategory::parseList(fw::json::objectOrEmpty(meta));
  page.kpis = DirectoryKpis::fromJson(fw::json::objectOrEmpty(meta, "kpis"));
  return page;
}

// Covers the same fields as equality. Adding the limit here alone would let equal queries hash
// differently, and a hashed container could then miss an entry it holds.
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

// Takes the texts as typed, untrimmed. For example "pump" with status "ACTIVE" and preferred set
// gives "pump||ACTIVE|true|"; empty filters keep their place between the bars.
std::string DirectoryQuery::filterKey() const {
  return q + "|" + categoryId + "|" + status + "|" + (preferred ? "true" : "false") + "|" + itemQuery;
}

// The two search texts are trimmed here, so a blank one is not sent. With q " pump " and the
// defaults otherwise, the result is q=pump and limit=50; an offset of 50 adds offset=50, while the
// first page sends none.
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
