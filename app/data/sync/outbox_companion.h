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

// Insert or partial update of an outbox row: each slot absent (the column keeps its
// default, or its value in an update) or given; a nullable column's slot given as none
// writes NULL.
struct OutboxCompanion {
  fw::Slot<std::int64_t> seq;
  fw::Slot<std::string> key;
  fw::Slot<std::string> scope;
  fw::Slot<std::string> rowId;
  fw::Slot<std::string> op;
  fw::Slot<std::string> method;
  fw::Slot<std::string> path;
  fw::Slot<std::optional<std::string>> body;
  fw::Slot<std::string> policy;
  fw::Slot<std::optional<std::int64_t>> baseVersion;
  fw::Slot<std::optional<std::string>> prevData;
  fw::Slot<std::int64_t> attempts;
  fw::Slot<std::int64_t> nextAttemptAt;
  fw::Slot<std::optional<std::int64_t>> leaseUntil;
  fw::Slot<std::optional<std::string>> lastError;
  fw::Slot<std::int64_t> createdAt;

  // The required columns; the optional ones are set on the result before it is written.
  static OutboxCompanion insert(std::string key, std::string scope, std::string rowId, std::string op,
                                std::string method, std::string path, std::string policy, std::int64_t createdAt);

  fw::Fields toColumns() const;
  // Throws InvalidDataException naming the first required field that an insert lacks.
  void validateIntegrity(bool isInserting) const;
  // Checks, then inserts; the new seq.
  std::int64_t insertInto(fw::Connection& connection) const;
  // A partial update: only the given slots change, in the rows that `where` selects.
  int updateWhere(fw::Connection& connection, std::string_view where, const fw::Params& params = {}) const;
  std::string toString() const;
  bool operator==(const OutboxCompanion&) const = default;
};

}  // namespace app
