#pragma once

#include <string>

namespace app {

// The application's support directory: the user's data directory joined with the
// application id. Throws std::runtime_error when there is no usable data directory.
std::string applicationSupportDirectory();

// The directory under which every local store lives (not created here).
std::string localStoreRoot();

}  // namespace app
