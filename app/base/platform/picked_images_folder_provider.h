#pragma once

#include <state/provider.h>

#include <string>

namespace app {

// The folder the image pickers write the images they re-encode to: "tmp" in the
// application's cache folder.
extern const fw::Provider<std::string> pickedImagesFolderProvider;

}  // namespace app
