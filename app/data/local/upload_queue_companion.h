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

// Insert or partial update of an `upload_queue` row. A nullable column's slot holds an
// optional: given as none, it writes NULL.
struct UploadQueueCompanion {
  fw::Slot<std::string> id;
  fw::Slot<std::string> kind;
  fw::Slot<std::string> path;
  fw::Slot<std::optional<std::string>> query;
  fw::Slot<std::string> field;
  fw::Slot<std::string> filePath;
  fw::Slot<std::string> fileName;
  fw::Slot<std::optional<std::string>> mimeType;
  fw::Slot<bool> ownsFile;
  fw::Slot<std::optional<std::string>> target;
  fw::Slot<std::int64_t> attempts;
  fw::Slot<std::int64_t> nextAttemptAt;
  fw::Slot<std::optional<std::string>> lastError;
  fw::Slot<std::string> status;
  fw::Slot<std::int64_t> createdAt;

  // The required columns; the others are set on the result before it is written.
  static UploadQueueCompanion insert(std::string id, std::string kind, std::string path, std::string field,
                                     std::string filePath, std::string fileName, std::int64_t createdAt);

  fw::Fields toColumns() const;
  void validateIntegrity(bool isInserting) const;
  std::int64_t insertInto(fw::Connection& connection, std::string_view clause = {}) const;
  // A partial update: only the given slots change, in the rows that `where` selects.
  int updateWhere(fw::Connection& connection, std::string_view where, const fw::Params& params = {}) const;
  std::string toString() const;
  bool operator==(const UploadQueueCompanion&) const = default;
};

}  // namespace app
