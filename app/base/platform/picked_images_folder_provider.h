#pragma once

#include <state/provider.h>

#include <string>

namespace app {

// The folder the image pickers write the images they re-encode to: this run's folder in
// "tmp" of the application's cache folder, removed when the application ends (and, when a
// run could not remove its own, at the next start).
extern const fw::Provider<std::string> pickedImagesFolderProvider;

}  // namespace app
