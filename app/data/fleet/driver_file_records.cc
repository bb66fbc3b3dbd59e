#include "data/fleet/driver_file_records.h"

#include <json/json_readers.h>

#include <nlohmann/json.hpp>
#include <string_view>

#include "data/fleet/truck_label.h"
#include "data/text_form.h"
#include "data/wire/wire_values.h"

namespace app {

namespace {

std::optional<std::string> nonBlank(const fw::Json& object, std::string_view key) {
  auto text = stringMember(object, key);
  if (!text || trimmedText(*text).empty()) return std::nullopt;
  return text;
}

}  // namespace

fw::Json objectOrEmpty(const fw::Json& value) { return value.is_object() ? value : fw::Json::object(); }

DriverLicense DriverLicense::fromJson(const fw::Json& object) {
  DriverLicense l;
  l.id = textFormOr(object, "id");
  l.licenseNumber = textFormOr(object, "licenseNumber");
  l.licenseCategory = textFormOr(object, "licenseCategory");
  l.verificationStatus = textFormOr(object, "verificationStatus", "unverified");
  l.issuedAt = nonBlank(object, "issuedAt");
  l.expiresAt = nonBlank(object, "expiresAt");
  l.issuingAuthority = nonBlank(object, "issuingAuthority");
  return l;
}

DriverCertification DriverCertification::fromJson(const fw::Json& object) {
  DriverCertification c;
  c.id = textFormOr(object, "id");
  c.certificationType = textFormOr(object, "certificationType");
  c.certificateNumber = nonBlank(object, "certificateNumber");
  c.issuedAt = nonBlank(object, "issuedAt");
  c.expiresAt = nonBlank(object, "expiresAt");
  return c;
}

DriverContact DriverContact::fromJson(const fw::Json& object) {
  DriverContact c;
  c.id = textFormOr(object, "id");
  c.contactName = textFormOr(object, "contactName");
  c.phone = textFormOr(object, "phone");
  c.relationship = nonBlank(object, "relationship");
  return c;
}

DriverDocument DriverDocument::fromJson(const fw::Json& object) {
  DriverDocument d;
  d.id = textFormOr(object, "id");
  d.documentType = textFormOr(object, "documentType", "other");
  d.documentNumber = nonBlank(object, "documentNumber");
  d.issuedAt = nonBlank(object, "issuedAt");
  d.expiresAt = nonBlank(object, "expiresAt");
  d.storageKey = textFormOr(object, "storageKey");
  d.version = fw::readOptionalInt(object, "version");
  return d;
}

DriverAssignment DriverAssignment::fromJson(const fw::Json& object) {
  DriverAssignment a;
  const fw::Json vehicle = objectOrEmpty(wire::objectOr(object, "vehicle"));
  a.id = textFormOr(object, "id");
  a.vehicleId = textFormOf(object, "vehicleId").value_or(textFormOr(vehicle, "id"));
  a.assignmentType = textFormOr(object, "assignmentType", "primary");
  a.status = textFormOr(object, "status", "active");
  a.startsAt = textFormOr(object, "startsAt");
  a.endsAt = nonBlank(object, "endsAt");
  const auto name = nonBlank(vehicle, "name");
  const auto plate = nonBlank(vehicle, "plate");
  if (name || plate) a.vehicleLabel = truckLabel(name, plate);
  a.notes = nonBlank(object, "notes");
  return a;
}

}  // namespace app
