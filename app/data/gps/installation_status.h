#pragma once

#include <cstdint>
#include <string_view>

namespace app {

// What one installation status means to the screens: its label, the wizard stage (1 to 6)
// at which the installation resumes, whether it should be offered the fix-connection
// screen, and its chip colour (0xRRGGBB).
struct InstallationStatusInfo {
  std::string_view status;
  const char* labelKey;
  int resumeStage;
  bool needsFix;
  std::uint32_t chipColour;
};

inline constexpr std::uint32_t kInstallationTeal = 0x00B8A9;
inline constexpr std::uint32_t kInstallationRed = 0xDC3545;
inline constexpr std::uint32_t kInstallationNavy = 0x1E3A8A;

// The row of a status, compared exactly (letter case included); any other status, the
// empty one too, reads as "draft".
const InstallationStatusInfo& installationStatusInfo(std::string_view status);

inline const char* installationStatusLabelKey(std::string_view status) {
  return installationStatusInfo(status).labelKey;
}
inline int installationStageForStatus(std::string_view status) { return installationStatusInfo(status).resumeStage; }
// True exactly for "server_configured", "awaiting_response", "verifying", "failed" and
// "recovered": set up on the server, but the tracker has not settled.
inline bool needsFix(std::string_view status) { return installationStatusInfo(status).needsFix; }

}  // namespace app
