#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/fleet/api_vehicle.h"
#include "data/fleet/driver.h"

namespace app {

// The driver a driver file's header shows: the record itself when it loaded, else the
// driver of that id in the organisation's drivers list, else one made of the first
// vehicle whose driver reference has that id (its id, name and phone, the vehicle's
// organisation, no vehicles). Callers pass empty lists for what has not loaded, and no
// vehicles when the user may not read them. None when nothing names the driver.
std::optional<Driver> resolveFileDriver(const std::string& driverId, const std::optional<Driver>& detail,
                                        const std::vector<Driver>& drivers, const std::vector<ApiVehicle>& vehicles);

// The truck a driver is on: the first vehicle of his record when it has an id, else the
// first vehicle whose driver reference has his id; labelled with truckLabel.
struct FileTruck {
  std::string vehicleId;
  std::string label;
  bool operator==(const FileTruck&) const = default;
};
std::optional<FileTruck> currentTruckOf(const std::string& driverId, const std::optional<Driver>& driver,
                                        const std::vector<ApiVehicle>& vehicles);

}  // namespace app
