#pragma once

#include <string>
#include <string_view>

#include "features/devices/code_scanner.h"

namespace app {

// The Code 128 and QR codes in the picture at `path`, in the order the reader finds them;
// none for a file that is no readable picture or holds no code.
CodeDetection readLabelCodes(const std::string& path);

// The same for a picture's encoded bytes (JPEG, PNG, WebP), as a camera frame gives them.
CodeDetection readLabelCodesIn(std::string_view bytes);

}  // namespace app
