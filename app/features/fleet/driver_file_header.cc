/*
 * Finds out who a driver file is about and which truck he is on, from whichever sources have
 * loaded. resolveFileDriver and currentTruckOf are plain functions of their arguments, while the
 * watch functions collect those arguments from providers and register `ref` for changes.
 * Permissions are checked before the provider they guard is watched.
 */
#include "features/fleet/driver_file_header.h"

#include <algorithm>

#include <state/state.h>

#include "data/fleet/driver_file_providers.h"
#include "data/fleet/fleet_providers.h"
#include "data/fleet/truck_label.h"
#include "data/orgs/org_providers.h"

namespace app {

namespace {

// The result points into the caller's `vehicles`, so it is valid only while that vector lives
// unchanged. When several vehicles name the driver, the first in list order wins.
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
  // Only these four members are filled. As `vehicles` stays empty, currentTruckOf finds this
  // driver's truck through the vehicle list instead.
  Driver made;
  made.id = vehicle->driver->id;
  made.name = vehicle->driver->name;
  made.phone = vehicle->driver->phone;
  made.organizationId = vehicle->organizationId;
  return made;
}

std::optional<FileTruck> currentTruckOf(const std::string& driverId, const std::optional<Driver>& driver,
                                        const std::vector<ApiVehicle>& vehicles) {
  // The order of the tests matters: front() may only be called once the list is known not to be
  // empty. A first vehicle with an empty id cannot be linked to, so the search goes on below.
  if (driver && !driver->vehicles.empty() && !driver->vehicles.front().id.empty()) {
    const DriverVehicle& first = driver->vehicles.front();
    return FileTruck{first.id, truckLabel(first.name, first.plate, first.id)};
  }
  const ApiVehicle* vehicle = vehicleDrivenBy(driverId, vehicles);
  if (!vehicle) return std::nullopt;
  return FileTruck{vehicle->id, vehicle->displayName()};
}

std::vector<ApiVehicle> watchFileVehicles(fw::Ref& ref) {
  const auto orgId = ref.watch(effectiveOrgIdProvider);
  // The tests stop at the first that fails, so the permission is watched only once there is an
  // organisation, and the vehicles only once both hold.
  if (!orgId || orgId->empty() || !ref.watch(hasOrgPermissionProvider("vehicles.read"))) return {};
  return ref.watch(vehiclesProvider(orgId)).valueOrNull().value_or(std::vector<ApiVehicle>{});
}

std::optional<Driver> watchFileDriver(fw::Ref& ref, const std::string& driverId) {
  std::optional<Driver> detail;
  if (ref.watch(canReadDriverFileProvider)) detail = ref.watch(driverDetailProvider(driverId)).valueOrNull();
  const auto orgId = ref.watch(effectiveOrgIdProvider);
  const auto drivers = ref.watch(driversProvider(orgId)).valueOrNull().value_or(std::vector<Driver>{});
  // The vehicles are watched even when the record or the drivers list already names the driver, so
  // a change to them also triggers a rebuild.
  return resolveFileDriver(driverId, detail, drivers, watchFileVehicles(ref));
}

}  // namespace app
