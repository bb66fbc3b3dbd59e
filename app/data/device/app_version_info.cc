#include "data/device/app_version_info.h"

#include <charconv>

#ifndef TOLBRENN_APP_VERSION
#error "TOLBRENN_APP_VERSION is set by the build"
#endif
#ifndef TOLBRENN_APP_BUILD_NUMBER
#error "TOLBRENN_APP_BUILD_NUMBER is set by the build"
#endif

namespace app {

AppVersionInfo AppVersionInfo::running() {
  return AppVersionInfo{TOLBRENN_APP_VERSION, parseBuildNumber(TOLBRENN_APP_BUILD_NUMBER)};
}

std::int64_t AppVersionInfo::parseBuildNumber(const std::string& text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || text.empty()) return 0;
  return value;
}

}  // namespace app
