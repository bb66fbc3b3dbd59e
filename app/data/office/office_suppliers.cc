/*
 * Reads supplier answers into records and turns an edited draft into the body that creates or
 * changes a supplier. Both bodies start from SupplierDraft::fields, which trims texts and writes
 * blank ones as null: creating drops the nulls, while a patch keeps those that differ from the
 * stored supplier. The stored supplier passes through the same draft and fields steps before the
 * comparison, so differences of form alone do not count as changes. The last functions check and
 * format single form texts.
 */
#include "data/office/office_suppliers.h"

#include <json/json_members.h>
#include <json/json_numbers.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <regex>
#include "base/time/json_instant.h"

namespace app::office {

namespace {

// The null is what lets a patch clear a field.
fw::Json textOrNull(const std::string& text) {
  std::string trimmed = fw::trimmedText(text);
  if (trimmed.empty()) return nullptr;
  return trimmed;
}

std::string joinedTexts(const fw::Json& list) {
  std::string text;
  for (const fw::Json& item : list) {
    if (!text.empty()) text += ",";
    text += item.is_string() ? item.get<std::string>() : item.dump();
  }
  return text;
}

bool isFiveCode(const std::string& code) {
  const auto& codes = supplierCategoryCodes();
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

}  // namespace

Supplier supplierOf(const fw::Json& body) {
  const fw::Json outer = fw::json::objectOrEmpty(body);
  const fw::Json& inner = fw::json::memberOrNull(outer, "supplier");
  // An empty object under "supplier" counts as missing, and the outer object is read instead.
  if (inner.is_object() && !inner.empty()) return Supplier::fromJson(inner);
  return Supplier::fromJson(outer);
}

// Evaluation rows that are not objects are skipped; missing stats are read from an empty object.
SupplierDetail SupplierDetail::fromJson(const fw::Json& body) {
  const fw::Json outer = fw::json::objectOrEmpty(body);
  SupplierDetail detail;
  detail.supplier = supplierOf(outer);
  detail.stats = SupplierStats::fromJson(fw::json::objectOrEmpty(outer, "stats"));
  if (const fw::Json& list = fw::json::memberOrNull(outer, "evaluations"); list.is_array())
    for (const fw::Json& row : list)
      if (row.is_object()) detail.evaluations.push_back(SupplierEvaluation::fromJson(row));
  return detail;
}

// The order matters: fields writes the known categories in it. The list is built once, so the
// reference stays valid.
const std::vector<std::string>& supplierCategoryCodes() {
  static const std::vector<std::string> codes{"parts", "materials", "fuel", "services", "other"};
  return codes;
}

// A missing optional becomes an empty text, which fields turns back into null, so an untouched
// field yields no change.
SupplierDraft SupplierDraft::of(const Supplier& supplier) {
  SupplierDraft d;
  d.name = supplier.name;
  d.code = supplier.code.value_or("");
  d.taxId = supplier.taxId.value_or("");
  d.registryNumber = supplier.registryNumber.value_or("");
  d.phone = supplier.phone.value_or("");
  d.email = supplier.email.value_or("");
  d.address = supplier.address.value_or("");
  d.contactName = supplier.contactName.value_or("");
  d.categories = supplier.categories;
  d.paymentTermsDays = supplier.paymentTermsDays;
  d.notes = supplier.notes.value_or("");
  d.isActive = supplier.isActive;
  return d;
}

fw::Json SupplierDraft::fields() const {
  fw::Json f = fw::Json::object();
  f["name"] = fw::trimmedText(name);
  f["code"] = textOrNull(code);
  f["taxId"] = textOrNull(taxId);
  f["registryNumber"] = textOrNull(registryNumber);
  f["phone"] = textOrNull(phone);
  f["email"] = textOrNull(email);
  f["address"] = textOrNull(address);
  f["contactName"] = textOrNull(contactName);
  // Known codes come first in their fixed order, then the others as first met, without repeats:
  // "fuel", "x", "parts", "x" becomes "parts", "fuel", "x". Picking known codes in another order
  // therefore changes nothing in a patch.
  fw::Json held = fw::Json::array();
  for (const std::string& known : supplierCategoryCodes())
    if (std::find(categories.begin(), categories.end(), known) != categories.end()) held.push_back(known);
  std::vector<std::string> others;
  for (const std::string& given : categories)
    if (!isFiveCode(given) && std::find(others.begin(), others.end(), given) == others.end()) others.push_back(given);
  for (const std::string& other : others) held.push_back(other);
  f["categories"] = std::move(held);
  f["paymentTermsDays"] = paymentTermsDays ? fw::Json(*paymentTermsDays) : fw::Json(nullptr);
  f["notes"] = textOrNull(notes);
  return f;
}

bool SupplierDraft::isValid() const { return !fw::trimmedText(name).empty(); }

fw::Json SupplierDraft::toCreateJson(const std::optional<std::string>& orgId) const {
  fw::Json body = fw::Json::object();
  if (orgId && !orgId->empty()) body["orgId"] = *orgId;
  // Kept in a variable because items() only refers to the object, which must outlive the loop. An
  // empty category list is not null and is still sent.
  const fw::Json all = fields();
  for (const auto& [key, value] : all.items())
    if (!value.is_null()) body[key] = value;
  return body;
}

fw::Json SupplierDraft::patchFrom(const Supplier& supplier) const {
  const fw::Json before = SupplierDraft::of(supplier).fields();
  fw::Json patch = fw::Json::object();
  const fw::Json now = fields();
  for (const auto& [key, value] : now.items()) {
    // Reading a missing key of a const object is undefined; this works because fields writes the
    // same keys for every draft.
    const fw::Json& old = before[key];
    const bool same = value.is_array() && old.is_array() ? joinedTexts(value) == joinedTexts(old) : value == old;
    if (!same) patch[key] = value;
  }
  // Not part of fields, so it is compared here and a create body never carries it.
  if (isActive != supplier.isActive) patch["isActive"] = isActive;
  // Written even when nothing changed, so the patch is never empty.
  patch["expectedVersion"] = supplier.version;
  return patch;
}

std::optional<std::string> supplierEmailError(const std::string& text) {
  if (text.empty()) return std::nullopt;
  static const std::regex pattern(R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)");
  if (std::regex_match(text, pattern)) return std::nullopt;
  return std::string("offEmailInvalid");
}

std::optional<std::string> supplierTermsError(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const std::optional<std::int64_t> days = supplierTermsValue(text);
  // Both ends are allowed: "0" and "365" pass, "-1" and "366" do not. A text of blanks gives no
  // value and is an error, unlike an empty one.
  if (days && *days >= 0 && *days <= 365) return std::nullopt;
  return std::string("offTermsInvalid");
}

std::optional<std::int64_t> supplierTermsValue(const std::string& text) {
  const std::string trimmed = fw::trimmedText(text);
  // Up to 18 characters always fit in 64 bits, so stoll below cannot overflow and throw.
  if (trimmed.empty() || trimmed.size() > 18) return std::nullopt;
  std::size_t i = trimmed[0] == '-' || trimmed[0] == '+' ? 1 : 0;
  // A sign alone has no digits, and stoll would throw on it.
  if (i == trimmed.size()) return std::nullopt;
  for (std::size_t k = i; k < trimmed.size(); ++k)
    if (trimmed[k] < '0' || trimmed[k] > '9') return std::nullopt;
  return std::stoll(trimmed);
}

std::string supplierRateText(const std::optional<double>& rate) {
  if (!rate) return "\u2014";
  // The rate is a fraction: 0.456 gives "46 %". A missing rate shows a dash and so differs from "0
  // %".
  return std::to_string(static_cast<long long>(std::llround(*rate * 100))) + " %";
}

}  // namespace app::office
