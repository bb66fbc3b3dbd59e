#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <channels/image_picker.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <ui/action_button.h>

#include "features/devices/code_scanner.h"

namespace app {

// The desktop's stand-in for a camera bar-code scanner: the "live picture" is a panel
// whose button opens the file chooser for a photo of the tracker's label; the photo's
// Code 128 and QR codes are read and reported as one detection while the scanner runs.
// A photo without a code says so in the panel and reports nothing. There is no torch to
// light (its state only flips) and no other camera.
// Widget names: scan-file-panel, scan-file-pick, scan-file-note.
class FileCodeScanner final : public CodeScanner {
 public:
  // The messenger behind the picker must outlive the scanner; `language` names the panel.
  // The panel is the scanner's own: the screen puts it in a container that outlives the
  // scanner.
  FileCodeScanner(fw::ImagePicker picker, std::string language);

  Gtk::Widget& preview() override { return panel_; }
  void onDetection(std::function<void(const CodeDetection&)> handler) override { onDetection_ = std::move(handler); }
  void start() override;
  void stop() override;
  bool running() const override { return running_; }
  void switchCamera() override {}
  void toggleTorch() override;
  bool torchOn() const override { return torch_; }
  void onTorchChanged(std::function<void(bool)> handler) override { onTorch_ = std::move(handler); }

  static fw::Task<void> pickAndRead(FileCodeScanner* self);

 private:
  fw::ImagePicker picker_;
  std::string language_;
  Gtk::Box panel_{Gtk::ORIENTATION_VERTICAL, 12};
  fw::ui::ActionButton pick_;
  Gtk::Label note_;
  bool running_ = false;
  bool torch_ = false;
  std::function<void(const CodeDetection&)> onDetection_;
  std::function<void(bool)> onTorch_;
  fw::Lifetime lifetime_;
};

}  // namespace app
