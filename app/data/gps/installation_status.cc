/*
 * Maps a status text to its row in one constant table, from which the header's helpers each take a
 * single column.
 */
#include "data/gps/installation_status.h"

#include <array>

namespace app {

namespace {

// The vocabulary in one table; the first row is also what an unknown status reads as.
constexpr std::array<InstallationStatusInfo, 9> kStatuses{{
    {"draft", "wiStatusDraft", 1, false, kInstallationNavy},
    {"sim_entered", "wiStatusSimEntered", 2, false, kInstallationNavy},
    {"config_detected", "wiStatusConfigDetected", 3, false, kInstallationNavy},
    {"server_configured", "wiStatusServerConfigured", 4, true, kInstallationNavy},
    {"awaiting_response", "wiStatusAwaitingResponse", 5, true, kInstallationNavy},
    {"verifying", "wiStatusVerifying", 5, true, kInstallationNavy},
    {"active", "wiStatusActive", 6, false, kInstallationTeal},
    {"failed", "wiStatusFailed", 5, true, kInstallationRed},
    {"recovered", "wiStatusRecovered", 5, true, kInstallationNavy},
}};

}  // namespace

// The reference points into a constant table, so callers may keep it. "verifying" gives stage 5
// with needsFix true, while "Active" matches no row because of its capital and gives stage 1.
const InstallationStatusInfo& installationStatusInfo(std::string_view status) {
  for (const InstallationStatusInfo& row : kStatuses)
    if (row.status == status) return row;
  // The row returned here says "draft" in its own status field, not the text that was asked for.
  return kStatuses.front();
}

}  // namespace app
