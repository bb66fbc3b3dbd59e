#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "json/json.h"

// The records of a driver's file as the server sends them. Every reader takes any JSON
// value and never fails on content: "text" members take a value's text form (a number
// as its decimal text) or their default; optional texts are kept, untrimmed, only when
// they are texts that are not blank; the version is a number's integer part.
namespace app {

struct DriverLicense {
  std::string id;
  std::string licenseNumber;
  std::string licenseCategory;
  // "unverified", "verified" or "expired".
  std::string verificationStatus = "unverified";
  std::optional<std::string> issuedAt;
  std::optional<std::string> expiresAt;
  std::optional<std::string> issuingAuthority;

  static DriverLicense fromJson(const fw::Json& object);
  bool operator==(const DriverLicense&) const = default;
};

struct DriverCertification {
  std::string id;
  std::string certificationType;
  std::optional<std::string> certificateNumber;
  std::optional<std::string> issuedAt;
  std::optional<std::string> expiresAt;

  static DriverCertification fromJson(const fw::Json& object);
  bool operator==(const DriverCertification&) const = default;
};

struct DriverContact {
  std::string id;
  std::string contactName;
  std::string phone;  // as the server sends it
  std::optional<std::string> relationship;

  static DriverContact fromJson(const fw::Json& object);
  bool operator==(const DriverContact&) const = default;
};

struct DriverDocument {
  std::string id;
  std::string documentType = "other";
  std::optional<std::string> documentNumber;
  std::optional<std::string> issuedAt;
  std::optional<std::string> expiresAt;
  // A key beginning with "fleet/" marks a file that can be downloaded.
  std::string storageKey;
  // The row version that updates and deletes send back.
  std::optional<std::int64_t> version;

  static DriverDocument fromJson(const fw::Json& object);
  bool operator==(const DriverDocument&) const = default;
};

struct DriverAssignment {
  std::string id;
  // "vehicleId", else the nested vehicle's "id".
  std::string vehicleId;
  std::string assignmentType = "primary";  // or "secondary"
  std::string status = "active";           // or "ended", "cancelled"
  std::string startsAt;
  std::optional<std::string> endsAt;  // none while open
  // truckLabel of the nested vehicle's name and plate, when either is not blank.
  std::optional<std::string> vehicleLabel;
  std::optional<std::string> notes;

  static DriverAssignment fromJson(const fw::Json& object);
  bool isActive() const { return status == "active"; }
  bool operator==(const DriverAssignment&) const = default;
};

// Something recorded about a driver. Known severities: "info", "low", "medium", "high",
// "critical"; known verification states: "unverified", "confirmed", "dismissed".
struct DriverIncident {
  std::string id;
  std::string incidentType;
  std::string severity = "medium";
  std::string verificationStatus = "unverified";
  std::string occurredAt;  // ISO 8601; empty when the server sent none
  std::optional<std::string> description;
  // truckLabel of the nested vehicle's name and plate, when either is not blank.
  std::optional<std::string> vehicleLabel;
  // The row version that a verification sends back.
  std::optional<std::int64_t> version;

  static DriverIncident fromJson(const fw::Json& object);
  bool operator==(const DriverIncident&) const = default;
};

// One availability period of a driver. Known states: "available", "assigned", "leave",
// "unavailable".
struct AvailabilityEntry {
  std::string id;
  std::string status;
  std::string startsAt;
  std::optional<std::string> endsAt;  // none: open-ended
  std::optional<std::string> reason;

  static AvailabilityEntry fromJson(const fw::Json& object);
  bool operator==(const AvailabilityEntry&) const = default;
};

// The value when it is a JSON object, else an empty object.
fw::Json objectOrEmpty(const fw::Json& value);

}  // namespace app
