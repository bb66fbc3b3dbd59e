#pragma once

#include <string>

namespace fw {

// The whole content of the file at `path`. Throws std::system_error with glib's message
// when it cannot be read.
std::string fileBytes(const std::string& path);

}  // namespace fw
