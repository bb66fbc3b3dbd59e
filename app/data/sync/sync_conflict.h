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

// A write that the server refused or that met a newer server row, kept for the user to
// answer. Open while `resolvedAt` is none.
struct SyncConflict {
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

  static SyncConflict fromRow(const fw::Row& row, std::string_view prefix = {});
  bool operator==(const SyncConflict&) const = default;
  std::size_t hash() const;
  std::string toString() const;
  fw::Json toJson() const;
};

}  // namespace app
