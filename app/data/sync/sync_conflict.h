#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/local/store_record.h"

namespace app {

// The message of a conflict whose write the user's role may not make (a 403 that is no
// refusal of the permission snapshot, or a write of a retired scope).
inline constexpr const char* kNotPermittedMessage = "not_permitted";

// A write that the server refused or that met a newer server row, kept for the user to
// answer. Open while `resolvedAt` is none.
struct SyncConflict : StoreRecord<SyncConflict> {
  std::int64_t id = 0;
  std::string outboxKey;
  std::string scope;
  std::string rowId;
  std::string kind;
  std::string method;
  std::string path;
  std::optional<std::string> body;
  std::optional<std::string> localData;
  std::optional<std::string> serverData;
  std::optional<std::int64_t> serverVersion;
  std::optional<std::string> message;
  std::int64_t createdAt = 0;
  std::optional<std::int64_t> resolvedAt;
  std::optional<std::string> resolution;

  static const RecordColumns<SyncConflict> kColumns;
  bool operator==(const SyncConflict&) const = default;
};

}  // namespace app
