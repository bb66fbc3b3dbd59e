/*
 * Supplies the desktop's two camera dependencies: a factory that makes a new file-backed camera on
 * each call, and a shared permissions object.
 */
#include "components/camera_providers.h"

#include <camera/file_frame_camera.h>
#include <state/state.h>

#include "base/i18n/tr.h"
#include "base/platform/messenger_provider.h"

namespace app {

const fw::Provider<CameraFactory> cameraFactoryProvider([](fw::Ref& ref) -> CameraFactory {
  engine::Messenger* messenger = ref.watch(messengerProvider);
  // Holds the raw messenger pointer, which is dereferenced at each call, so the messenger must
  // still exist whenever a camera is made.
  return [messenger](const std::string& language) -> std::unique_ptr<fw::camera::CameraController> {
    return std::make_unique<fw::camera::FileFrameCamera>(*messenger, tr("cameraChoosePhotos", language),
                                                         tr("cameraPhotosFilter", language));
  };
});

const fw::Provider<std::shared_ptr<fw::camera::CameraPermissions>> cameraPermissionsProvider(
    [](fw::Ref&) -> std::shared_ptr<fw::camera::CameraPermissions> {
      return std::make_shared<fw::camera::DesktopCameraPermissions>();
    });

}  // namespace app
