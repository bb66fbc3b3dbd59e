#pragma once

#include <glibmm/datetime.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/office/office_records.h"
#include "data/suppliers/supplier_standing.h"
#include "json/json.h"

// The supplier register's records: one supplier's detail with its delivery record and
// evaluations, the editable copy of a supplier with the bodies it sends, the field rules of
// its form.
namespace app::office {

// How the supplier has served the plant and how buyers rated it, as its page shows them.
using SupplierStats = suppliers::SupplierStats;
using SupplierEvaluation = suppliers::SupplierEvaluation;

// The supplier read: the supplier (from a non-empty "supplier" object, else the answer
// itself), its "stats" and its "evaluations" (elements that are no object skipped).
struct SupplierDetail {
  Supplier supplier;
  SupplierStats stats;
  std::vector<SupplierEvaluation> evaluations;

  static SupplierDetail fromJson(const fw::Json& body);
};

// A supplier from a non-empty "supplier" object of the answer, else from the answer.
Supplier supplierOf(const fw::Json& body);

// The five supplier categories, in the order they are always offered.
const std::vector<std::string>& supplierCategoryCodes();

// The editable copy of a supplier in the supplier form.
struct SupplierDraft {
  std::string name;
  std::string code;
  std::string taxId;
  std::string registryNumber;
  std::string phone;
  std::string email;
  std::string address;
  std::string contactName;
  std::vector<std::string> categories;
  std::optional<std::int64_t> paymentTermsDays;
  std::string notes;
  bool isActive = true;

  static SupplierDraft of(const Supplier& supplier);

  // Every key in its order ("name", "code", "taxId", "registryNumber", "phone", "email",
  // "address", "contactName", "categories", "paymentTermsDays", "notes"), texts trimmed,
  // null for an empty one (the name stays a text). The categories: the five codes held, in
  // their fixed order, then any other code held, in the draft's order, so that a code this
  // form does not offer survives an edit.
  fw::Json fields() const;
  bool isValid() const;
  // "orgId" first when known, then every field that is not null; never "isActive".
  fw::Json toCreateJson(const std::optional<std::string>& orgId) const;
  // What changed against `supplier` (lists compared as their texts joined by ","; a
  // cleared value as null), "isActive" when changed, and "expectedVersion" last.
  fw::Json patchFrom(const Supplier& supplier) const;
};

// The form's rules on a trimmed text, as the key of their message, none when it passes:
// an e-mail is empty or "x@y.z" without blanks or a second "@"; payment terms are empty or
// a whole number from 0 to 365.
std::optional<std::string> supplierEmailError(const std::string& text);
std::optional<std::string> supplierTermsError(const std::string& text);
// The payment terms typed, read as a whole number (a sign allowed); none otherwise.
std::optional<std::int64_t> supplierTermsValue(const std::string& text);

// A rate as a whole percentage ("93 %"), "—" without one.
std::string supplierRateText(const std::optional<double>& rate);

}  // namespace app::office
