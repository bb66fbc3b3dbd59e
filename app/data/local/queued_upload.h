/*
 * Holds one queued upload as plain values, with `kColumns` as the field list behind its row, hash,
 * text and JSON forms.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/local/store_record.h"

namespace app {

// One row of `upload_queue`: a file upload waiting to be sent.
struct QueuedUpload : StoreRecord<QueuedUpload> {
  std::string id;
  std::string kind;
  std::string path;
  // Optional members are the columns that may be NULL; for the others RecordColumns treats NULL as
  // an error.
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

  static const RecordColumns<QueuedUpload> kColumns;
  bool operator==(const QueuedUpload&) const = default;
};

}  // namespace app
