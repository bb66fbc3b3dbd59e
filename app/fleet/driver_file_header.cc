/*
 * Works out which driver and truck a driver file's header names from whatever has loaded. Both
 * lookups try the most direct source first, fall back to the vehicles' driver references through
 * vehicleDrivenBy, and return nothing when the sources are exhausted.
 */
#include "fleet/driver_file_header.h"

#include <algorithm>

#include "data/fleet/truck_label.h"

namespace app {

namespace {

// The result points into `vehicles` and is valid only while that list is alive and unchanged. When
// several vehicles name the driver, the first in list order wins.
const ApiVehicle* vehicleDrivenBy(const std::string& driverId, const std::vector<ApiVehicle>& vehicles) {
  const auto found = std::find_if(vehicles.begin(), vehicles.end(),
                                  [&](const ApiVehicle& v) { return v.driver && v.driver->id == driverId; });
  return found == vehicles.end() ? nullptr : &*found;
}

}  // namespace

std::optional<Driver> resolveFileDriver(const std::string& driverId, const std::optional<Driver>& detail,
                                        const std::vector<Driver>& drivers, const std::vector<ApiVehicle>& vehicles) {
  if (detail) return detail;
  const auto listed = std::find_if(drivers.begin(), drivers.end(), [&](const Driver& d) { return d.id == driverId; });
  if (listed != drivers.end()) return *listed;
  const ApiVehicle* vehicle = vehicleDrivenBy(driverId, vehicles);
  if (!vehicle) return std::nullopt;
  Driver made;
  // vehicleDrivenBy matches only vehicles with a driver reference, so it can be dereferenced here.
  made.id = vehicle->driver->id;
  made.name = vehicle->driver->name;
  made.phone = vehicle->driver->phone;
  made.organizationId = vehicle->organizationId;
  return made;
}

std::optional<FileTruck> currentTruckOf(const std::string& driverId, const std::optional<Driver>& driver,
                                        const std::vector<ApiVehicle>& vehicles) {
  // Only the first vehicle of the record counts: if its id is empty, the search goes on in
  // `vehicles`, not with the record's second one.
  if (driver && !driver->vehicles.empty() && !driver->vehicles.front().id.empty()) {
    const DriverVehicle& first = driver->vehicles.front();
    return FileTruck{first.id, truckLabel(first.name, first.plate, first.id)};
  }
  const ApiVehicle* vehicle = vehicleDrivenBy(driverId, vehicles);
  if (!vehicle) return std::nullopt;
  return FileTruck{vehicle->id, vehicle->displayName()};
}

}  // namespace app
