#pragma once

#include <async/task.h>
#include <channels/image_picker.h>
#include <state/provider.h>

#include <functional>
#include <optional>
#include <string>

namespace app {

// A company paper's picture: a JPEG at quality 80, at most 1600 pixels wide.
inline constexpr fw::ImagePicker::Options kCompanyPaperOptions{.maxWidth = 1600, .jpegQuality = 80};

// Picks a picture of a company paper from the given source: the path of the picked image
// re-encoded as kCompanyPaperOptions say (its name ends in the format written), or none
// when the user cancels. This build has no camera, so the camera source gives none as a
// cancelled pick would. A chooser that cannot be reached or a file that is no image fails.
using ClientPaperPicker = std::function<fw::Task<std::optional<std::string>>(fw::ImageSource source)>;

// Over the file chooser channel of the container's messenger; tests give their own.
extern const fw::Provider<ClientPaperPicker> clientPaperPickerProvider;

}  // namespace app
