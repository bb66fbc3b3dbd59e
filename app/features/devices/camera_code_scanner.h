#pragma once

#include <async/broadcast.h>
#include <camera/camera_controller.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <memory>
#include <string>

#include "features/devices/code_scanner.h"

namespace app {

// A bar-code scanner over a camera: each frame the camera captures is read for Code 128
// and QR codes, reported as one detection while the scanner runs. A frame without a code
// says so under the picture and reports nothing. On the desktop the camera is the
// stand-in whose frames are photos chosen with the file chooser, such as a photo of a
// tracker's label; it has no torch and no other camera.
// Widget names: scan-camera-panel, scan-camera-note (the camera's own inside).
class CameraCodeScanner final : public CodeScanner {
 public:
  // `language` names the note. The panel is the scanner's own: the screen puts it in a
  // container that outlives the scanner.
  CameraCodeScanner(std::unique_ptr<fw::camera::CameraController> camera, std::string language);
  ~CameraCodeScanner() override;

  Gtk::Widget& preview() override { return panel_; }
  void onDetection(std::function<void(const CodeDetection&)> handler) override { onDetection_ = std::move(handler); }
  void start() override { running_ = true; }
  void stop() override { running_ = false; }
  bool running() const override { return running_; }
  void switchCamera() override { camera_->switchCamera(); }
  void toggleTorch() override;
  bool torchOn() const override { return camera_->torchOn(); }
  void onTorchChanged(std::function<void(bool)> handler) override { onTorch_ = std::move(handler); }

 private:
  void read(const fw::camera::CaptureEvent& frame);

  std::unique_ptr<fw::camera::CameraController> camera_;
  std::string language_;
  Gtk::Box panel_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Label note_;
  bool running_ = false;
  std::function<void(const CodeDetection&)> onDetection_;
  std::function<void(bool)> onTorch_;
  fw::Subscription frames_;
};

}  // namespace app
