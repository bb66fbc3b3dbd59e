#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/tracking/telemetry_extra.h"
#include "json/json.h"

namespace app {

// The last position of a vehicle's tracker with the telemetry it reported with it. The
// first six members come from the position object, the others from its "telemetry"
// object. A vehicle with no known position lies at (0, 0), which screens treat as no
// position at all.
struct VehicleLocation {
  double latitude = 0;
  double longitude = 0;
  double speedKmh = 0;
  std::string fixTime;  // as sent
  bool stale = false;
  bool valid = true;

  std::optional<bool> ignition;
  std::optional<bool> charging;
  std::optional<double> batteryLevel;
  std::optional<std::int64_t> satellites;
  std::optional<double> totalDistanceM;
  std::vector<std::string> alarms;
  std::optional<std::int64_t> alarm;
  std::vector<std::int64_t> alarmBits;
  std::optional<std::int64_t> status;
  std::optional<bool> positioned;
  std::optional<bool> south;
  std::optional<bool> west;
  std::optional<bool> outOfService;
  std::optional<bool> encrypted;
  std::optional<bool> loaded;
  std::optional<bool> oilCircuitCut;
  std::optional<bool> powerCircuitCut;
  std::optional<bool> doorLocked;
  std::vector<std::int64_t> doorsOpen;
  std::vector<std::int64_t> statusBits;
  std::vector<TelemetryExtra> extras;
  bool tzShifted = false;

  // Never fails on content: every member has a default.
  static VehicleLocation fromJson(const fw::Json& object);

  // False for the pair (0, 0), which stands for "no position".
  bool hasPosition() const { return latitude != 0 || longitude != 0; }
  // True when the tracker reports an overspeed among its named alarms.
  bool overspeedAlarm() const;

  bool operator==(const VehicleLocation&) const = default;
};

}  // namespace app
