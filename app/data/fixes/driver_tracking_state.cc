#include "data/fixes/driver_tracking_state.h"

namespace app {

DriverTrackingState DriverTrackingState::copyWith(const Changes& changes) const {
  DriverTrackingState next = *this;
  if (changes.wanted) next.wanted = *changes.wanted;
  if (changes.phase) next.phase = *changes.phase;
  if (changes.queued) next.queued = *changes.queued;
  next.reason = changes.reason ? changes.reason->value : std::nullopt;
  if (changes.sent) next.sent = *changes.sent;
  if (changes.lastSentAtMs) next.lastSentAtMs = changes.lastSentAtMs;
  return next;
}

}  // namespace app
