#pragma once

#include <filesystem>
#include <string>

#include "async/task.h"

namespace app {

// Lower-case hex SHA-256 of a file, read in pieces so that a large package never sits in
// memory whole. Throws std::filesystem::filesystem_error when the file cannot be read.
std::string sha256OfFile(const std::filesystem::path& file);
// The same on a worker thread, so that hashing a package never holds up the main loop.
fw::Task<std::string> sha256OfFileOffLoop(std::filesystem::path file);

// "updates" inside this application's private data folder (GLib's user data directory),
// created with its parents when missing.
std::filesystem::path platformUpdatesDir();

}  // namespace app
