#pragma once

#include <glibmm/datetime.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/supply/date_time_equality.h"
#include "json/json.h"

namespace app::supply {

// The editable line of the request form.
struct RequestDraftLine {
  std::string itemType = "part";  // "part", "material", "fuel", "service" or "other"
  std::optional<std::string> stockItemId;
  std::optional<std::string> plantMaterialId;
  std::string description;
  double quantity = 1;
  std::string unit = "pcs";  // as typed or stored, never its display label
  std::optional<double> estimatedUnitPrice;

  // A new line of a request for `department`: material in "t" for the plant, else a part
  // in "pcs"; no description, quantity 1, no ids and no price.
  static RequestDraftLine forDepartment(const std::string& department);

  // A description that is not blank and a quantity above zero (NaN is not).
  bool isValid() const;
  // "itemType", "stockItemId" and "plantMaterialId" when set, "description" trimmed,
  // "quantity", "unit" trimmed ("pcs" when empty), "estimatedUnitPrice" when set.
  fw::Json toJson() const;

  bool operator==(const RequestDraftLine&) const = default;
};

// The sum of quantity × estimated unit price over every line, a missing price counting 0.
double requestDraftTotal(const std::vector<RequestDraftLine>& lines);

// The editable decision of the quality check on one receipt line.
struct CheckDraftLine {
  std::string lineId;
  double received = 0;
  double accepted = 0;  // everything accepted at first
  std::string reason;

  CheckDraftLine(std::string id, double quantityReceived)
      : lineId(std::move(id)), received(quantityReceived), accepted(quantityReceived) {}

  // received − accepted, or 0 when that is not above 0.
  double refused() const;
  // Accepted is a number from 0 to received, and a refusal carries a reason.
  bool isValid() const;

  bool operator==(const CheckDraftLine&) const = default;
};

// The body of a new purchase request: "department", "originalRequesterName" and "reason"
// trimmed when not blank, "neededBy" as YYYY-MM-DD when given, "submit", then the valid
// lines.
fw::Json buildRequestPayload(const std::string& department, const std::vector<RequestDraftLine>& lines,
                             const std::optional<Glib::DateTime>& neededBy, const std::string& originalRequesterName,
                             const std::string& reason, bool submit);

// The body of a goods receipt: "deliveryNoteRef" and "notes" when not blank, then one line
// per order line whose received quantity is above 0, in the given order.
fw::Json buildReceiptPayload(const std::string& deliveryNoteRef, const std::string& notes,
                             const std::vector<std::pair<std::string, double>>& quantities);

// The body of the quality check: one line per draft, with its reason only when something
// is refused and the reason is not blank.
fw::Json buildCheckPayload(const std::vector<CheckDraftLine>& lines);

}  // namespace app::supply
