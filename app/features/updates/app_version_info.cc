/*
 * Builds the version record from its texts, trimming the build number before parsing, and offers
 * the running version as a task.
 */
#include "features/updates/app_version_info.h"

#include "text/trimmed_text.h"
#include "features/updates/update_text.h"

namespace app {

AppVersionInfo appVersionInfoFrom(std::string version, std::string buildNumber) {
  const auto number = updatetext::parseInteger(fw::trimmedText(buildNumber));
  return AppVersionInfo{std::move(version), number.value_or(0)};
}

fw::Task<AppVersionInfo> loadAppVersion() { co_return AppVersionInfo::running(); }

}  // namespace app
