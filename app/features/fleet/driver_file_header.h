#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/fleet/api_vehicle.h"
#include "data/fleet/driver.h"

namespace fw {
class Ref;
}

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

// The organisation's vehicles as the driver file may use them: the loaded list when the
// user holds "vehicles.read", else none. Watched through `ref`.
std::vector<ApiVehicle> watchFileVehicles(fw::Ref& ref);

// The driver a file's header shows, watched through `ref`: resolveFileDriver over the
// record (read only when the user may read driver files, and none while it loads or
// after it failed), the effective organisation's drivers and watchFileVehicles. A list
// that has not loaded counts as empty, so the header fills in as each one arrives.
std::optional<Driver> watchFileDriver(fw::Ref& ref, const std::string& driverId);

}  // namespace app
