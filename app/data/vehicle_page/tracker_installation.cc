/*
 * Picks a truck's latest installation in one pass over the list.
 */
#include "data/vehicle_page/tracker_installation.h"

namespace app {

std::optional<GpsInstallation> installationOf(const std::vector<GpsInstallation>& installations,
                                              const ApiVehicle& vehicle) {
  // Null without a usable device id; otherwise an empty id would match installations whose own
  // device id is empty.
  const std::string* deviceId =
      vehicle.device && !vehicle.device->deviceId.empty() ? &vehicle.device->deviceId : nullptr;
  const GpsInstallation* latest = nullptr;
  for (const GpsInstallation& installation : installations) {
    const bool onTruck = installation.vehicleId == vehicle.id || (deviceId && installation.deviceId == *deviceId);
    if (!onTruck) continue;
    // The strict comparison keeps the earlier entry when two texts are equal.
    if (!latest || installation.updatedAt > latest->updatedAt) latest = &installation;
  }
  if (!latest) return std::nullopt;
  return *latest;
}

}  // namespace app
