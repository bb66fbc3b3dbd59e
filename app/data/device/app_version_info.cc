/*
 * Takes the running version from the build settings and parses its build-number text into an
 * integer.
 */
#include "data/device/app_version_info.h"

#include <charconv>

#include "base/build/build_settings.h"

namespace app {

AppVersionInfo AppVersionInfo::running() {
  const BuildSettings& settings = buildSettings();
  return AppVersionInfo{settings.appVersion, parseBuildNumber(settings.appBuildNumber)};
}

std::int64_t AppVersionInfo::parseBuildNumber(const std::string& text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // "42b" stops short of end and gives 0, as does a number too large for 64 bits.
  if (error != std::errc() || stop != end || text.empty()) return 0;
  return value;
}

}  // namespace app
