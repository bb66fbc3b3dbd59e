/*
 * Derives what the update screens ask of the state: busy, progress and banner.
 */
#include "features/updates/update_state.h"

#include <algorithm>

namespace app {

bool isBusy(UpdatePhase phase) {
  switch (phase) {
    case UpdatePhase::downloading:
    case UpdatePhase::needsPermission:
    case UpdatePhase::awaitingPermission:
    case UpdatePhase::readyToInstall:
    case UpdatePhase::installing:
      return true;
    default:
      return false;
  }
}

std::optional<double> UpdateState::progress() const {
  // Also keeps the division below away from zero.
  if (total < 1) return std::nullopt;
  // The clamp holds 120 of 100 bytes at 1.0.
  return std::clamp(static_cast<double>(received) / static_cast<double>(total), 0.0, 1.0);
}

bool UpdateState::showBanner() const {
  // Mandatory updates are excluded because UpdateGate gives them a page.
  return update && !update->mandatory && !snoozed && phase != UpdatePhase::upToDate && phase != UpdatePhase::disabled;
}

}  // namespace app
