#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "components/view_slot.h"
#include "features/devices/code_scanner.h"

namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

namespace app {

// Reads a tracker's serial from its label (Code 128 or QR code) and gives it back once the
// user confirms it. The body follows the camera permission: a progress circle until it
// is read, the scanner's picture with the frame, the hint and the torch and camera
// buttons when granted, else the denied view ("Settings" only when permanently denied).
// A detection takes the first code with text, cleans it with sanitize (a rejected one
// says "scanInvalid" and scanning goes on) and asks in a sheet; "scanUse" closes the
// screen with the value, "scanRescan" scans again. Reports are ignored while the sheet
// is open.
// Widget names: scan-screen, scan-bar, scan-loading, scan-view, scan-frame, scan-hint,
// scan-torch, scan-flip, scan-denied, scan-settings, scan-rescan; the sheet's
// scan-confirm-value, scan-use, scan-rescan-sheet.
class ScanScreen : public Gtk::Box {
 public:
  // `onClosed` runs once: with the accepted value, or with none when the screen goes
  // without one. The container and the router must outlive the screen.
  ScanScreen(fw::ProviderContainer& container, fw::Router& router,
             std::function<void(std::optional<std::string>)> onClosed);
  ~ScanScreen() override;

  bool busy() const { return busy_; }
  std::optional<CameraPermission> permission() const { return permission_; }
  CodeScanner& scanner() { return *scanner_; }

  // The detection steps for one report of the scanner.
  void detected(const CodeDetection& codes);

  static fw::Task<void> readPermission(ScanScreen* self, bool request);
  static fw::Task<void> confirm(ScanScreen* self, std::string value);

 private:
  void build();
  Gtk::Widget& scannerView(const std::string& language);
  Gtk::Widget& deniedView(const std::string& language);
  void finish(std::optional<std::string> value);
  void detachPreview();

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::function<void(std::optional<std::string>)> onClosed_;
  std::shared_ptr<const CameraPermissions> permissions_;
  std::optional<CameraPermission> permission_;
  bool busy_ = false;
  fw::ui::AppBar& bar_;
  ViewSlot body_;
  // Declared after the body that holds its picture, so that it goes first.
  std::unique_ptr<CodeScanner> scanner_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

// Opens the scan screen above everything and completes with the accepted value, or none
// when the user leaves it.
fw::Task<std::optional<std::string>> scanTrackerCode(fw::ProviderContainer& container, fw::Router& router);

}  // namespace app
