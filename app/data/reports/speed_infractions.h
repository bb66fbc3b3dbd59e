#pragma once

#include <state/family.h>
#include <state/future_provider.h>

#include <optional>
#include <string>
#include <vector>

#include "data/reports/rendement_report.h"
#include "json/json.h"

namespace app {

// One moment a truck drove above the limit.
struct SpeedInfraction {
  std::string at;  // ISO instant
  int durationSec = 0;
  std::string vehicleId;
  std::optional<std::string> vehicleName;
  std::optional<std::string> driverId;
  std::optional<std::string> driverName;
  std::optional<std::string> driverPhone;
  double maxSpeedKmh = 0;
  int overKmh = 0;  // above the limit
  double latitude = 0;
  double longitude = 0;

  static SpeedInfraction fromJson(const fw::Json& object);
  bool operator==(const SpeedInfraction&) const = default;
};

// A driver or truck of the period with its number of infractions.
struct InfractionFacet {
  std::string id;    // "null" when the answer has none
  std::string name;  // "null" when the answer has none
  int count = 0;

  static InfractionFacet fromJson(const fw::Json& object);
  bool operator==(const InfractionFacet&) const = default;
};

struct SpeedInfractionsReport {
  std::vector<SpeedInfraction> items;
  double limitKmh = 0;
  std::vector<InfractionFacet> drivers;
  std::vector<InfractionFacet> vehicles;
  std::vector<std::string> failedVehicles;

  // Any value: what is not an object reads as an empty one.
  static SpeedInfractionsReport fromJson(const fw::Json& answer);
  bool operator==(const SpeedInfractionsReport&) const = default;
};

// What the screen narrows the period's infractions to; never sent to the server.
struct InfractionFilter {
  std::optional<std::string> driverId;
  std::optional<std::string> vehicleId;
  int minimumOver = 0;  // km/h above the limit, 0 for all
  bool fastest = false;

  // The items of that driver and truck (when set) at least `minimumOver` above the
  // limit; by speed, highest first, when `fastest`, else in the answer's order.
  std::vector<SpeedInfraction> apply(const std::vector<SpeedInfraction>& items) const;
  // A driver, a truck or a minimum is set (the sort is no filter).
  bool narrows() const { return driverId || vehicleId || minimumOver > 0; }
  bool operator==(const InfractionFilter&) const = default;
};

// GET "/reports/infractions" with "orgId", "from", "to" through getReport; without an
// organisation the empty report and no request. Kept once loaded.
extern const fw::FutureProviderFamily<SpeedInfractionsReport, RendementParams> speedInfractionsProvider;

}  // namespace app
