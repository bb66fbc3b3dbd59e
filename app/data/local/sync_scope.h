#pragma once

#include "data/local/sync_relation.h"

#include <span>
#include <string_view>

namespace app {

// One kind of record that the offline store keeps and synchronises. Every value is a
// compiled-in constant (see Scopes), so the views never dangle.
struct SyncScope {
  // The wire name: synchronisation requests and replies, outbox entries, conflicts,
  // revision counters and sync meta keys.
  std::string_view name;
  // The local table holding the rows; a fixed snake-case identifier, safe to place in SQL.
  std::string_view table;
  // Related records embedded into composed rows, in this order.
  std::span<const SyncRelation> relations;
  // A create is answered under the server's own id, which the engine then adopts.
  bool serverAssignsId = false;
  // A 404 to any queued write removes the entry and the local row without a conflict.
  bool dropOnNotFound = false;
};

}  // namespace app
