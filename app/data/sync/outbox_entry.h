#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/local/store_record.h"

namespace app {

// One queued write of the outbox: the REST request that the engine sends later, with its
// idempotency key, the row it concerns and its retry state.
struct OutboxEntry : StoreRecord<OutboxEntry> {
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

  static const RecordColumns<OutboxEntry> kColumns;
  bool operator==(const OutboxEntry&) const = default;
};

}  // namespace app
