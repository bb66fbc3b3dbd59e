/*
 * Converts the JSON entries of a driver's file into plain records, one reader per kind. The
 * readers share no state and differ mainly in which members get a default and which stay optional.
 * The defaults passed here repeat the member initialisers of the structs, so a missing member
 * reads the same as in a default-made record; change both together. Entries that belong to a
 * vehicle also get a display label from their nested vehicle.
 */
#include "data/fleet/driver_file_records.h"

#include <nlohmann/json.hpp>
#include <string_view>

#include <json/json_members.h>
#include <json/json_numbers.h>
#include <json/json_text.h>
#include <text/trimmed_text.h>
#include "data/fleet/truck_label.h"

namespace app {

namespace {

// truckLabel of a nested vehicle's name and plate, when either is not blank.
std::optional<std::string> vehicleLabelOf(const fw::Json& vehicle) {
  // One of the two is enough for a label; with both blank or missing there is none, and truckLabel
  // is not called.
  const auto name = fw::json::optionalNonBlankString(vehicle, "name");
  const auto plate = fw::json::optionalNonBlankString(vehicle, "plate");
  if (!name && !plate) return std::nullopt;
  return truckLabel(name, plate);
}

}  // namespace

// Gives back a copy, so the result does not depend on the argument staying alive. This one takes
// the value itself; its namesake in fw::json, called below, looks a member up first.
fw::Json objectOrEmpty(const fw::Json& value) { return value.is_object() ? value : fw::Json::object(); }

DriverLicense DriverLicense::fromJson(const fw::Json& object) {
  DriverLicense l;
  l.id = fw::json::text(object, "id");
  l.licenseNumber = fw::json::text(object, "licenseNumber");
  l.licenseCategory = fw::json::text(object, "licenseCategory");
  l.verificationStatus = fw::json::text(object, "verificationStatus", "unverified");
  l.issuedAt = fw::json::optionalNonBlankString(object, "issuedAt");
  l.expiresAt = fw::json::optionalNonBlankString(object, "expiresAt");
  l.issuingAuthority = fw::json::optionalNonBlankString(object, "issuingAuthority");
  return l;
}

DriverCertification DriverCertification::fromJson(const fw::Json& object) {
  DriverCertification c;
  c.id = fw::json::text(object, "id");
  c.certificationType = fw::json::text(object, "certificationType");
  c.certificateNumber = fw::json::optionalNonBlankString(object, "certificateNumber");
  c.issuedAt = fw::json::optionalNonBlankString(object, "issuedAt");
  c.expiresAt = fw::json::optionalNonBlankString(object, "expiresAt");
  return c;
}

DriverContact DriverContact::fromJson(const fw::Json& object) {
  DriverContact c;
  c.id = fw::json::text(object, "id");
  c.contactName = fw::json::text(object, "contactName");
  c.phone = fw::json::text(object, "phone");
  c.relationship = fw::json::optionalNonBlankString(object, "relationship");
  return c;
}

DriverDocument DriverDocument::fromJson(const fw::Json& object) {
  DriverDocument d;
  d.id = fw::json::text(object, "id");
  d.documentType = fw::json::text(object, "documentType", "other");
  d.documentNumber = fw::json::optionalNonBlankString(object, "documentNumber");
  d.issuedAt = fw::json::optionalNonBlankString(object, "issuedAt");
  d.expiresAt = fw::json::optionalNonBlankString(object, "expiresAt");
  d.storageKey = fw::json::text(object, "storageKey");
  // A missing version stays none, and the repository then sends no version with an update or
  // delete.
  d.version = fw::json::optionalTruncatedNumber(object, "version");
  return d;
}

DriverAssignment DriverAssignment::fromJson(const fw::Json& object) {
  DriverAssignment a;
  // An absent vehicle becomes an empty object here, so the id and label reads below need no check
  // of their own.
  const fw::Json vehicle = fw::json::objectOrEmpty(object, "vehicle");
  a.id = fw::json::text(object, "id");
  // The nested id is read in any case, but counts only when "vehicleId" yields no text.
  a.vehicleId = fw::json::optionalText(object, "vehicleId").value_or(fw::json::text(vehicle, "id"));
  a.assignmentType = fw::json::text(object, "assignmentType", "primary");
  // A missing status reads as "active", and isActive() is then true.
  a.status = fw::json::text(object, "status", "active");
  a.startsAt = fw::json::text(object, "startsAt");
  a.endsAt = fw::json::optionalNonBlankString(object, "endsAt");
  a.vehicleLabel = vehicleLabelOf(vehicle);
  a.notes = fw::json::optionalNonBlankString(object, "notes");
  return a;
}

DriverIncident DriverIncident::fromJson(const fw::Json& object) {
  DriverIncident i;
  const fw::Json vehicle = fw::json::objectOrEmpty(object, "vehicle");
  i.id = fw::json::text(object, "id");
  i.incidentType = fw::json::text(object, "incidentType");
  i.severity = fw::json::text(object, "severity", "medium");
  i.verificationStatus = fw::json::text(object, "verificationStatus", "unverified");
  // No default is given and the member is not optional, so code that parses the time has to expect
  // an empty text.
  i.occurredAt = fw::json::text(object, "occurredAt");
  i.description = fw::json::optionalNonBlankString(object, "description");
  i.vehicleLabel = vehicleLabelOf(vehicle);
  i.version = fw::json::optionalTruncatedNumber(object, "version");
  return i;
}

AvailabilityEntry AvailabilityEntry::fromJson(const fw::Json& object) {
  AvailabilityEntry a;
  a.id = fw::json::text(object, "id");
  a.status = fw::json::text(object, "status");
  a.startsAt = fw::json::text(object, "startsAt");
  // Blank text counts as none too, so such a period reads as open-ended.
  a.endsAt = fw::json::optionalNonBlankString(object, "endsAt");
  a.reason = fw::json::optionalNonBlankString(object, "reason");
  return a;
}

}  // namespace app
