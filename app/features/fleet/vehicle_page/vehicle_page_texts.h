#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/fleet/api_vehicle.h"
#include "data/tracking/vehicle_location.h"

// What the vehicle page writes, as plain values, so that its rules are read without a
// window. Numbers never follow the desktop's locale; numbers with a unit, coordinates and
// times sit in left-to-right isolates.
namespace app {

// Latitude and longitude with five decimals each, "lat, lon".
std::string vehicleCoordsText(double latitude, double longitude);
// "—" for an empty fix time, else the time on the organisation's clock.
std::string vehicleFixTimeText(std::string_view fixTime, std::string_view zone, std::string_view language);
// A distance: below a kilometre in whole metres, else (and for what is not a number) in
// km with one decimal.
std::string vehicleGapText(double metres, std::string_view language);
// An amount in dinars ("25 000 DA", "12,50 DA"), or `fallback` for none.
std::string vehicleDinarsText(std::optional<double> amount, std::string fallback, std::string_view language);
// A capacity: the value with at most one decimal, then its unit when it has one.
std::string vehicleCapacityText(double value, const std::optional<std::string>& unit, std::string_view language);
// An alarm code for people: a space before every upper-case letter after the first
// character, the first character in upper case ("lowBattery" -> "Low Battery").
std::string humanizeTelemetryCode(std::string_view code);

// One labelled value of the information card.
struct VehicleStatText {
  std::string key;  // the label's translation key, which names the row
  std::string label;
  std::string value;
  bool operator==(const VehicleStatText&) const = default;
};

// "Stale — last known" for a position that is stale or not valid, "Good (±8 m)" for a
// fresh valid one, "—" without a position.
std::string vehicleGpsStateText(const std::optional<VehicleLocation>& location, std::string_view language);
// Speed, engine, power, GPS quality, battery and odometer.
std::vector<VehicleStatText> vehicleLiveRows(const std::optional<VehicleLocation>& location, std::string_view language);
// Type, category, capacity and operational status.
std::vector<VehicleStatText> vehicleIdentityRows(const ApiVehicle& vehicle, std::string_view language);
// The rates per day and per cubic metre.
std::vector<VehicleStatText> vehicleRateRows(const ApiVehicle& vehicle, std::string_view language);

// The telemetry details as their tile shows them once opened: headings, lines and the
// alarm pills, in order. `shown` is false when the tracker reported nothing beyond the
// position, and then the tile is not shown at all.
struct TelemetryLine {
  enum class Kind { heading, line, pills };
  Kind kind = Kind::line;
  std::string label;  // the heading's or the line's text
  std::string value;
  std::vector<std::string> pills;
  bool operator==(const TelemetryLine&) const = default;
};
struct TelemetryTexts {
  bool shown = false;
  std::vector<TelemetryLine> lines;
};
TelemetryTexts telemetryTexts(const VehicleLocation& location, std::string_view language);

}  // namespace app
