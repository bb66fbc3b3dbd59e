#pragma once

#include <async/task.h>

#include <optional>
#include <string>

namespace app {

// One still from the desktop's camera, through GStreamer's command-line player: the
// source element (a setting, "v4l2src" by default) reads the device once and the frame
// is written as a JPEG into `folder`. None, without a word, when the device is missing or
// GStreamer cannot be run or writes no file: the desktop then simply has no camera.
struct CameraStillOptions {
  std::string source = "v4l2src";
  std::string device = "/dev/video0";
  std::string program = "gst-launch-1.0";
};

fw::Task<std::optional<std::string>> takeCameraStill(std::string folder, std::int64_t nowMs,
                                                     CameraStillOptions options = {});

}  // namespace app
