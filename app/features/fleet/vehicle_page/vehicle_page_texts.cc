/*
 * Turns a vehicle record and its last tracker location into the texts that the vehicle page shows,
 * with no widget involved. Small formatters handle one value each; the row functions combine them
 * with translated labels into fixed lists, and telemetryTexts builds a list whose length depends
 * on what the tracker sent. Nothing is kept between calls, so the same input and language give the
 * same texts. Optional values are tested for presence, not for being zero: a reported 0 is written
 * as 0, and a missing value becomes a dash, an "unknown" text or the caller's fallback.
 */
#include "features/fleet/vehicle_page/vehicle_page_texts.h"

#include <glib.h>

#include <cmath>

#include "base/i18n/number_format.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "base/time/rtl_text.h"
#include "data/fleet/vehicle_type.h"
#include "data/wire/decimal_text.h"
#include "features/fleet/overview_labels.h"

namespace app {

namespace {

constexpr const char* kDash = "\u2014";

// The list 3, 7, 12 gives "3, 7, 12" and an empty list gives empty text. Testing the text for
// emptiness is enough to place the commas, since a number never prints as nothing.
std::string joined(const std::vector<std::int64_t>& numbers) {
  std::string text;
  for (std::int64_t n : numbers) {
    if (!text.empty()) text += ", ";
    text += std::to_string(n);
  }
  return text;
}

TelemetryLine heading(std::string_view key, std::string_view language) {
  TelemetryLine line;
  line.kind = TelemetryLine::Kind::heading;
  line.label = tr(key, language);
  return line;
}

TelemetryLine line(std::string label, std::string value) {
  TelemetryLine l;
  l.label = std::move(label);
  l.value = std::move(value);
  return l;
}

// Pairs a flag of the location with its label. The pointer to member lets one loop read every
// flag, so a new flag needs only a new entry in the table.
struct FlagRow {
  std::optional<bool> VehicleLocation::*flag;
  const char* key;
};

// The order here is the order of the lines under the device status heading.
constexpr FlagRow kFlags[] = {
    {&VehicleLocation::positioned, "telemetryPositioned"},
    {&VehicleLocation::ignition, "telemetryAcc"},
    {&VehicleLocation::loaded, "telemetryLoaded"},
    {&VehicleLocation::oilCircuitCut, "telemetryOilCircuit"},
    {&VehicleLocation::powerCircuitCut, "telemetryPowerCircuit"},
    {&VehicleLocation::doorLocked, "telemetryDoorLocked"},
    {&VehicleLocation::outOfService, "telemetryOutOfService"},
    {&VehicleLocation::encrypted, "telemetryEncrypted"},
    {&VehicleLocation::south, "telemetrySouth"},
    {&VehicleLocation::west, "telemetryWest"},
};

// The translation key is also kept as the row's key, so a row can be told apart whatever the
// language.
VehicleStatText stat(const char* key, std::string_view language, std::string value) {
  return {key, tr(key, language), std::move(value)};
}

// Three outcomes: a flag that was not reported reads as unknown and is never taken for a no.
std::string unknownOr(const std::optional<bool>& flag, const char* yes, const char* no, std::string_view language) {
  if (!flag) return tr("unknownValue", language);
  return tr(*flag ? yes : no, language);
}

}  // namespace

// Both numbers sit in one isolate, comma included, so a right-to-left text cannot swap latitude
// and longitude.
std::string vehicleCoordsText(double latitude, double longitude) {
  return isolateLeftToRight(wire::fixedDecimals(latitude, 5) + ", " + wire::fixedDecimals(longitude, 5));
}

std::string vehicleFixTimeText(std::string_view fixTime, std::string_view zone, std::string_view language) {
  if (fixTime.empty()) return kDash;
  return formatOrgIsolated(fixTime, zone, language);
}

// formatDistance takes kilometres: a gap of 250 m goes in as 0.25.
std::string vehicleGapText(double metres, std::string_view language) { return formatDistance(metres / 1000, language); }

// Only a missing amount gives the fallback; an amount of 0 is formatted like any other.
std::string vehicleDinarsText(std::optional<double> amount, std::string fallback, std::string_view language) {
  if (!amount) return fallback;
  return formatAmount(*amount, language);
}

std::string vehicleCapacityText(double value, const std::optional<std::string>& unit, std::string_view language) {
  return formatQuantity(value, unit.value_or(""), language, 1);
}

// Walks the code one UTF-8 character at a time. With "doorOpen2", d becomes D, O gets a space
// before it and 2 passes unchanged, which gives "Door Open2". Each capital is split off by itself,
// so "GPSLost" gives "G P S Lost".
std::string humanizeTelemetryCode(std::string_view code) {
  std::string out;
  const char* p = code.data();
  const char* end = p + code.size();
  bool first = true;
  while (p < end) {
    const char* next = g_utf8_find_next_char(p, end);
    // GLib returns null when no further character starts before the end. Taking the end instead
    // lets the last character through and stops the loop.
    if (!next) next = end;
    const gunichar c = g_utf8_get_char_validated(p, static_cast<gssize>(next - p));
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
      // Not UTF-8: the bytes go through as they are.
      out.append(p, next);
    } else if (first) {
      // g_unichar_to_utf8 writes up to six bytes and no terminator, so the length it returns must
      // go to append.
      char buffer[6];
      out.append(buffer, static_cast<std::size_t>(g_unichar_to_utf8(g_unichar_toupper(c), buffer)));
    } else {
      // An upper-case letter is its own upper case and has a different lower case. The second test
      // keeps digits, signs and letters of scripts without case from getting a space.
      if (g_unichar_toupper(c) == c && g_unichar_tolower(c) != c) out += ' ';
      out.append(p, next);
    }
    first = false;
    p = next;
  }
  return out;
}

