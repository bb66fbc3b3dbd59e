#pragma once

#include <glibmm/datetime.h>

#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace app {

// One calibration of one scale or instrument.
struct CalibrationRecord {
  std::string id;
  std::optional<Glib::DateTime> calibratedAt;  // in UTC; none when absent or unreadable
  std::string performerName;
  std::string result = "pass";               // "pass", "adjusted" or "fail"
  std::optional<std::string> certificateNumber;  // trimmed; none when blank
  bool hasCertificate = false;                // only for the JSON value true
  std::optional<Glib::DateTime> nextDueAt;    // in UTC

  bool operator==(const CalibrationRecord& other) const;

  static CalibrationRecord fromJson(const fw::Json& value);
  // The objects of the answer's "records" list; an empty list for any other answer.
  static std::vector<CalibrationRecord> listOf(const fw::Json& answer);
};

// The results in the order of their chips; each is labelled by "calResult_" and itself.
const std::vector<std::string>& calibrationResults();

}  // namespace app
