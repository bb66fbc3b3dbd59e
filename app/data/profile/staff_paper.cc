/*
 * Decodes a paper from JSON and tells which facts its kind asks for. Kinds are plain texts
 * throughout, so one that is not known here is still kept, asks for nothing and gets a label key.
 */
#include "data/profile/staff_paper.h"

#include <json/json_members.h>

#include <nlohmann/json.hpp>

namespace app {

StaffPaper StaffPaper::fromJson(const fw::Json& item) {
  namespace json = fw::json;
  StaffPaper paper;
  paper.id = json::text(item, "id", "null");
  paper.kind = json::text(item, "kind", "other");
  paper.status = json::text(item, "status", "pending");
  paper.number = json::nullableString(item, "number");
  paper.category = json::nullableString(item, "category");
  paper.expiry = json::nullableString(item, "expiresAt");
  paper.rejectReason = json::nullableString(item, "rejectReason");
  paper.personName = json::nullableString(item, "personName");
  paper.mimeType = json::text(item, "mimeType");
  paper.vehicleId = json::nullableString(item, "vehicleId");
  paper.vehicleName = json::nullableString(item, "vehicleName");
  return paper;
}

PaperFactsAsked paperFactsAsked(std::string_view kind) {
  PaperFactsAsked asked;
  if (kind == "id_card") {
    asked.number = asked.expiry = true;
  } else if (kind == "driving_licence") {
    // This kind alone asks for a category and insists on the number; the expiry is asked for but
    // may be left out.
    asked.number = asked.category = asked.expiry = asked.numberRequired = true;
  } else if (kind == "medical_certificate") {
    asked.expiry = true;
  } else {
    // Truck kinds come from the shared list, so a kind added there gets these facts too. Kinds
    // such as "trade_certificate" or "other" match nothing, and every flag stays false.
    for (std::string_view truck : kTruckPaperKinds)
      if (kind == truck) asked.number = asked.expiry = asked.expiryRequired = true;
  }
  return asked;
}

std::string paperLabelKey(std::string_view kind) { return "paper_" + std::string(kind); }

}  // namespace app
