/*
 * Turns captured camera frames into code detections for the scan screen, and supplies the
 * platform's scanner factory and permission service. Each captured frame goes to read, which
 * decodes it and then either calls the detection handler or shows the note. The frame subscription
 * and the preview widget tie the scanner to its camera, so the destructor undoes both before it
 * disposes of the camera.
 */
#include "features/devices/camera_code_scanner.h"

#include <state/ref.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/camera_providers.h"
#include "components/fixed_style.h"
#include "features/devices/label_code_reader.h"

namespace app {

namespace {

// There is no default case, so a compiler that checks enum switches can report a status added
// later; a value outside the list ends as `other`.
CameraPermission fromCamera(fw::camera::PermissionStatus status) {
  switch (status) {
    case fw::camera::PermissionStatus::granted:
      return CameraPermission::granted;
    case fw::camera::PermissionStatus::limited:
      return CameraPermission::limited;
    case fw::camera::PermissionStatus::denied:
      return CameraPermission::denied;
    case fw::camera::PermissionStatus::restricted:
      return CameraPermission::restricted;
    case fw::camera::PermissionStatus::permanentlyDenied:
      return CameraPermission::permanentlyDenied;
  }
  return CameraPermission::other;
}

// The scan screen's view of the application's camera permission.
class CameraPermissionsOfTheApp final : public CameraPermissions {
 public:
  explicit CameraPermissionsOfTheApp(std::shared_ptr<fw::camera::CameraPermissions> camera)
      : camera_(std::move(camera)) {}
  // A member coroutine reaches camera_ through `this`, so this object must stay alive until the
  // returned task has finished.
  fw::Task<CameraPermission> status() const override { co_return fromCamera(co_await camera_->status()); }
  fw::Task<CameraPermission> request() const override { co_return fromCamera(co_await camera_->request()); }
  void openSettings() const override { camera_->openSettings(); }

 private:
  std::shared_ptr<fw::camera::CameraPermissions> camera_;
};

}  // namespace

CameraCodeScanner::CameraCodeScanner(std::unique_ptr<fw::camera::CameraController> camera, std::string language)
    : camera_(std::move(camera)), language_(std::move(language)) {
  panel_.set_name("scan-camera-panel");
  note_.set_name("scan-camera-note");
  note_.set_line_wrap(true);
  // Keeps the note hidden through the show_all below and any later one from a parent; read shows
  // it explicitly.
  note_.set_no_show_all(true);
  applyFixedStyle(note_, "* { color: #FCA5A5; font-size: 13px; }");
  camera_->preview().set_vexpand(true);
  panel_.pack_start(camera_->preview(), Gtk::PACK_EXPAND_WIDGET);
  panel_.pack_start(note_, Gtk::PACK_SHRINK);
  panel_.show_all();
  frames_ = camera_->captures().subscribe([this](const fw::camera::CaptureEvent& frame) { read(frame); });
}

CameraCodeScanner::~CameraCodeScanner() {
  // The subscription's callback holds `this`, so it is dropped first and no frame reaches read
  // during the teardown.
  frames_ = {};
  // The camera's picture is its own: it leaves the panel before the camera goes.
  panel_.remove(camera_->preview());
  camera_->dispose();
}

void CameraCodeScanner::toggleTorch() {
  camera_->toggleTorch();
  // The handler gets the state read back from the camera, not an assumed inversion: if the torch
  // stays off, it is told false.
  if (onTorch_) onTorch_(camera_->torchOn());
}

void CameraCodeScanner::read(const fw::camera::CaptureEvent& frame) {
  // Frames are also captured while the scanner is stopped; they are dropped here and the note
  // stays as it was.
  if (!running_ || !frame.image) return;
  const CodeDetection codes = readLabelCodesIn(*frame.image);
  if (codes.empty()) {
    note_.set_text(tr("scanNoCode", language_));
    note_.show();
    return;
  }
  note_.hide();
  // The list is a local of this call, so a handler that needs the codes later must copy them.
  if (onDetection_) onDetection_(codes);
}

const fw::Provider<ScanPlatform> scanPlatformProvider([](fw::Ref& ref) {
  const CameraFactory makeCamera = ref.watch(cameraFactoryProvider);
  const std::string language = ref.watch(localeProvider);
  ScanPlatform platform;
  // The lambda holds copies of the factory and the language, so it does not depend on `ref` after
  // this body returns. Each call makes a scanner with its own camera; a scanner already made keeps
  // the language it was given.
  platform.makeScanner = [makeCamera, language]() -> std::unique_ptr<CodeScanner> {
    return std::make_unique<CameraCodeScanner>(makeCamera(language), language);
  };
  platform.permissions = std::make_shared<const CameraPermissionsOfTheApp>(ref.watch(cameraPermissionsProvider));
  return platform;
});

}  // namespace app
