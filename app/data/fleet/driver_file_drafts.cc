/*
 * Builds request bodies from the drafts: free text is trimmed, dates and fixed codes pass through
 * unchanged, and each method settles how a missing value is expressed. Two helpers carry that last
 * choice: orNull keeps the member with a null, putWhenSet leaves it out. Both are fed by
 * trimmedOrNone where blank text should count as missing.
 */
#include "data/fleet/driver_file_drafts.h"

#include <nlohmann/json.hpp>

#include <json/json_members.h>
#include <text/trimmed_text.h>

namespace app {

namespace {

// The text trimmed, none when absent or blank.
std::optional<std::string> trimmedOrNone(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string trimmed = fw::trimmedText(*text);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

fw::Json orNull(const std::optional<std::string>& text) { return text ? fw::Json(*text) : fw::Json(nullptr); }

void putWhenSet(fw::Json& body, const char* key, const std::optional<std::string>& text) {
  if (text) body[key] = *text;
}

}  // namespace

// Number and category go out even when trimming leaves them empty; only the authority turns blank
// into null.
fw::Json LicenseDraft::toJson() const {
  fw::Json body = fw::Json::object();
  body["licenseNumber"] = fw::trimmedText(number);
  body["licenseCategory"] = fw::trimmedText(category);
  body["verificationStatus"] = verificationStatus;
  body["issuedAt"] = orNull(issuedAt);
  body["expiresAt"] = orNull(expiresAt);
  body["issuingAuthority"] = orNull(trimmedOrNone(authority));
  return body;
}

// A blank number is left out of the body, not sent as null the way LicenseDraft sends a blank
// authority.
fw::Json CertificationDraft::toJson() const {
  fw::Json body = fw::Json::object();
  body["certificationType"] = fw::trimmedText(type);
  putWhenSet(body, "certificateNumber", trimmedOrNone(number));
  putWhenSet(body, "issuedAt", issuedAt);
  putWhenSet(body, "expiresAt", expiresAt);
  return body;
}

fw::Json ContactDraft::toJson() const {
  fw::Json body = fw::Json::object();
  body["contactName"] = fw::trimmedText(name);
  body["phone"] = phone;
  putWhenSet(body, "relationship", trimmedOrNone(relationship));
  return body;
}

fw::Json DriverDocumentDraft::toPatch() const {
  fw::Json body = fw::Json::object();
  body["documentType"] = documentType;
  body["documentNumber"] = orNull(trimmedOrNone(number));
  body["issuedAt"] = orNull(issuedAt);
  body["expiresAt"] = orNull(expiresAt);
  return body;
}

// A field map holds text only, so a null has no form here and an absent value is left out, unlike
// in toPatch.
std::map<std::string, std::string> DriverDocumentDraft::toFields() const {
  std::map<std::string, std::string> fields{{"documentType", documentType}};
  if (auto n = trimmedOrNone(number)) fields["documentNumber"] = *n;
  if (issuedAt) fields["issuedAt"] = *issuedAt;
  if (expiresAt) fields["expiresAt"] = *expiresAt;
  return fields;
}

fw::Json AssignmentDraft::toJson() const {
  fw::Json body = fw::Json::object();
  body["orgId"] = orgId;
  body["driverId"] = driverId;
  body["vehicleId"] = vehicleId;
  body["assignmentType"] = assignmentType;
  body["startsAt"] = startsAt;
  // Sent only as true; the member's absence stands for false.
  if (replaceCurrentPrimary) body["replaceCurrentPrimary"] = true;
  putWhenSet(body, "notes", trimmedOrNone(notes));
  return body;
}

fw::Json IncidentDraft::toJson() const {
  fw::Json body = fw::Json::object();
  body["incidentType"] = fw::trimmedText(type);
  body["severity"] = severity;
  body["occurredAt"] = occurredAt;
  // Fixed for this draft, so a form cannot choose another source.
  body["source"] = "manager";
  putWhenSet(body, "description", trimmedOrNone(description));
  // An empty id would name no vehicle, so it counts as none.
  if (vehicleId && !vehicleId->empty()) body["vehicleId"] = *vehicleId;
  return body;
}

fw::Json AvailabilityDraft::toJson() const {
  fw::Json body = fw::Json::object();
  body["status"] = status;
  // An open-ended period goes out without "endsAt", not with a null.
  putWhenSet(body, "endsAt", endsAt);
  putWhenSet(body, "reason", trimmedOrNone(reason));
  return body;
}

}  // namespace app
