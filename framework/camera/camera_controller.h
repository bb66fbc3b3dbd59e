#pragma once

#include <gtkmm/widget.h>

#include <optional>
#include <string>

#include "async/broadcast.h"

namespace fw::camera {

// One capture event of a camera: the frame's encoded image when the camera gave one.
struct CaptureEvent {
  std::optional<std::string> image;
};

// A camera as its screens use it: a live preview that fills the area it is given
// (cropped to cover), a stream of capture events, the torch and the switch between the
// cameras. The owner disposes of it when its screen closes; after that it sends nothing.
class CameraController {
 public:
  virtual ~CameraController() = default;

  // Owned by the controller; the screen places it and takes it out before disposing.
  virtual Gtk::Widget& preview() = 0;
  Broadcast<CaptureEvent>& captures() { return captures_; }

  virtual bool torchOn() const = 0;
  // Does nothing unless the camera runs and has a torch.
  virtual void toggleTorch() = 0;
  virtual void switchCamera() = 0;
  virtual void dispose() = 0;

 protected:
  Broadcast<CaptureEvent> captures_;
};

}  // namespace fw::camera
