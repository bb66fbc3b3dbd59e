#pragma once

#include <string>

#include "async/task.h"

namespace fw {

// The whole content of the file at `path`. Throws std::system_error with glib's message
// when it cannot be read.
std::string fileBytes(const std::string& path);

// The same read on a worker thread, so that a large file never holds up the main loop;
// resumes on the main loop with the bytes or the same failure.
Task<std::string> fileBytesOffLoop(std::string path);

}  // namespace fw
