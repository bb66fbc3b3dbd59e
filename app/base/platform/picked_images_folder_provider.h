#pragma once

#include <state/provider.h>

#include <string>

namespace app {

// "tmp" in the application's cache folder, kept from one run to the next: for files that a
// queue may still send after a restart (the chat's attachments, which it prunes itself).
extern const fw::Provider<std::string> appTempFolderProvider;

// The folder the image pickers write the images they re-encode to: this run's folder in
// "tmp", removed when the application ends (and, when a run could not remove its own, at
// the next start).
extern const fw::Provider<std::string> pickedImagesFolderProvider;

}  // namespace app
