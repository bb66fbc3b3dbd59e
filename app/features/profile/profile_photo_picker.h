#pragma once

#include <async/task.h>
#include <channels/image_picker.h>
#include <state/provider.h>

#include <functional>
#include <optional>
#include <string>

namespace app {

// A profile photo: a JPEG at quality 85 that fits within 1024 by 1024 pixels.
inline constexpr fw::ImagePicker::Options kProfilePhotoOptions{.maxWidth = 1024, .jpegQuality = 85, .maxHeight = 1024};

// Picks the user's photo from the given source: the path of the picked image re-encoded
// as kProfilePhotoOptions say, or none when the user cancels. This build has no camera,
// so the camera source gives none as a cancelled pick would (and leaves a log line). A
// chooser that cannot be reached or a file that is no image fails.
using ProfilePhotoPicker = std::function<fw::Task<std::optional<std::string>>(fw::ImageSource source)>;

// Over the file chooser channel of the container's messenger.
extern const fw::Provider<ProfilePhotoPicker> profilePhotoPickerProvider;

}  // namespace app
