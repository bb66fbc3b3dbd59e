#pragma once

#include <async/task.h>
#include <channels/image_picker.h>
#include <state/provider.h>

#include <functional>
#include <optional>
#include <string>

namespace app {

// Picks the image of a driver document from the given source: the local path of the
// picked image, re-encoded as a JPEG of at most 1600 pixels wide, or none when the user
// cancels. A failure passes to the caller; this build has no camera capture, so the
// camera source always fails and the caller takes its photo-failed path.
using DriverDocumentPicker = std::function<fw::Task<std::optional<std::string>>(fw::ImageSource source)>;

// Over the file chooser channel of the container's messenger.
extern const fw::Provider<DriverDocumentPicker> driverDocumentPickerProvider;

}  // namespace app
