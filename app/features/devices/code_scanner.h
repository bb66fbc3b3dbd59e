#pragma once

#include <async/task.h>
#include <state/provider.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Gtk {
class Widget;
}

namespace app {

// The codes of one detection, in the order found: each code's raw text, none for a code
// that carries no text.
using CodeDetection = std::vector<std::optional<std::string>>;

// What the scan screen asks of a camera bar-code scanner set to Code 128 and QR code.
// The scanner reports detections while it is started, on the main loop.
class CodeScanner {
 public:
  virtual ~CodeScanner() = default;

  // The live picture, a managed widget that goes with the screen's body.
  virtual Gtk::Widget& preview() = 0;
  virtual void onDetection(std::function<void(const CodeDetection&)> handler) = 0;
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual bool running() const = 0;
  virtual void switchCamera() = 0;
  virtual void toggleTorch() = 0;
  virtual bool torchOn() const = 0;
  // Called with the torch's new state whenever it changes.
  virtual void onTorchChanged(std::function<void(bool)> handler) = 0;
};

// The camera permission as the platform reports it.
enum class CameraPermission { granted, limited, denied, restricted, permanentlyDenied, other };

class CameraPermissions {
 public:
  virtual ~CameraPermissions() = default;
  virtual fw::Task<CameraPermission> status() const = 0;
  virtual fw::Task<CameraPermission> request() const = 0;
  virtual void openSettings() const = 0;
};

// The scanner and the permission service of this platform. Tests give their own.
struct ScanPlatform {
  std::function<std::unique_ptr<CodeScanner>()> makeScanner;
  std::shared_ptr<const CameraPermissions> permissions;
};

// The desktop's: the label is read from a picture chosen with the file chooser, and the
// permission is granted.
extern const fw::Provider<ScanPlatform> scanPlatformProvider;

}  // namespace app
