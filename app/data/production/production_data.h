#pragma once

#include <glibmm/datetime.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/lab/calibration_warning.h"
#include "data/lab/held_mix.h"
#include "data/lab/time_limit_state.h"
#include "json/json.h"

// The production day as the server computes it, and the month calendar of daily volumes.
// The client only converts the answers: every total, count, estimate and duration is the
// server's. The readers never fail on a missing or mistyped value, with one exception:
// `organization`, `quality`, an order's `mix` and a trip's `mix`, `site` and
// `divertedFrom` must each be an object, null or absent, and any other value fails the
// whole day with fw::FormatError.
//
// Ids read as their text form; an absent or null id reads as "", which no screen uses to
// address a record (the path-segment encoder refuses it too).
namespace app {

// Average or actual minutes of a cycle's phases; all none unless read from an object.
struct Durations {
  std::optional<std::int64_t> atPlantMin;
  std::optional<std::int64_t> travelMin;
  std::optional<std::int64_t> onSiteMin;
  std::optional<std::int64_t> cycleMin;

  static Durations fromJson(const fw::Json& value);
  bool any() const { return atPlantMin || travelMin || onSiteMin || cycleMin; }
  bool operator==(const Durations&) const = default;
};

// One concrete order (request) of the day.
struct BoardOrder {
  std::string id;
  std::string requestNumber;
  std::string customer;
  std::string status = "scheduled";  // "pending", "submitted", "confirmed": awaiting approval
  std::optional<std::string> mixId;
  std::string mixCode;
  std::optional<std::string> site;
  double requestedVolumeM3 = 0;
  double plannedM3 = 0;
  double deliveredM3 = 0;
  std::int64_t trips = 0;
  bool isOpen = false;
  std::optional<Glib::DateTime> firstAt;  // UTC

  static BoardOrder fromJson(const fw::Json& value);
  // "pending", "submitted" or "confirmed".
  bool awaitsApproval() const;
};

// A trip's arrival estimate.
struct BoardEta {
  std::string state = "scheduled";  // "delivered", "on_site" or another state
  std::string basis = "none";       // "live" when computed from the truck's position
  std::optional<Glib::DateTime> etaAt;
  std::optional<std::int64_t> minutes;
  std::optional<Glib::DateTime> departsAt;

  static BoardEta fromJson(const fw::Json& value);
};

// One truck trip of the day.
struct BoardTrip {
  std::string id;
  std::int64_t tripNumber = 0;
  std::string orderId;
  std::string status = "planned";
  double volumeM3 = 0;  // delivered when the answer has a delivered volume, else planned
  std::string customer;
  std::string mixCode;
  std::optional<std::string> siteName;
  std::optional<Glib::DateTime> scheduledAt;
  std::optional<std::string> deliveryNoteNumber;
  std::optional<std::string> vehicleName;
  std::optional<std::string> vehiclePlate;
  std::optional<std::string> driver;
  std::optional<double> latitude;
  std::optional<double> longitude;
  std::optional<double> speedKmh;
  std::optional<Glib::DateTime> fixAt;
  std::optional<BoardEta> eta;
  Durations durations;
  std::optional<std::string> releaseStatus;
  bool held = false;
  std::optional<TimeLimitState> timeLimit;
  std::optional<std::string> mixId;
  std::optional<std::string> divertedFrom;  // the request number of the order it left

  static BoardTrip fromJson(const fw::Json& value);
  // The concrete is in the truck: "loading", "loaded", "in_transit" or "arrived".
  bool inDrum() const;
};

// One plant material, usually a silo.
struct BoardMaterial {
  std::string id;
  std::string name;
  std::string unit;
  double capacity = 0;
  double level = 0;
  double needToday = 0;
  double shortBy = 0;
  std::optional<double> lowThreshold;

  static BoardMaterial fromJson(const fw::Json& value);
  bool operator==(const BoardMaterial&) const = default;
};

struct DayTotals {
  double volumeM3 = 0;
  std::int64_t sites = 0;
  std::int64_t trips = 0;
  std::int64_t tripsDelivered = 0;
  double deliveredM3 = 0;
  double cementNeedT = 0;

  bool operator==(const DayTotals&) const = default;
};

struct TruckCounts {
  std::int64_t atPlant = 0;
  std::int64_t onRoad = 0;
  std::int64_t onSite = 0;

  bool operator==(const TruckCounts&) const = default;
};

// One day of one organisation's production.
struct ProductionDay {
  std::string timezone = "Africa/Algiers";  // every time on the board is shown in it
  DayTotals totals;
  TruckCounts trucks;
  Durations averages;
  std::vector<BoardOrder> orders;
  std::vector<BoardTrip> trips;
  std::vector<BoardMaterial> materials;
  std::vector<HeldMix> heldMixes;
  std::vector<CalibrationWarning> calibrationWarnings;

  // An empty or null answer gives a day of defaults.
  static ProductionDay fromJson(const fw::Json& value);
};

// One day of the month calendar.
struct CalendarDay {
  double volumeM3 = 0;

  bool operator==(const CalendarDay&) const = default;
};

// The calendar answer {"days": [...]}: day text "yyyy-MM-dd" to its volume; a later entry
// of a date replaces an earlier one.
std::map<std::string, CalendarDay> calendarFromJson(const fw::Json& value);

}  // namespace app
