/*
 * Reads complaints from JSON replies, for the staff and the customer endpoints alike. Both parsers
 * let only objects with an id through to the shared field reader, which fills gaps with defaults
 * or leaves the optional fields unset.
 */
#include "data/quality/quality_complaint.h"

#include <json/json_lists.h>
#include <json/json_members.h>

namespace app {

using fw::json::optionalTrimmedText;

// The defaults match the struct's member initialisers and have to change with them. Does not check
// for an id itself: an object without one gives a complaint whose id is empty.
QualityComplaint QualityComplaint::fromJson(const fw::Json& json) {
  QualityComplaint complaint;
  complaint.id = optionalTrimmedText(json, "id").value_or("");
  complaint.number = optionalTrimmedText(json, "number").value_or("—");
  complaint.category = optionalTrimmedText(json, "category").value_or("other");
  complaint.status = optionalTrimmedText(json, "status").value_or("received");
  complaint.description = optionalTrimmedText(json, "description").value_or("");
  complaint.siteName = optionalTrimmedText(json, "siteName");
  complaint.deliveryNoteNumber = optionalTrimmedText(json, "deliveryNoteNumber");
  complaint.response = optionalTrimmedText(json, "response");
  complaint.respondedAt = optionalTrimmedText(json, "respondedAt");
  complaint.closedAt = optionalTrimmedText(json, "closedAt");
  complaint.receivedAt = optionalTrimmedText(json, "receivedAt");
  return complaint;
}

std::vector<QualityComplaint> QualityComplaint::parseList(const fw::Json& reply) {
  std::vector<QualityComplaint> list;
  for (const fw::Json& entry : fw::json::listOfObjectsNaming(reply, "complaints", "id"))
    list.push_back(fromJson(entry));
  return list;
}

std::optional<QualityComplaint> QualityComplaint::parse(const fw::Json& reply) {
  const fw::Json* record = fw::json::objectMemberNaming(reply, "complaint", "id");
  // No record is reported as none, so a caller can tell it from a complaint made up of defaults.
  if (!record) return std::nullopt;
  return fromJson(*record);
}

}  // namespace app
