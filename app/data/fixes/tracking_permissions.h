#pragma once

#include <async/task.h>

#include <memory>

namespace app {

class LocationService;

// Whether positions may be taken while the application is in the background.
class TrackingPermissions {
 public:
  virtual ~TrackingPermissions() = default;
  virtual fw::Task<bool> ensure() = 0;
};

// The desktop's check over its location service: a service that is off gives false, a
// denied permission is asked for once. The desktop draws no line between locating in
// use and in the background, so the location permission is the background one.
class DesktopTrackingPermissions final : public TrackingPermissions {
 public:
  explicit DesktopTrackingPermissions(std::shared_ptr<LocationService> location);
  fw::Task<bool> ensure() override;

 private:
  std::shared_ptr<LocationService> location_;
};

}  // namespace app
