#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

// The records of a vehicle's file: its specifications, inspections, odometer readings and
// status changes as the server sends them, and the bodies written for them. The readers
// take any JSON value and never fail on content: a "text" member is a value's text form
// (a number as its decimal text) or its default; an optional text is kept, untrimmed,
// only when it is a string that is not blank; an optional number is a JSON number only.
// The writers keep their members in a fixed order.
namespace app {

// One entry of a vehicle's technical specifications: a name unique within the vehicle, a
// value and a unit when one is given.
struct VehicleSpec {
  std::string key;
  std::string value;
  std::optional<std::string> unit;  // not blank, as received

  static VehicleSpec fromJson(const fw::Json& object);
  // "key", "value" trimmed, then "unit" trimmed when it is not blank.
  fw::Json toJson() const;
  bool operator==(const VehicleSpec&) const = default;
};

// The list that replaces `current` once `submitted` is saved: every entry of `current` in
// order, except the one named `editedKey` (when one is edited) and any named as the
// submitted entry, then the submitted entry at the end. Names compare exactly.
std::vector<VehicleSpec> specsWith(const std::vector<VehicleSpec>& current, const std::optional<std::string>& editedKey,
                                   VehicleSpec submitted);
// `current` without every entry named `key`.
std::vector<VehicleSpec> specsWithout(const std::vector<VehicleSpec>& current, const std::string& key);

// One point of an inspection's checklist and what was found there.
struct InspectionItem {
  std::string checklistItem;
  std::string result = "ok";  // "ok", "issue" or "not_checked"
  std::optional<std::string> notes;

  static InspectionItem fromJson(const fw::Json& object);
  // "checklistItem" and "result" as held, then "notes" trimmed when they are not blank.
  fw::Json toJson() const;
  bool operator==(const InspectionItem&) const = default;
};

struct VehicleInspection {
  std::string id;
  std::string inspectionType = "pre_trip";
  std::string inspectionDate;  // ISO 8601, or empty
  std::optional<double> odometer;
  std::optional<std::string> notes;
  std::vector<InspectionItem> items;

  static VehicleInspection fromJson(const fw::Json& object);
  // The items whose result is "issue".
  int issueCount() const;
  bool operator==(const VehicleInspection&) const = default;
};

// An inspection as it is recorded: always "completed".
struct InspectionDraft {
  std::string inspectionType;
  std::vector<InspectionItem> items;
  std::optional<double> odometer;
  std::string notes;

  // "inspectionType", "status", "items", then "odometer" when present and "notes" trimmed
  // when not blank.
  fw::Json toJson() const;
};

struct OdometerReading {
  std::string id;
  double readingValue = 0;  // kilometres; 0 unless a JSON number
  std::string recordedAt;
  std::string source = "manual";  // "manual" or "gps_estimate"

  static OdometerReading fromJson(const fw::Json& object);
  bool operator==(const OdometerReading&) const = default;
};

struct VehicleStatusChange {
  std::string id;
  std::string newStatus;
  std::string changedAt;
  std::optional<std::string> previousStatus;
  std::optional<std::string> reason;

  static VehicleStatusChange fromJson(const fw::Json& object);
  bool operator==(const VehicleStatusChange&) const = default;
};

// A vehicle as the create screen sends it to the organisation.
struct VehicleDraft {
  std::string orgId;
  std::string name;
  std::optional<std::string> plate;
  std::optional<std::string> code;
  std::optional<std::string> category;
  std::optional<std::string> make;
  std::optional<std::string> model;
  std::optional<std::int64_t> year;
  std::optional<std::string> vin;
  std::optional<std::string> fuelType;
  std::optional<double> capacityValue;
  std::optional<std::string> capacityUnit;
  std::optional<std::string> ownershipType;  // "owned", "leased", "rented" or "other"
  std::optional<std::string> color;
  std::optional<std::string> notes;

  // "orgId", "name" trimmed, the identity texts trimmed when not blank, "capacityUnit"
  // only beside a capacity, "color", "notes", "year", "capacityValue", "ownershipType".
  fw::Json toJson() const;
};

// The six operational statuses, in the order they are offered.
const std::vector<std::string>& vehicleOperationalStatuses();

}  // namespace app
