#pragma once

#include <async/task.h>

#include <cstdint>
#include <string>

namespace app {

// The running application's version text and build number.
struct AppVersionInfo {
  std::string version;
  std::int64_t buildNumber = 0;
  friend bool operator==(const AppVersionInfo&, const AppVersionInfo&) = default;
};

// From the version text and the build number text: the number is 0 when it does not
// parse as a decimal integer.
AppVersionInfo appVersionInfoFrom(std::string version, std::string buildNumber);

// This build's package information.
fw::Task<AppVersionInfo> loadAppVersion();

}  // namespace app
