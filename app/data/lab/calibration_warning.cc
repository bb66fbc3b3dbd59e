#include "data/lab/calibration_warning.h"

#include <json/json_lists.h>

#include <nlohmann/json.hpp>

#include "data/lab/lab_readers.h"

namespace app {

std::vector<CalibrationWarning> CalibrationWarning::listOf(const fw::Json& value) {
  std::vector<CalibrationWarning> warnings;
  for (const fw::Json& entry : fw::json::objectsOf(&value)) {
    CalibrationWarning warning;
    warning.id = lab::text(entry, "id");
    warning.name = lab::text(entry, "name");
    warning.state = lab::text(entry, "state", "overdue");
    warning.nextCalibrationDue = lab::time(entry, "nextCalibrationDue");
    warnings.push_back(std::move(warning));
  }
  return warnings;
}

}  // namespace app
