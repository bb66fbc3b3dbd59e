#pragma once

#include <async/task.h>
#include <channels/image_picker.h>
#include <state/provider.h>

#include <functional>
#include <string>
#include <vector>

namespace app {

// Picks photos of a paper: the camera source gives one photo, the gallery any number of
// images, each a local path of a JPEG at quality 85 and at most 1600 pixels wide (never
// enlarged); a file GdkPixbuf cannot decode passes as it is. A cancelled choice gives
// nothing; a chooser that fails fails. This desktop has no camera: the camera source
// chooses one image file in its place.
using PaperPhotoPicker = std::function<fw::Task<std::vector<std::string>>(fw::ImageSource source)>;

inline constexpr fw::ImagePicker::Options kPaperPhotoOptions{
    .maxWidth = 1600, .jpegQuality = 85, .cameraOpensChooser = true, .undecodablePassesUnchanged = true};

// Over the file chooser channel of the container's messenger; tests give their own.
extern const fw::Provider<PaperPhotoPicker> paperPhotoPickerProvider;

}  // namespace app
