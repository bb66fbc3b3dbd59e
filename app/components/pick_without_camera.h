#pragma once

#include <async/task.h>
#include <channels/image_picker.h>

#include <optional>
#include <string>

namespace app {

// One picture through `picker`, for a screen that treats the missing camera of this build
// as a cancelled pick: the camera source gives none at once (and leaves a log line under
// `logPrefix`), the gallery the picker's own answer.
fw::Task<std::optional<std::string>> pickWithoutCamera(fw::ImagePicker picker, std::string label,
                                                       fw::ImageSource source, std::string logPrefix);

}  // namespace app
