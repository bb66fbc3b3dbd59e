#include "data/vehicle_page/tracker_installation.h"

#include <array>

namespace app {

bool installationNeedsFix(std::string_view status) {
  static constexpr std::array<std::string_view, 5> kUnsettled = {"server_configured", "awaiting_response", "verifying",
                                                                 "failed", "recovered"};
  for (std::string_view unsettled : kUnsettled)
    if (status == unsettled) return true;
  return false;
}

std::optional<GpsInstallation> installationOf(const std::vector<GpsInstallation>& installations,
                                              const ApiVehicle& vehicle) {
  const std::string* deviceId =
      vehicle.device && !vehicle.device->deviceId.empty() ? &vehicle.device->deviceId : nullptr;
  const GpsInstallation* latest = nullptr;
  for (const GpsInstallation& installation : installations) {
    const bool onTruck = installation.vehicleId == vehicle.id || (deviceId && installation.deviceId == *deviceId);
    if (!onTruck) continue;
    if (!latest || installation.updatedAt > latest->updatedAt) latest = &installation;
  }
  if (!latest) return std::nullopt;
  return *latest;
}

}  // namespace app
