#pragma once

#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

// The answers of the productivity ("rendement") reports, read by the lenient member
// readers: a malformed answer never fails, each field takes its reader's default; counts
// and measures are finite reals, a number sent as text included.
namespace app {

// One truck with a delivered note.
struct MixerRendement {
  std::string vehicleId;
  std::string name;
  bool tracked = false;  // without a tracker its km are the trips from the site position and back
  int daysWorked = 0;
  int doneTrips = 0;
  double deliveredM3 = 0;
  double km = 0;
  double workPerDay = 0;            // standard hours per day worked
  std::optional<double> workIndex;  // 1.0 is 100 %
  int notCounted = 0;               // notes to a site without position

  static MixerRendement fromJson(const fw::Json& object);
  bool operator==(const MixerRendement&) const = default;
};

// One driver, in the fleet report and as the subject of a detail.
struct DriverRendement {
  std::string driverId;
  std::string name;
  int daysPresent = 0;
  int rotations = 0;
  int concreteRotations = 0;
  int otherRotations = 0;
  int tripsWithoutGps = 0;
  double deliveredM3 = 0;
  double km = 0;
  std::optional<double> avgStraightKm;
  double workPerDay = 0;
  std::optional<double> workIndex;        // against the fleet's median
  std::optional<double> driveEfficiency;  // never above 1.0
  int onTimeDepartures = 0;
  int departuresCounted = 0;
  int overspeedCount = 0;
  std::optional<double> maxSpeedKmh;
  int harshCount = 0;
  std::optional<double> harshCoverage;  // below 0.5 harsh driving counts as not measured

  static DriverRendement fromJson(const fw::Json& object);
  bool operator==(const DriverRendement&) const = default;
};

// The fleet report.
struct RendementReport {
  std::vector<DriverRendement> drivers;
  std::vector<MixerRendement> vehicles;
  double overspeedKmh = 0;  // the threshold of the speed infractions
  bool missingPlant = false;
  std::vector<std::string> vehiclesWithoutTracker;
  std::vector<std::string> failedVehicles;
  std::vector<std::string> unattributed;  // "T12 (3)": rotations given to no driver

  // Any value: what is not an object reads as an empty one.
  static RendementReport fromJson(const fw::Json& answer);
  bool operator==(const RendementReport&) const = default;
};

// One rotation of a driver: out of the plant, a stop, and back.
struct RendementRotation {
  std::string source = "gps";  // or "planning"
  std::string day;
  std::string kind = "other";  // "concrete", "service" or anything else
  std::optional<std::string> vehicleName;
  std::optional<std::string> siteName;
  std::optional<std::string> leftAt;
  double straightKm = 0;
  double km = 0;
  double volumeM3 = 0;
  double standardMin = 0;
  std::optional<double> driveOutMin;
  std::optional<double> onSiteMin;
  std::optional<double> driveBackMin;
  std::optional<double> destinationLatitude;
  std::optional<double> destinationLongitude;
  int overspeedCount = 0;
  std::optional<double> maxSpeedKmh;

  static RendementRotation fromJson(const fw::Json& object);
  bool operator==(const RendementRotation&) const = default;
};

// One speed infraction of a driver.
struct RendementOverspeed {
  std::string at;
  std::optional<std::string> vehicleName;
  double maxSpeedKmh = 0;
  int durationSec = 0;
  double latitude = 0;
  double longitude = 0;

  static RendementOverspeed fromJson(const fw::Json& object);
  bool operator==(const RendementOverspeed&) const = default;
};

struct HarshEvent {
  std::string at;
  std::string type;  // "harsh_brake", "harsh_accel", "harsh_corner"
  bool operator==(const HarshEvent&) const = default;
};

struct NotCountedTrip {
  std::string day;
  std::string site;    // the site's name, else the request number, else empty
  std::string reason;  // "no_gps_no_site_position", "no_plant_position"
  bool operator==(const NotCountedTrip&) const = default;
};

// The detail of one driver.
struct RendementDetail {
  std::optional<DriverRendement> driver;
  std::vector<RendementRotation> rotations;
  std::vector<RendementOverspeed> overspeed;
  std::vector<HarshEvent> harsh;
  std::vector<NotCountedTrip> notCounted;

  static RendementDetail fromJson(const fw::Json& answer);
  bool operator==(const RendementDetail&) const = default;
};

}  // namespace app
