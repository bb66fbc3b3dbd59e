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

// One row of `upload_queue`: a file upload waiting to be sent.
struct QueuedUpload {
  std::string id;
  std::string kind;
  std::string path;
  std::optional<std::string> query;
  std::string field;
  std::string filePath;
  std::string fileName;
  std::optional<std::string> mimeType;
  bool ownsFile = true;
  std::optional<std::string> target;
  std::int64_t attempts = 0;
  std::int64_t nextAttemptAt = 0;
  std::optional<std::string> lastError;
  std::string status;
  std::int64_t createdAt = 0;

  static QueuedUpload fromRow(const fw::Row& row, std::string_view prefix = {});
  bool operator==(const QueuedUpload&) const = default;
  std::size_t hash() const;
  std::string toString() const;
  fw::Json toJson() const;
};

}  // namespace app
