#pragma once

#include <gdkmm/pixbuf.h>
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/overlay.h>

#include <string>
#include <vector>

#include "async/lifetime.h"
#include "async/task.h"
#include "camera/camera_controller.h"

namespace engine {
class Messenger;
}

namespace fw::camera {

// The desktop's stand-in for a camera: its frames are image files that the user chooses
// with the file chooser channel. The preview shows the latest chosen image scaled to
// cover, under a button that opens the chooser (images, several at once); each chosen
// file is one capture event carrying its bytes, in the order chosen. The torch does
// nothing; the switch steps to the next chosen file, shows it and sends it again.
// Widget names: camera-files-preview, camera-files-choose.
class FileFrameCamera : public CameraController {
 public:
  // The messenger must outlive the camera. `chooseLabel` names the button, `filterLabel`
  // the chooser's filter.
  FileFrameCamera(engine::Messenger& messenger, std::string chooseLabel, std::string filterLabel);
  ~FileFrameCamera() override;

  Gtk::Widget& preview() override { return overlay_; }
  bool torchOn() const override { return false; }
  void toggleTorch() override {}
  void switchCamera() override;
  void dispose() override;

  // Sends each file as a capture event and shows the last; a file that cannot be read
  // is left out. What the chooser's answer goes through.
  void takeFiles(const std::vector<std::string>& paths);

 private:
  static Task<void> choose(FileFrameCamera* self, LifetimeToken alive);
  void show(std::size_t index);
  bool draw(const Cairo::RefPtr<Cairo::Context>& cr);

  engine::Messenger* messenger_;
  std::string filterLabel_;
  Gtk::Overlay overlay_;
  Gtk::DrawingArea picture_;
  Gtk::Button choose_;
  std::vector<std::string> frames_;
  std::size_t current_ = 0;
  Glib::RefPtr<Gdk::Pixbuf> shown_;
  bool disposed_ = false;
  Lifetime lifetime_;
};

}  // namespace fw::camera
