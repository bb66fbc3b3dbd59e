#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace app {

enum class TrackingPhase { off, needsPermission, sharing, refused };

// What copyWith does with the reason: a reason left out becomes none, so a change that
// keeps it passes it again.
struct ReasonChange {
  std::optional<std::string> value;
};
inline ReasonChange withReason(std::optional<std::string> reason) { return ReasonChange{std::move(reason)}; }

// The one state of the position sharing that the card, the consent flow and the
// synchronisation screen watch.
struct DriverTrackingState {
  bool wanted = false;
  TrackingPhase phase = TrackingPhase::off;
  std::optional<std::string> reason;
  int sent = 0;
  int queued = 0;
  std::optional<std::int64_t> lastSentAtMs;  // milliseconds since the epoch, UTC

  struct Changes {
    std::optional<bool> wanted;
    std::optional<TrackingPhase> phase;
    std::optional<int> queued;
    std::optional<ReasonChange> reason;  // none: the reason is cleared
    std::optional<int> sent;
    std::optional<std::int64_t> lastSentAtMs;
  };
  DriverTrackingState copyWith(const Changes& changes) const;

  bool operator==(const DriverTrackingState&) const = default;
};

}  // namespace app
