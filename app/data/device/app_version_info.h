#pragma once

#include <cstdint>
#include <string>

namespace app {

// The running application's version as its package information gives it: the version
// text shown to people and sent with captures, and the build number that updates are
// compared by. Both are fixed when the package is built; the updater reads the same.
struct AppVersionInfo {
  std::string version;
  std::int64_t buildNumber = 0;

  bool operator==(const AppVersionInfo&) const = default;

  // This build's package information.
  static AppVersionInfo running();
  // The build number text as a decimal integer; 0 when it is not one.
  static std::int64_t parseBuildNumber(const std::string& text);
};

}  // namespace app
