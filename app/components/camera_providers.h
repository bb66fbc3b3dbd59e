#pragma once

#include <camera/camera_controller.h>
#include <camera/camera_permissions.h>
#include <state/provider.h>

#include <functional>
#include <memory>
#include <string>

namespace app {

// Makes the camera of one screen, its texts in `language`. On the desktop it is the
// stand-in whose frames are image files chosen through the file chooser; tests give a
// fake.
using CameraFactory = std::function<std::unique_ptr<fw::camera::CameraController>(const std::string& language)>;
extern const fw::Provider<CameraFactory> cameraFactoryProvider;

// The camera permission: always granted on the desktop; tests give a scripted fake.
extern const fw::Provider<std::shared_ptr<fw::camera::CameraPermissions>> cameraPermissionsProvider;

}  // namespace app
