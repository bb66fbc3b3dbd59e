/*
 * Names call phases and roles as text, derives a new call state from an old one plus a set of
 * changes, and formats a call's elapsed time. `copyWith` leaves the original untouched and relies
 * on the two `take` helpers, for which an empty change means "keep".
 */
#include "data/calls/voip_call_state.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace app {

namespace {

template <class T>
void take(T& field, const std::optional<T>& change) {
  if (change) field = *change;
}

// Chosen for fields that are themselves optional. An empty change keeps the old value here too, so
// this helper cannot reset a field.
template <class T>
void take(std::optional<T>& field, const std::optional<T>& change) {
  if (change) field = change;
}

}  // namespace

std::string toString(CallPhase phase) {
  switch (phase) {
    case CallPhase::outgoing:
      return "CallPhase.outgoing";
    case CallPhase::incoming:
      return "CallPhase.incoming";
    case CallPhase::connecting:
      return "CallPhase.connecting";
    case CallPhase::active:
      return "CallPhase.active";
    case CallPhase::ended:
      break;
  }
  // Ended, like a value outside the enumeration, arrives here.
  return "CallPhase.ended";
}

std::string toString(CallRole role) { return role == CallRole::caller ? "CallRole.caller" : "CallRole.callee"; }

VoipCallState VoipCallState::copyWith(const VoipCallStateChanges& c) const {
  VoipCallState next = *this;
  take(next.phase, c.phase);
  take(next.remoteUserId, c.remoteUserId);
  take(next.recording, c.recording);
  take(next.recordingDeclared, c.recordingDeclared);
  take(next.muted, c.muted);
  take(next.speaker, c.speaker);
  take(next.connectedAt, c.connectedAt);
  take(next.endedAt, c.endedAt);
  take(next.endReason, c.endReason);
  take(next.errorKey, c.errorKey);
  take(next.uploadErrorKey, c.uploadErrorKey);
  take(next.quickReply, c.quickReply);
  take(next.kind, c.kind);
  take(next.noticePlaying, c.noticePlaying);
  take(next.consentPending, c.consentPending);
  take(next.isRecorder, c.isRecorder);
  take(next.pendingInviteName, c.pendingInviteName);
  take(next.joinedName, c.joinedName);
  take(next.inviteErrorKey, c.inviteErrorKey);
  // The flags do what an empty change cannot. They run after the takes, so clearing wins over a
  // value set in the same change.
  if (c.clearPendingInvite) next.pendingInviteName.reset();
  if (c.clearInviteError) next.inviteErrorKey.reset();
  return next;
}

std::string formatCallClock(std::chrono::duration<double> elapsed) {
  const double seconds = elapsed.count();
  // Fractions are cut and a non-finite time counts as 0: 125.9 becomes 125 and shows "2:05".
  // Minutes are not split into hours, so 3725 shows "62:05".
  const auto whole = static_cast<std::int64_t>(std::trunc(std::isfinite(seconds) ? seconds : 0.0));
  const std::int64_t minutes = whole / 60;
  std::int64_t rest = whole % 60;
  // The remainder takes the dividend's sign; this keeps the seconds within 0 to 59.
  if (rest < 0) rest += 60;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(minutes), static_cast<long long>(rest));
  return text;
}

}  // namespace app
