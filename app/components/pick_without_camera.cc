#include "components/pick_without_camera.h"

#include <log/debug_log.h>

#include <utility>

namespace app {

fw::Task<std::optional<std::string>> pickWithoutCamera(fw::ImagePicker picker, std::string label,
                                                       fw::ImageSource source, std::string logPrefix) {
  if (source == fw::ImageSource::camera) {
    fw::debugLog(logPrefix, "this build has no camera; the pick ends as cancelled");
    co_return std::nullopt;
  }
  fw::Task<std::optional<std::string>> picking = picker.pick(source, std::move(label));
  co_return co_await std::move(picking);
}

}  // namespace app
