#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/fields.h"
#include "db/params.h"
#include "db/slot.h"

namespace fw {
class Connection;
}

namespace app {

// Insert or partial update of a `conflicts` row: each slot absent or given; a nullable
// column's slot given as none writes NULL.
struct ConflictsCompanion {
  fw::Slot<std::int64_t> id;
  fw::Slot<std::string> outboxKey;
  fw::Slot<std::string> scope;
  fw::Slot<std::string> rowId;
  fw::Slot<std::string> kind;
  fw::Slot<std::string> method;
  fw::Slot<std::string> path;
  fw::Slot<std::optional<std::string>> body;
  fw::Slot<std::optional<std::string>> localData;
  fw::Slot<std::optional<std::string>> serverData;
  fw::Slot<std::optional<std::int64_t>> serverVersion;
  fw::Slot<std::optional<std::string>> message;
  fw::Slot<std::int64_t> createdAt;
  fw::Slot<std::optional<std::int64_t>> resolvedAt;
  fw::Slot<std::optional<std::string>> resolution;

  static ConflictsCompanion insert(std::string outboxKey, std::string scope, std::string rowId, std::string kind,
                                   std::string method, std::string path, std::int64_t createdAt);

  fw::Fields toColumns() const;
  void validateIntegrity(bool isInserting) const;
  // Checks, then inserts; the new conflict's id.
  std::int64_t insertInto(fw::Connection& connection) const;
  // A partial update: only the given slots change, in the rows that `where` selects.
  int updateWhere(fw::Connection& connection, std::string_view where, const fw::Params& params = {}) const;
  std::string toString() const;
  bool operator==(const ConflictsCompanion&) const = default;
};

}  // namespace app
