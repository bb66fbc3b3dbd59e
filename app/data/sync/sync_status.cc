/*
 * Implements the status value: copying with changes, comparing, hashing and converting the store's
 * milliseconds to local time. Equality and hash cover the same fields, so a new field has to be
 * added to copyWith(), operator== and hash() alike.
 */
#include "data/sync/sync_status.h"

#include <functional>

namespace app {

namespace {

// Two missing times are equal, a missing and a present one are not.
bool sameTime(const std::optional<Glib::DateTime>& a, const std::optional<Glib::DateTime>& b) {
  if (!a || !b) return !a && !b;
  return a->compare(*b) == 0;
}

void fold(std::size_t& seed, std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

}  // namespace

SyncStatus SyncStatus::copyWith(const Changes& changes) const {
  SyncStatus next = *this;
  // Doubly optional: an empty outer value keeps the time, a present outer value with an empty
  // inner one clears it.
  if (changes.lastSyncedAt) next.lastSyncedAt = *changes.lastSyncedAt;
  if (changes.pending) next.pending = *changes.pending;
  if (changes.conflicts) next.conflicts = *changes.conflicts;
  if (changes.held) next.held = *changes.held;
  if (changes.syncing) next.syncing = *changes.syncing;
  if (changes.offline) next.offline = *changes.offline;
  if (changes.lastError) next.lastError = changes.lastError;
  // Must come after the assignment above, so that clearError wins over a given error.
  if (changes.clearError) next.lastError.reset();
  return next;
}

Glib::DateTime SyncStatus::localTimeOfMs(std::int64_t ms) {
  std::int64_t seconds = ms / 1000;
  std::int64_t rest = ms % 1000;
  // Division truncates toward zero, so times before the epoch need a borrow: -1500 ms gives -1 s
  // and -500 ms, corrected to -2 s and +500 ms.
  if (rest < 0) {
    rest += 1000;
    --seconds;
  }
  return Glib::DateTime::create_now_local(seconds).add(static_cast<Glib::TimeSpan>(rest) * 1000);
}

std::size_t SyncStatus::hash() const {
  std::size_t seed = 0;
  fold(seed, lastSyncedAt ? std::hash<std::int64_t>{}(lastSyncedAt->to_unix()) ^
                                std::hash<int>{}(lastSyncedAt->get_microsecond())
                          : 0);
  fold(seed, std::hash<std::int64_t>{}(pending));
  fold(seed, std::hash<std::int64_t>{}(conflicts));
  fold(seed, std::hash<std::int64_t>{}(held));
  fold(seed, std::hash<bool>{}(syncing));
  fold(seed, std::hash<bool>{}(offline));
  fold(seed, lastError ? std::hash<std::string>{}(*lastError) : 0);
  return seed;
}

bool operator==(const SyncStatus& a, const SyncStatus& b) {
  return sameTime(a.lastSyncedAt, b.lastSyncedAt) && a.pending == b.pending && a.conflicts == b.conflicts &&
         a.held == b.held && a.syncing == b.syncing && a.offline == b.offline && a.lastError == b.lastError;
}

}  // namespace app
