/*
 * Builds version records from text; the build number is trimmed before parsing, so that
 * surrounding blanks don't turn it into 0.
 */
#include "updates/app_version_info.h"

#include "data/text_form.h"
#include "updates/update_text.h"

namespace app {

AppVersionInfo appVersionInfoFrom(std::string version, std::string buildNumber) {
  const auto number = updatetext::parseInteger(trimmedText(buildNumber));
  return AppVersionInfo{std::move(version), number.value_or(0)};
}

fw::Task<AppVersionInfo> loadAppVersion() { co_return AppVersionInfo::running(); }

}  // namespace app
