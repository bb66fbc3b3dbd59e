/*
 * Answers both permission questions with granted, without suspending or asking the system for
 * anything.
 */
#include "camera/camera_permissions.h"

namespace fw::camera {

Task<PermissionStatus> DesktopCameraPermissions::status() { co_return PermissionStatus::granted; }

Task<PermissionStatus> DesktopCameraPermissions::request() { co_return PermissionStatus::granted; }

}  // namespace fw::camera
