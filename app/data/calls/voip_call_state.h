#pragma once

#include <glibmm/datetime.h>

#include <chrono>
#include <optional>
#include <string>

namespace app {

// The phase of the current call. The call screen compares the indexes, so their order is
// fixed. Prints as "CallPhase." and the member.
enum class CallPhase { outgoing = 0, incoming = 1, connecting = 2, active = 3, ended = 4 };
// Prints as "CallRole." and the member.
enum class CallRole { caller, callee };

std::string toString(CallPhase phase);
std::string toString(CallRole role);

// What copyWith may change; a member left empty keeps the current value.
struct VoipCallStateChanges {
  std::optional<CallPhase> phase;
  std::optional<std::string> remoteUserId;
  std::optional<bool> recording;
  std::optional<bool> recordingDeclared;
  std::optional<bool> muted;
  std::optional<bool> speaker;
  std::optional<Glib::DateTime> connectedAt;
  std::optional<Glib::DateTime> endedAt;
  std::optional<std::string> endReason;
  std::optional<std::string> errorKey;
  std::optional<std::string> uploadErrorKey;
  std::optional<std::string> quickReply;
  std::optional<std::string> kind;
  std::optional<bool> noticePlaying;
  std::optional<bool> consentPending;
  std::optional<bool> isRecorder;
  std::optional<std::string> pendingInviteName;
  std::optional<std::string> joinedName;
  std::optional<std::string> inviteErrorKey;
  // These win over a name or key given in the same call.
  bool clearPendingInvite = false;
  bool clearInviteError = false;
};

// The one immutable value that describes the current voice call on this device. Every
// producer builds a whole value; nothing changes one in place.
struct VoipCallState {
  std::string callId;  // empty until the server created a placed call
  CallPhase phase = CallPhase::outgoing;
  CallRole role = CallRole::caller;
  std::string remoteUserId;
  bool recording = false;
  bool recordingDeclared = false;
  bool muted = false;
  bool speaker = false;
  std::optional<Glib::DateTime> connectedAt;  // UTC
  std::optional<Glib::DateTime> endedAt;      // UTC, when a call that had connected ended
  bool recordRequested = false;
  std::optional<std::string> endReason;
  std::optional<std::string> errorKey;
  std::optional<std::string> uploadErrorKey;
  std::optional<std::string> quickReply;
  std::string kind = "staff";
  std::optional<std::string> remoteName;
  bool noticePlaying = false;
  bool consentPending = false;
  bool isRecorder = false;
  std::optional<std::string> orderId;
  bool invite = false;
  bool transfer = false;
  std::optional<std::string> pendingInviteName;
  std::optional<std::string> joinedName;
  std::optional<std::string> inviteErrorKey;

  bool isCustomerCall() const { return kind == "customer"; }

  // The given changes over this value. No field goes back to none except through the two
  // clear flags; callId, role, recordRequested, remoteName, orderId, invite and transfer
  // are not among the changes: a value that must change them is built whole.
  VoipCallState copyWith(const VoipCallStateChanges& changes) const;
};

// The call clock: whole minutes (unpadded, no hours), ":" and the seconds in two digits:
// 65 s is "1:05", 3725 s is "62:05".
std::string formatCallClock(std::chrono::duration<double> elapsed);

}  // namespace app
