#pragma once

#include <gtkmm/box.h>

#include <deque>
#include <functional>

#include "camera/camera_controller.h"
#include "camera/camera_permissions.h"

// Stand-ins for the camera and its permission in tests of the screens that use them:
// frames are handed in by the test, statuses come from a script, and every call is
// counted.
namespace fw::camera {

class FakeCameraController : public CameraController {
 public:
  FakeCameraController() { preview_.set_name("camera-fake-preview"); }

  Gtk::Widget& preview() override { return preview_; }
  bool torchOn() const override { return torch_; }
  void toggleTorch() override {
    ++torchToggles;
    torch_ = !torch_;
  }
  void switchCamera() override { ++switches; }
  void dispose() override {
    ++disposals;
    if (onDispose) onDispose();
  }

  // One capture event, carrying `image` (none: an event without a frame).
  void deliver(std::optional<std::string> image) { captures_.emit(CaptureEvent{std::move(image)}); }

  int torchToggles = 0;
  int switches = 0;
  int disposals = 0;
  // Told of the disposal, which comes as the camera's owner goes.
  std::function<void()> onDispose;

 private:
  Gtk::Box preview_;
  bool torch_ = false;
};

class FakeCameraPermissions : public CameraPermissions {
 public:
  // Each read or request answers the next status of its script, or the last one again.
  std::deque<PermissionStatus> statuses{PermissionStatus::granted};
  std::deque<PermissionStatus> requests{PermissionStatus::granted};
  int statusReads = 0;
  int requestsMade = 0;
  int settingsOpened = 0;

  Task<PermissionStatus> status() override { return answer(next(statuses, statusReads)); }
  Task<PermissionStatus> request() override { return answer(next(requests, requestsMade)); }
  void openSettings() override { ++settingsOpened; }

 private:
  static PermissionStatus next(std::deque<PermissionStatus>& script, int& count) {
    ++count;
    const PermissionStatus status = script.front();
    if (script.size() > 1) script.pop_front();
    return status;
  }
  static Task<PermissionStatus> answer(PermissionStatus status) { co_return status; }
};

}  // namespace fw::camera
