#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"

namespace fw {
class Row;
}

namespace app {

// One queued write of the outbox: the REST request that the engine sends later, with its
// idempotency key, the row it concerns and its retry state.
struct OutboxEntry {
  std::int64_t seq = 0;
  std::string key;
  std::string scope;
  std::string rowId;
  std::string op;
  std::string method;
  std::string path;
  std::optional<std::string> body;
  std::string policy;
  std::optional<std::int64_t> baseVersion;
  std::optional<std::string> prevData;
  std::int64_t attempts = 0;
  std::int64_t nextAttemptAt = 0;
  std::optional<std::int64_t> leaseUntil;
  std::optional<std::string> lastError;
  std::int64_t createdAt = 0;

  // Reads each column by name ("prefix.column" under a prefix); a NULL in a column that
  // cannot hold one is an error.
  static OutboxEntry fromRow(const fw::Row& row, std::string_view prefix = {});
  bool operator==(const OutboxEntry&) const = default;
  std::size_t hash() const;
  std::string toString() const;
  // Keys in lower camel case, in column order; an absent value as null.
  fw::Json toJson() const;
};

}  // namespace app
