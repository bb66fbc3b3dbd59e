#pragma once

#include <map>
#include <optional>
#include <string>

#include "json/json.h"

// What the driver file's forms send back. Create bodies leave out members without a
// value; update bodies send every member, null for an emptied one. Members in the order
// the server documents them.
namespace app {

struct LicenseDraft {
  std::string number;
  std::string category;
  std::string verificationStatus;  // "unverified", "verified" or "expired"
  std::optional<std::string> issuedAt;
  std::optional<std::string> expiresAt;
  std::optional<std::string> authority;

  // All six members; absent dates and a blank authority as null.
  fw::Json toJson() const;
};

struct CertificationDraft {
  std::string type;
  std::optional<std::string> number;
  std::optional<std::string> issuedAt;
  std::optional<std::string> expiresAt;

  // "certificationType", then the number only when not blank and each date only when set.
  fw::Json toJson() const;
};

struct ContactDraft {
  std::string name;
  std::string phone;  // already normalised
  std::optional<std::string> relationship;

  fw::Json toJson() const;
};

struct DriverDocumentDraft {
  std::string documentType;
  std::optional<std::string> number;
  std::optional<std::string> issuedAt;
  std::optional<std::string> expiresAt;

  // All four members, null for what is absent (a null clears a date on the server).
  fw::Json toPatch() const;
  // The text fields of an upload: only what has a value.
  std::map<std::string, std::string> toFields() const;
};

struct AssignmentDraft {
  std::string orgId;
  std::string driverId;
  std::string vehicleId;
  std::string startsAt;  // ISO 8601 in UTC
  std::string assignmentType;
  std::optional<std::string> notes;
  bool replaceCurrentPrimary = false;

  fw::Json toJson() const;
};

// A new incident recorded by a manager.
struct IncidentDraft {
  std::string type;
  std::string severity;
  std::string occurredAt;  // ISO 8601
  std::optional<std::string> description;
  std::optional<std::string> vehicleId;

  // "incidentType" trimmed, "severity", "occurredAt", "source": "manager", then the
  // description trimmed when not blank and the vehicle id when not empty.
  fw::Json toJson() const;
};

// A new availability period, starting when the server records it.
struct AvailabilityDraft {
  std::string status;
  std::optional<std::string> endsAt;  // ISO 8601; none: open-ended
  std::optional<std::string> reason;

  // "status", then "endsAt" when set and "reason" trimmed when not blank; no start.
  fw::Json toJson() const;
};

}  // namespace app
