#pragma once

#include <string>

#include "features/devices/code_scanner.h"

namespace app {

// The Code 128 and QR codes in the picture at `path`, in the order the reader finds them;
// none for a file that is no readable picture or holds no code.
CodeDetection readLabelCodes(const std::string& path);

}  // namespace app
