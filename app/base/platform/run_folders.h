#pragma once

#include <string>

namespace app {

// Folders kept for one run of the application: "run-<pid>" inside a parent folder, so
// that what a run leaves behind (re-encoded photos, recorded clips) goes with it.

// The folder of the run of process `pid` inside `parent`.
std::string runFolder(const std::string& parent, int pid);

// Removes, with what they hold, the run folders in `parent` whose process has ended (a
// run that crashed or was killed). The folder of `ownPid`, those of running processes
// and whatever else `parent` holds stay.
void removeEndedRunFolders(const std::string& parent, int ownPid);

// Removes one run folder with what it holds; a failure leaves one log line.
void removeRunFolder(const std::string& folder);

}  // namespace app
