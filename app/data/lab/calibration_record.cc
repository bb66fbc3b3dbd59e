/*
 * Reads calibration records from JSON and compares them by value. listOf runs fromJson on the
 * objects of an answer, keeping their order, and equality treats times as instants.
 */
#include "data/lab/calibration_record.h"

#include <json/json_lists.h>
#include <json/json_members.h>

#include <nlohmann/json.hpp>
#include "base/time/json_instant.h"

namespace app {

namespace {

// Two missing times are equal, a missing and a present one are not. The dereference is reached
// only when both exist; 10:00 at +02:00 equals 08:00 UTC.
bool sameMoment(const std::optional<Glib::DateTime>& a, const std::optional<Glib::DateTime>& b) {
  return a.has_value() == b.has_value() && (!a || a->compare(*b) == 0);
}

}  // namespace

// Covers the whole struct, so a new field has to be added here or records differing only in it
// compare equal.
bool CalibrationRecord::operator==(const CalibrationRecord& other) const {
  return id == other.id && sameMoment(calibratedAt, other.calibratedAt) && performerName == other.performerName &&
         result == other.result && certificateNumber == other.certificateNumber &&
         hasCertificate == other.hasCertificate && sameMoment(nextDueAt, other.nextDueAt);
}

CalibrationRecord CalibrationRecord::fromJson(const fw::Json& value) {
  CalibrationRecord record;
  record.id = fw::json::text(value, "id");
  record.calibratedAt = utcInstant(value, "calibratedAt");
  record.performerName = fw::json::text(value, "performerName");
  // A record without a result counts as "pass"; other texts are not checked against
  // calibrationResults().
  record.result = fw::json::text(value, "result", "pass");
  record.certificateNumber = fw::json::optionalTrimmedText(value, "certificateNumber");
  record.hasCertificate = fw::json::flag(value, "hasCertificate");
  record.nextDueAt = utcInstant(value, "nextDueAt");
  return record;
}

std::vector<CalibrationRecord> CalibrationRecord::listOf(const fw::Json& answer) {
  std::vector<CalibrationRecord> records;
  for (const fw::Json& entry : fw::json::listOfObjects(answer, "records")) records.push_back(fromJson(entry));
  return records;
}

const std::vector<std::string>& calibrationResults() {
  static const std::vector<std::string> results{"pass", "adjusted", "fail"};
  return results;
}

}  // namespace app
