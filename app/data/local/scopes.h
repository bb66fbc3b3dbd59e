#pragma once

#include "data/local/sync_scope.h"

#include <array>
#include <string_view>

namespace app {

// The fixed list of sync scopes. Every scope name becomes a table name only through
// byName, so no other text ever reaches SQL as a table.
class Scopes {
 public:
  Scopes() = delete;

  // Pulled by the engine (snapshot and changes), in the order it requests them.
  static const std::array<SyncScope, 17> pulledScopes;
  // No longer pulled; kept so that rows left in their tables stay readable and can be purged.
  static const std::array<SyncScope, 6> retiredScopes;
  // Targets of queued chat writes only; never pulled.
  static const std::array<SyncScope, 2> chatScopes;

  // The scope of that exact (case-sensitive) name in any of the three lists, or nullptr.
  static const SyncScope* byName(std::string_view name);
};

}  // namespace app
