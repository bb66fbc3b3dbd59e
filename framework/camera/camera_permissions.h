#pragma once

#include "async/task.h"

namespace fw::camera {

enum class PermissionStatus { granted, limited, denied, restricted, permanentlyDenied };

// The camera permission: read its status, ask for it, and open the application's page in
// the system settings.
class CameraPermissions {
 public:
  virtual ~CameraPermissions() = default;
  virtual Task<PermissionStatus> status() = 0;
  virtual Task<PermissionStatus> request() = 0;
  virtual void openSettings() = 0;
};

// The desktop's: the camera stand-in needs no permission, so it is always granted, and
// there is no settings page to open.
class DesktopCameraPermissions : public CameraPermissions {
 public:
  Task<PermissionStatus> status() override;
  Task<PermissionStatus> request() override;
  void openSettings() override {}
};

}  // namespace fw::camera
