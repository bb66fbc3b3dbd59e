#pragma once

#include <async/broadcast.h>
#include <async/lifetime.h>
#include <async/task.h>
#include <camera/camera_controller.h>
#include <camera/camera_permissions.h>
#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>
#include <gtkmm/stack.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>
#include <ui/icon_button.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "components/camera_denied_view.h"
#include "data/scanner/document_scan_result.h"
#include "features/scanner/scan_page_strip.h"

namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

namespace app {

// A full page on which the user photographs the pages of a paper one after another. Each
// capture runs the frame processing on the one-shot worker and appends the clean page;
// pages are reordered and deleted in the strip below the preview, and the bar's finish
// action builds the PDF and closes the page with both. The camera and its permission
// come from their providers; the camera is made when the screen opens and disposed of
// when it closes. One processing or finishing job at a time (busy).
// Widget names: scan-screen, scan-bar (its back scan-bar-back), scan-finish, scan-loading,
// scan-camera, scan-guide, scan-hint, scan-torch, scan-capture, scan-capture-progress,
// scan-flip, scan-denied (with -text, -settings, -rescan), and the strip's.
class DocumentScannerScreen : public Gtk::Box {
 public:
  // Called once, when the user closes the screen: with the result after finish, with
  // none on the back action. Whoever opened the screen takes it away there. Released
  // with the screen when it is never called.
  using Closing = std::function<void(std::optional<DocumentScanResult>)>;

  // The container must outlive the screen.
  DocumentScannerScreen(fw::ProviderContainer& container, Closing closing);
  ~DocumentScannerScreen() override;

  const std::vector<DocumentScanPage>& pages() const { return pages_; }
  bool busy() const { return busy_; }
  const std::optional<fw::camera::PermissionStatus>& permission() const { return permission_; }

  void capture();
  void move(std::size_t index, int step);
  void remove(std::size_t index);
  void finish();

 private:
  static fw::Task<void> readPermission(DocumentScannerScreen* self, fw::LifetimeToken alive, bool ask);
  static fw::Task<void> process(DocumentScannerScreen* self, fw::LifetimeToken alive, std::string frame);
  static fw::Task<void> buildResult(DocumentScannerScreen* self, fw::LifetimeToken alive);
  void retry();
  void close(std::optional<DocumentScanResult> result);
  void showMessage(const std::string& key);
  void refresh();
  void refreshPages();
  void setBusy(bool busy);
  bool drawGuide(const Cairo::RefPtr<Cairo::Context>& cr);

  fw::ProviderContainer& container_;
  Closing closing_;
  std::string language_;
  std::shared_ptr<fw::camera::CameraPermissions> permissions_;
  std::unique_ptr<fw::camera::CameraController> camera_;
  fw::Subscription frames_;
  std::optional<fw::camera::PermissionStatus> permission_;
  std::optional<std::string> latestFrame_;
  std::vector<DocumentScanPage> pages_;
  bool busy_ = false;

  fw::ui::AppBar& bar_;
  fw::ui::ActionButton finish_;
  Gtk::Stack body_;
  Gtk::Spinner loading_;
  Gtk::Box cameraView_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Overlay preview_;
  Gtk::DrawingArea guide_;
  Gtk::Box controls_{Gtk::ORIENTATION_VERTICAL, 12};
  Gtk::Label hint_;
  Gtk::Box buttons_{Gtk::ORIENTATION_HORIZONTAL, 0};
  fw::ui::IconButton torch_;
  Gtk::Box captureSlot_{Gtk::ORIENTATION_HORIZONTAL, 0};
  fw::ui::ActionButton capture_;
  Gtk::Spinner captureProgress_;
  fw::ui::IconButton flip_;
  ScanPageStrip strip_;
  CameraDeniedView denied_;
  fw::Lifetime lifetime_;
};

// Opens the scanner above everything as a full page and gives what it closes with: the
// scan after finish, none when the user leaves by the back action. The container and the
// router must outlive the wait. Callers send the one page's JPEG when the result holds
// one page and the PDF when it holds more.
fw::Task<std::optional<DocumentScanResult>> openDocumentScanner(fw::ProviderContainer& container, fw::Router& router);

}  // namespace app
