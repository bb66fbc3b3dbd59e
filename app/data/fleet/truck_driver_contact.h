#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/fleet/api_vehicle.h"
#include "data/fleet/driver.h"

namespace app {

// Who drives a truck and how to call him, as the selected-vehicle card shows it: both
// texts without surrounding blanks, possibly empty.
struct TruckDriverContact {
  std::string name;
  std::string phone;

  bool operator==(const TruckDriverContact&) const = default;
};

// Vehicle id to the driver assigned to it; when two drivers name the same vehicle, the
// first in the list keeps it.
using DriverRoster = std::map<std::string, Driver>;
DriverRoster rosterByVehicle(const std::vector<Driver>& drivers);

// The vehicle's own driver reference, completed member by member from the roster's
// driver. The phone is hidden when that driver is the signed-in user himself: nobody is
// offered a call to his own number.
TruckDriverContact truckDriverContact(const ApiVehicle& vehicle, const DriverRoster& roster,
                                      const std::vector<Driver>& drivers, const std::optional<std::string>& myUserId);

}  // namespace app
