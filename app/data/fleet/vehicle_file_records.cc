/*
 * Converts a vehicle's specifications, inspections, odometer readings and status changes from the
 * server's JSON into plain structs, and turns specifications, inspections and new vehicles back
 * into request bodies. Reading fills in defaults for absent members, while trimming is left to the
 * writers. Two list helpers work out the whole specification list that a save or a removal has to
 * send. There is no mutable shared state, so each result depends on the arguments or the held
 * members alone.
 */
#include "data/fleet/vehicle_file_records.h"

#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>
#include <text/trimmed_text.h>

#include <algorithm>
#include <nlohmann/json.hpp>

namespace app {

namespace {

// The text trimmed, when something is left of it.
std::optional<std::string> nonBlank(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string trimmed = fw::trimmedText(*text);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

// A null or blank text leaves the member out altogether, instead of writing null or an empty
// string: " kg " is written as "kg", while "  " adds nothing. A plain string may be passed too, as
// it converts to the optional.
void putNonBlank(fw::Json& body, const char* key, const std::optional<std::string>& text) {
  if (auto value = nonBlank(text)) body[key] = *value;
}

}  // namespace

VehicleSpec VehicleSpec::fromJson(const fw::Json& object) {
  VehicleSpec entry;
  entry.key = fw::json::text(object, "key");
  entry.value = fw::json::text(object, "value");
  entry.unit = fw::json::optionalNonBlankString(object, "unit");
  return entry;
}

fw::Json VehicleSpec::toJson() const {
  fw::Json json = fw::Json::object();
  json["key"] = fw::trimmedText(key);
  json["value"] = fw::trimmedText(value);
  putNonBlank(json, "unit", unit);
  return json;
}

std::vector<VehicleSpec> specsWith(const std::vector<VehicleSpec>& current, const std::optional<std::string>& editedKey,
                                   VehicleSpec submitted) {
  std::vector<VehicleSpec> next;
  for (const VehicleSpec& entry : current) {
    // Dropping the edited name as well is what makes a rename work: with A, B, C held, editing A
    // into B drops both A and B and gives C, B. With no edited name, only a clash with the
    // submitted one removes an entry.
    if (editedKey && entry.key == *editedKey) continue;
    if (entry.key == submitted.key) continue;
    next.push_back(entry);
  }
  // The move has to wait until the loop is over, as the loop still compares against submitted.key.
  next.push_back(std::move(submitted));
  return next;
}

std::vector<VehicleSpec> specsWithout(const std::vector<VehicleSpec>& current, const std::string& key) {
  std::vector<VehicleSpec> next;
  std::copy_if(current.begin(), current.end(), std::back_inserter(next),
               [&key](const VehicleSpec& entry) { return entry.key != key; });
  return next;
}

InspectionItem InspectionItem::fromJson(const fw::Json& object) {
  InspectionItem item;
  item.checklistItem = fw::json::text(object, "checklistItem");
  // The fallback is given here again because this assignment overwrites the member's own initial
  // value.
  item.result = fw::json::text(object, "result", "ok");
  item.notes = fw::json::optionalNonBlankString(object, "notes");
  return item;
}

fw::Json InspectionItem::toJson() const {
  fw::Json json = fw::Json::object();
  json["checklistItem"] = checklistItem;
  json["result"] = result;
  putNonBlank(json, "notes", notes);
  return json;
}

VehicleInspection VehicleInspection::fromJson(const fw::Json& object) {
  VehicleInspection inspection;
  inspection.id = fw::json::text(object, "id");
  inspection.inspectionType = fw::json::text(object, "inspectionType", "pre_trip");
  inspection.inspectionDate = fw::json::text(object, "inspectionDate");
  inspection.odometer = fw::json::optionalNumber(object, "odometer");
  inspection.notes = fw::json::optionalNonBlankString(object, "notes");
  for (const fw::Json& entry : fw::json::listOfObjects(object, "items"))
    inspection.items.push_back(InspectionItem::fromJson(entry));
  return inspection;
}

// Counts exact matches only: "ok", "issue", "not_checked", "issue" gives 2.
int VehicleInspection::issueCount() const {
  return static_cast<int>(
      std::count_if(items.begin(), items.end(), [](const InspectionItem& item) { return item.result == "issue"; }));
}

fw::Json InspectionDraft::toJson() const {
  fw::Json json = fw::Json::object();
  json["inspectionType"] = inspectionType;
  json["status"] = "completed";
  // The list is written even when there are no items, as an empty array, unlike the optional
  // members below.
  fw::Json list = fw::Json::array();
  for (const InspectionItem& item : items) list.push_back(item.toJson());
  json["items"] = std::move(list);
  // Presence is tested, not the value, so a reading of 0 is still sent.
  if (odometer) json["odometer"] = *odometer;
  putNonBlank(json, "notes", notes);
  return json;
}

OdometerReading OdometerReading::fromJson(const fw::Json& object) {
  OdometerReading reading;
  reading.id = fw::json::text(object, "id");
  reading.readingValue = fw::json::number(object, "readingValue");
  reading.recordedAt = fw::json::text(object, "recordedAt");
  reading.source = fw::json::text(object, "source", "manual");
  return reading;
}

VehicleStatusChange VehicleStatusChange::fromJson(const fw::Json& object) {
  VehicleStatusChange change;
  change.id = fw::json::text(object, "id");
  change.newStatus = fw::json::text(object, "newStatus");
  change.changedAt = fw::json::text(object, "changedAt");
  change.previousStatus = fw::json::optionalNonBlankString(object, "previousStatus");
  change.reason = fw::json::optionalNonBlankString(object, "reason");
  return change;
}

fw::Json VehicleDraft::toJson() const {
  fw::Json json = fw::Json::object();
  json["orgId"] = orgId;
  json["name"] = fw::trimmedText(name);
  putNonBlank(json, "plate", plate);
  putNonBlank(json, "code", code);
  putNonBlank(json, "category", category);
  putNonBlank(json, "make", make);
  putNonBlank(json, "model", model);
  putNonBlank(json, "vin", vin);
  putNonBlank(json, "fuelType", fuelType);
  // The unit depends on the amount: "kg" with no capacityValue is dropped, while an amount of 0
  // counts as present and keeps it.
  if (capacityValue) putNonBlank(json, "capacityUnit", capacityUnit);
  putNonBlank(json, "color", color);
  putNonBlank(json, "notes", notes);
  if (year) json["year"] = *year;
  if (capacityValue) json["capacityValue"] = *capacityValue;
  if (ownershipType) json["ownershipType"] = *ownershipType;
  return json;
}

const std::vector<std::string>& vehicleOperationalStatuses() {
  // Built once, on the first call, and kept afterwards, so the returned reference does not dangle
  // when the function ends.
  static const std::vector<std::string> kStatuses = {"available",   "assigned",  "operating",
                                                     "maintenance", "breakdown", "out_of_service"};
  return kStatuses;
}

}  // namespace app
