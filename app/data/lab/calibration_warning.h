#pragma once

#include <glibmm/datetime.h>

#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace app {

// A scale or instrument whose calibration needs attention.
struct CalibrationWarning {
  std::string id;                                    // "" when absent
  std::string name;                                  // "" when absent
  std::string state = "overdue";                     // "out_of_calibration" marks equipment out of calibration
  std::optional<Glib::DateTime> nextCalibrationDue;  // in UTC; none when absent or unreadable

  // One warning per JSON object of a JSON list, in order; anything else gives none. The
  // entries' "kind" is not kept.
  static std::vector<CalibrationWarning> listOf(const fw::Json& value);
};

}  // namespace app
