#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/lab/calibration_warning.h"
#include "data/lab/held_mix.h"
#include "data/lab/time_limit_state.h"
#include "json/json.h"

namespace app {

// A load that quality holds.
struct HeldTrip {
  std::string id;
  std::optional<std::int64_t> tripNumber;
  std::optional<std::string> deliveryNoteNumber;
  std::string status = "planned";  // a trip status
  std::optional<std::string> mixCode;
  std::optional<std::string> reason;

  static HeldTrip fromJson(const fw::Json& value);
};

// A load in transit with its running time limit, read from the row itself.
struct TimeLimitRow {
  std::string tripId;
  std::optional<std::int64_t> tripNumber;
  std::optional<std::string> deliveryNoteNumber;
  std::string status;
  std::optional<std::string> vehicleName;
  std::optional<std::string> vehiclePlate;
  std::optional<std::string> mixCode;
  TimeLimitState timeLimit;

  static TimeLimitRow fromJson(const fw::Json& value);
};

// What holds production back right now: the held mixes and loads, the loads with their
// time limits and the equipment overdue or out of calibration.
struct PlantQualityStatus {
  std::vector<HeldMix> heldMixes;
  std::vector<HeldTrip> heldTrips;
  std::vector<TimeLimitRow> timeLimits;
  std::vector<CalibrationWarning> overdueCalibrations;
  std::vector<CalibrationWarning> outOfCalibration;

  // The time-limit rows whose state says exceeded.
  std::size_t exceededCount() const;
  // Nothing held, no calibration warning and no load past its limit (loads within their
  // limits do not spoil it).
  bool isClear() const;

  static PlantQualityStatus fromJson(const fw::Json& value);
};

}  // namespace app
