#pragma once

#include <async/task.h>

#include <string>

#include "data/device/app_version_info.h"

namespace app {

// From the version text and the build number text: the number is 0 when it does not
// parse as a decimal integer.
AppVersionInfo appVersionInfoFrom(std::string version, std::string buildNumber);

// This build's package information, as the update controller asks for it.
fw::Task<AppVersionInfo> loadAppVersion();

}  // namespace app
