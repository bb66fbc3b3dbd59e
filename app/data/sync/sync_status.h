#pragma once

#include <glibmm/datetime.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace app {

// What the synchronisation banner, screen and sign-out guard show of one engine. A value:
// two statuses are equal when all seven fields are equal (times by their instant).
struct SyncStatus {
  // End of the last successful pull, in the desktop's local zone.
  std::optional<Glib::DateTime> lastSyncedAt;
  std::int64_t pending = 0;    // outbox entries
  std::int64_t conflicts = 0;  // unresolved conflicts
  std::int64_t held = 0;       // outbox entries held behind a refused create
  bool syncing = false;
  bool offline = false;  // the last failed request got no answer
  // "network", an HTTP status code in decimal, "invalid_response", "local_store" (the
  // encrypted store failed), or a refused permission snapshot's error.
  std::optional<std::string> lastError;

  // The fields that a copy changes; a field left out keeps its value. With clearError the
  // copy has no lastError, even when one is given.
  struct Changes {
    std::optional<std::optional<Glib::DateTime>> lastSyncedAt = std::nullopt;
    std::optional<std::int64_t> pending = std::nullopt;
    std::optional<std::int64_t> conflicts = std::nullopt;
    std::optional<std::int64_t> held = std::nullopt;
    std::optional<bool> syncing = std::nullopt;
    std::optional<bool> offline = std::nullopt;
    std::optional<std::string> lastError = std::nullopt;
    bool clearError = false;
  };
  SyncStatus copyWith(const Changes& changes) const;

  // The local date and time of a count of milliseconds since the epoch.
  static Glib::DateTime localTimeOfMs(std::int64_t ms);

  std::size_t hash() const;
  friend bool operator==(const SyncStatus& a, const SyncStatus& b);
};

}  // namespace app
