#pragma once

#include <json/json.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/sync/outbox_entry.h"

namespace fw {
class Connection;
}

namespace app {

// Brings the outbox, the conflicts and the local rows into line with the server's final
// answer to one outbox entry. Each operation runs on the connection of one transaction
// that the caller holds, so that the three never disagree; each tells whether the
// entry's scope changed in a way that its watchers must see.
class OutboxSettlement {
 public:
  OutboxSettlement() = delete;

  // A create entry: op "create", or op "update" of a POST to a collection.
  static bool isCreate(const OutboxEntry& entry);
  // A POST whose path does not name the row: a post to a collection.
  static bool isCreateWrite(const std::string& method, const std::string& path, const std::string& rowId);

  // The server accepted the entry; `reply` is the decoded answer (null for none).
  static bool acknowledged(fw::Connection& c, const OutboxEntry& entry, const fw::Json& reply, std::int64_t now);

  // The server refused the entry for good: a conflict of `kind` is recorded and the local
  // row is put back to the server's state (or to the data from before the write).
  static void rollBack(fw::Connection& c, const OutboxEntry& entry, const std::optional<fw::Json>& current,
                       const std::string& kind, const std::string& message, std::int64_t now);

  // A 404 in a scope that drops such writes: the entry and the local row go, no conflict.
  static void dropNotFound(fw::Connection& c, const OutboxEntry& entry);

  // A client-wins update may be sent again on top of the server's row when the server
  // changed none of the fields that it writes.
  static bool canRebase(const OutboxEntry& entry, const fw::Json& patch, const std::optional<fw::Json>& current,
                        bool rebased);
  // Rebases the entry on `current` under the new idempotency key: its base version and
  // previous data become the server's, it is due at once, and the local row shows the
  // server's row with the patch over it. The sender's lease is kept for the second send.
  static void rebase(fw::Connection& c, const OutboxEntry& entry, const fw::Json& patch, const fw::Json& current,
                     const std::string& newKey);

 private:
  static void adoptServerId(fw::Connection& c, const OutboxEntry& entry, const fw::Json& created,
                            const std::vector<OutboxEntry>& rest, std::int64_t now);
  static void renameInOutbox(fw::Connection& c, const OutboxEntry& entry, const std::string& localId,
                             const std::string& serverId, std::int64_t createdVersion);
  static void renameInConflicts(fw::Connection& c, const std::string& localId, const std::string& serverId);
};

}  // namespace app
