#include "data/fixes/tracking_permissions.h"

#include <utility>

#include "data/device/location_service.h"

namespace app {

DesktopTrackingPermissions::DesktopTrackingPermissions(std::shared_ptr<LocationService> location)
    : location_(std::move(location)) {}

fw::Task<bool> DesktopTrackingPermissions::ensure() {
  auto location = location_;
  auto asking = location->requestPermission();
  const UserLocationStatus status = co_await asking;
  co_return status == UserLocationStatus::granted;
}

}  // namespace app
