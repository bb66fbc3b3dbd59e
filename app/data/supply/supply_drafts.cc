/*
 * Checks what was typed into request and goods-check drafts and builds the JSON bodies for
 * requests, receipts and checks. Texts are trimmed on the way out, and optional ones are left out
 * when blank rather than sent empty. The request and receipt builders drop unusable lines, while
 * the check builder sends every line it gets. Nothing is kept or sent here.
 */
#include "data/supply/supply_drafts.h"

#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>

namespace app::supply {

namespace {

// The calendar date of `day` as year, month and day joined by hyphens, the year padded to
// four digits.
std::string calendarDate(const Glib::DateTime& day) {
  // Uses the date in the value's own time zone, so the chosen day does not shift: 7 March 2025
  // gives 2025-03-07.
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.get_year(), day.get_month(), day.get_day_of_month());
  return text;
}

}  // namespace

// Any department but "plant" keeps the defaults of the struct.
RequestDraftLine RequestDraftLine::forDepartment(const std::string& department) {
  RequestDraftLine line;
  if (department == "plant") {
    line.itemType = "material";
    line.unit = "t";
  }
  return line;
}

// A NaN quantity fails the comparison and so makes the line invalid.
bool RequestDraftLine::isValid() const { return !fw::trimmedText(description).empty() && quantity > 0; }

fw::Json RequestDraftLine::toJson() const {
  fw::Json json = fw::Json::object();
  json["itemType"] = itemType;
  if (stockItemId) json["stockItemId"] = *stockItemId;
  if (plantMaterialId) json["plantMaterialId"] = *plantMaterialId;
  json["description"] = fw::trimmedText(description);
  json["quantity"] = quantity;
  const std::string trimmedUnit = fw::trimmedText(unit);
  // A blank unit is sent as "pcs", so the key is present in every line.
  json["unit"] = trimmedUnit.empty() ? std::string("pcs") : trimmedUnit;
  if (estimatedUnitPrice) json["estimatedUnitPrice"] = *estimatedUnitPrice;
  return json;
}

// A line without a price adds 0: 3 at 2.5 and 4 unpriced give 7.5. Validity is not looked at here.
double requestDraftTotal(const std::vector<RequestDraftLine>& lines) {
  double total = 0;
  for (const RequestDraftLine& line : lines) total += line.quantity * line.estimatedUnitPrice.value_or(0);
  return total;
}

// Received 10 and accepted 7 gives 3. Accepting more than was received gives 0, never a negative
// amount.
double CheckDraftLine::refused() const {
  const double left = received - accepted;
  return left > 0 ? left : 0;
}

bool CheckDraftLine::isValid() const {
  // NaN is tested by name because it compares false with both bounds and would otherwise pass.
  if (std::isnan(accepted) || accepted < 0 || accepted > received) return false;
  return refused() == 0 || !fw::trimmedText(reason).empty();
}

fw::Json buildRequestPayload(const std::string& department, const std::vector<RequestDraftLine>& lines,
                             const std::optional<Glib::DateTime>& neededBy, const std::string& originalRequesterName,
                             const std::string& reason, bool submit) {
  fw::Json body = fw::Json::object();
  body["department"] = department;
  if (std::string name = fw::trimmedText(originalRequesterName); !name.empty()) body["originalRequesterName"] = name;
  if (std::string why = fw::trimmedText(reason); !why.empty()) body["reason"] = why;
  if (neededBy) body["neededBy"] = calendarDate(*neededBy);
  body["submit"] = submit;
  fw::Json sent = fw::Json::array();
  // Invalid lines are skipped without an error, so a draft with no valid line gives an empty list.
  for (const RequestDraftLine& line : lines)
    if (line.isValid()) sent.push_back(line.toJson());
  body["lines"] = std::move(sent);
  return body;
}

fw::Json buildReceiptPayload(const std::string& deliveryNoteRef, const std::string& notes,
                             const std::vector<std::pair<std::string, double>>& quantities) {
  fw::Json body = fw::Json::object();
  if (std::string ref = fw::trimmedText(deliveryNoteRef); !ref.empty()) body["deliveryNoteRef"] = ref;
  if (std::string text = fw::trimmedText(notes); !text.empty()) body["notes"] = text;
  fw::Json lines = fw::Json::array();
  for (const auto& [orderLineId, quantity] : quantities) {
    // Written as a negation so that NaN is skipped along with zero and negative quantities.
    if (!(quantity > 0)) continue;
    fw::Json line = fw::Json::object();
    line["orderLineId"] = orderLineId;
    line["quantityReceived"] = quantity;
    lines.push_back(std::move(line));
  }
  body["lines"] = std::move(lines);
  return body;
}

// Does not call isValid, so the drafts must be checked beforehand.
fw::Json buildCheckPayload(const std::vector<CheckDraftLine>& drafts) {
  fw::Json lines = fw::Json::array();
  for (const CheckDraftLine& draft : drafts) {
    fw::Json line = fw::Json::object();
    line["lineId"] = draft.lineId;
    line["quantityAccepted"] = draft.accepted;
    // A reason left over on a line that is now fully accepted is not sent.
    if (std::string reason = fw::trimmedText(draft.reason); draft.refused() > 0 && !reason.empty())
      line["rejectionReason"] = reason;
    lines.push_back(std::move(line));
  }
  fw::Json body = fw::Json::object();
  body["lines"] = std::move(lines);
  return body;
}

}  // namespace app::supply
