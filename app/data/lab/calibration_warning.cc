/*
 * Converts a JSON list into calibration warnings, filling in defaults entry by entry so that an
 * incomplete entry still yields a warning.
 */
#include "data/lab/calibration_warning.h"

#include <json/json_lists.h>
#include <json/json_members.h>

#include <nlohmann/json.hpp>
#include "base/time/json_instant.h"

namespace app {

std::vector<CalibrationWarning> CalibrationWarning::listOf(const fw::Json& value) {
  std::vector<CalibrationWarning> warnings;
  for (const fw::Json& entry : fw::json::objectsOf(&value)) {
    CalibrationWarning warning;
    warning.id = fw::json::text(entry, "id");
    warning.name = fw::json::text(entry, "name");
    // An entry that names no state is therefore shown as overdue rather than dropped.
    warning.state = fw::json::text(entry, "state", "overdue");
    warning.nextCalibrationDue = utcInstant(entry, "nextCalibrationDue");
    warnings.push_back(std::move(warning));
  }
  return warnings;
}

}  // namespace app