std::string vehicleGpsStateText(const std::optional<VehicleLocation>& location, std::string_view language) {
  if (!location || !location->hasPosition()) return kDash;
  if (location->stale || !location->valid) return tr("staleTag", language);
  return tr("gpsGood", language);
}

// Gives the same six rows in the same order even without a location. Speed and GPS then show a
// dash and the others the unknown text.
std::vector<VehicleStatText> vehicleLiveRows(const std::optional<VehicleLocation>& location,
                                             std::string_view language) {
  const std::string unknown = tr("unknownValue", language);
  std::vector<VehicleStatText> rows;
  rows.push_back(stat("detSpeed", language, location ? formatSpeed(location->speedKmh, language) : kDash));
  rows.push_back(
      stat("detEngine", language, location ? unknownOr(location->ignition, "engOn", "engOff", language) : unknown));
  rows.push_back(stat("detPower", language,
                      location ? unknownOr(location->charging, "charging", "notCharging", language) : unknown));
  // A satellite count, when reported, takes the place of the GPS state text.
  rows.push_back(stat("detGps", language,
                      location && location->satellites
                          ? std::to_string(*location->satellites) + " " + tr("satellites", language)
                          : vehicleGpsStateText(location, language)));
  rows.push_back(
      stat("detBattery", language,
           location && location->batteryLevel ? wire::fixedDecimals(*location->batteryLevel, 0) + "%" : unknown));
  // The tracker counts metres: 12,345,600 becomes 12345.6 before it is formatted in km.
  rows.push_back(stat("odometer", language,
                      location && location->totalDistanceM
                          ? formatQuantity(*location->totalDistanceM / 1000, "km", language, 1)
                          : unknown));
  return rows;
}

std::vector<VehicleStatText> vehicleIdentityRows(const ApiVehicle& vehicle, std::string_view language) {
  const std::string unknown = tr("unknownValue", language);
  std::vector<VehicleStatText> rows;
  rows.push_back(stat("vehTypeLabel", language, tr(vehicleTypeLabelKey(vehicleType(vehicle)), language)));
  rows.push_back(stat("detCategory", language, vehicle.category.value_or(unknown)));
  rows.push_back(stat(
      "detCapacity", language,
      vehicle.capacityValue ? vehicleCapacityText(*vehicle.capacityValue, vehicle.capacityUnit, language) : unknown));
  rows.push_back(
      stat("detStatus", language,
           vehicle.operationalStatus ? tr(vehicleStatusLabelKey(*vehicle.operationalStatus), language) : unknown));
  return rows;
}

std::vector<VehicleStatText> vehicleRateRows(const ApiVehicle& vehicle, std::string_view language) {
  const std::string unknown = tr("unknownValue", language);
  return {stat("vehFieldRentalDayRate", language, vehicleDinarsText(vehicle.rentalDayRate, unknown, language)),
          stat("vehFieldRentalVolumeRate", language, vehicleDinarsText(vehicle.rentalVolumeRate, unknown, language))};
}

// Collects the reported flags first, because they help decide whether the tile is shown, then
// writes the alarm, device status and extras sections, each under its own heading and only when
// its data is there.
TelemetryTexts telemetryTexts(const VehicleLocation& location, std::string_view language) {
  // The pointers lead into kFlags, which lives as long as the program, so they cannot dangle.
  std::vector<const FlagRow*> kept;
  for (const FlagRow& row : kFlags)
    if ((location.*row.flag).has_value()) kept.push_back(&row);
  TelemetryTexts texts;
  texts.shown = location.alarm || location.status || !location.alarms.empty() || !location.extras.empty() ||
                !location.alarmBits.empty() || !location.statusBits.empty() || !location.doorsOpen.empty() ||
                location.tzShifted || !kept.empty();
  if (!texts.shown) return texts;
  auto& lines = texts.lines;
  // The presence of the alarm word opens this section, not its value: a word of 0 with no alarm
  // codes still gives the heading, the "no alarms" line and the word itself.
  if (location.alarm) {
    lines.push_back(heading("telemetryAlarms", language));
    if (location.alarms.empty()) {
      lines.push_back(line(tr("telemetryNoAlarms", language), ""));
    } else {
      TelemetryLine pills;
      pills.kind = TelemetryLine::Kind::pills;
      for (const std::string& code : location.alarms) pills.pills.push_back(humanizeTelemetryCode(code));
      lines.push_back(std::move(pills));
    }
    lines.push_back(line(tr("telemetryAlarmWord", language), std::to_string(*location.alarm)));
    if (!location.alarmBits.empty())
      lines.push_back(line(tr("telemetryUnknownBits", language), joined(location.alarmBits)));
  }
  if (location.status) {
    lines.push_back(heading("telemetryDeviceStatus", language));
    for (const FlagRow* row : kept)
      lines.push_back(line(tr(row->key, language), tr(*(location.*row->flag) ? "yes" : "no", language)));
    if (!location.doorsOpen.empty())
      lines.push_back(line(tr("telemetryDoorsOpen", language), joined(location.doorsOpen)));
    lines.push_back(line(tr("telemetryStatusWord", language), std::to_string(*location.status)));
    if (!location.statusBits.empty())
      lines.push_back(line(tr("telemetryUnknownBits", language), joined(location.statusBits)));
  }
  if (!location.extras.empty()) {
    lines.push_back(heading("telemetryExtras", language));
    for (const TelemetryExtra& extra : location.extras)
      lines.push_back(line(extra.label(), extra.hex.empty() ? tr("telemetryNone", language) : extra.hex));
  }
  // A heading with no lines under it, used as a closing note.
  if (location.tzShifted) lines.push_back(heading("telemetryDeviceTimeNote", language));
  return texts;
}

}  // namespace app
