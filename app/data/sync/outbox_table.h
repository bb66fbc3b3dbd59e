#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/sync/outbox_entry.h"

namespace fw {
class Connection;
}

namespace app {

// The engine's statements on the outbox, on one connection (inside a transaction of the
// caller's or on their own). Every update and delete selects its entry by seq.
class OutboxTable {
 public:
  OutboxTable() = delete;

  static std::vector<OutboxEntry> all(fw::Connection& c);
  static std::optional<OutboxEntry> bySeq(fw::Connection& c, std::int64_t seq);
  // The entries of one row, in queue order.
  static std::vector<OutboxEntry> ofRow(fw::Connection& c, std::string_view scope, std::string_view rowId);
  static void remove(fw::Connection& c, std::int64_t seq);
  // Every entry, of any scope, whose row id is `id` or whose path, body or previous data
  // holds it, in queue order.
  static std::vector<OutboxEntry> mentioning(fw::Connection& c, std::string_view id);

  // Takes the entry's lease until `until` unless somebody holds one that has not run out
  // by `now` (a lease ending exactly now still counts as held). True when taken.
  static bool claim(fw::Connection& c, std::int64_t seq, std::int64_t until, std::int64_t now);
  static void setLastError(fw::Connection& c, std::int64_t seq, const std::optional<std::string>& lastError);
  // A failed send: its attempts, when it is due again and why; the lease is released.
  static void reschedule(fw::Connection& c, std::int64_t seq, std::int64_t attempts, std::int64_t nextAttemptAt,
                         const std::string& lastError);
};

}  // namespace app
