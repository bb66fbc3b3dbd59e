#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "db/fields.h"
#include "db/params.h"
#include "db/slot.h"

namespace fw {
class Connection;
}

namespace app {

// Insert or partial update of a `sync_meta` row: each slot absent or given.
struct SyncMetaCompanion {
  fw::Slot<std::string> key;
  fw::Slot<std::string> value;

  // Both columns are required on insert.
  static SyncMetaCompanion insert(std::string key, std::string value);

  // The given slots under their column names; absent ones are left out.
  fw::Fields toColumns() const;
  // Throws InvalidDataException naming the first required field missing from an insert.
  void validateIntegrity(bool isInserting) const;
  // Checks, then inserts; `clause` may follow the values ("ON CONFLICT(key) DO UPDATE ...").
  std::int64_t insertInto(fw::Connection& connection, std::string_view clause = {}) const;
  // A partial update: only the given slots change, in the rows that `where` selects.
  int updateWhere(fw::Connection& connection, std::string_view where, const fw::Params& params = {}) const;
  std::string toString() const;
  bool operator==(const SyncMetaCompanion&) const = default;
};

}  // namespace app
