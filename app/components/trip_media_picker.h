#pragma once

#include <async/task.h>
#include <channels/image_picker.h>
#include <state/provider.h>

#include <functional>
#include <optional>
#include <string>

namespace app {

// Picks a trip's photo or video: a photo re-encoded as a JPEG of at most 2400 pixels wide
// at quality 80 (never enlarged), a video's own file as it is; none when the user
// cancels. This desktop has no camera: the camera source opens the same chooser, and the
// caller keeps "camera" as the capture source.
using TripMediaPicker = std::function<fw::Task<std::optional<std::string>>(fw::ImageSource source, bool video)>;

inline constexpr fw::ImagePicker::Options kTripMediaPhotoOptions{
    .maxWidth = 2400, .jpegQuality = 80, .cameraOpensChooser = true};

// Over the file chooser channel of the container's messenger.
extern const fw::Provider<TripMediaPicker> tripMediaPickerProvider;

}  // namespace app
