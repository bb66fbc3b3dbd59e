#include "data/local/queued_upload.h"

#include <nlohmann/json.hpp>

#include "data/local/record_text.h"
#include "db/row.h"

namespace app {

QueuedUpload QueuedUpload::fromRow(const fw::Row& row, std::string_view prefix) {
  auto c = [prefix](std::string_view name) { return qualifiedColumn(prefix, name); };
  QueuedUpload u;
  u.id = row.getText(c("id"));
  u.kind = row.getText(c("kind"));
  u.path = row.getText(c("path"));
  u.query = row.getOptionalText(c("query"));
  u.field = row.getText(c("field"));
  u.filePath = row.getText(c("file_path"));
  u.fileName = row.getText(c("file_name"));
  u.mimeType = row.getOptionalText(c("mime_type"));
  u.ownsFile = row.getBool(c("owns_file"));
  u.target = row.getOptionalText(c("target"));
  u.attempts = row.getInt(c("attempts"));
  u.nextAttemptAt = row.getInt(c("next_attempt_at"));
  u.lastError = row.getOptionalText(c("last_error"));
  u.status = row.getText(c("status"));
  u.createdAt = row.getInt(c("created_at"));
  return u;
}

std::size_t QueuedUpload::hash() const {
  std::size_t seed = 0;
  hashInto(seed, id);
  hashInto(seed, kind);
  hashInto(seed, path);
  hashInto(seed, query);
  hashInto(seed, field);
  hashInto(seed, filePath);
  hashInto(seed, fileName);
  hashInto(seed, mimeType);
  hashInto(seed, ownsFile);
  hashInto(seed, target);
  hashInto(seed, attempts);
  hashInto(seed, nextAttemptAt);
  hashInto(seed, lastError);
  hashInto(seed, status);
  hashInto(seed, createdAt);
  return seed;
}

std::string QueuedUpload::toString() const {
  return RecordText("QueuedUpload")
      .field("id", id)
      .field("kind", kind)
      .field("path", path)
      .field("query", query)
      .field("field", field)
      .field("filePath", filePath)
      .field("fileName", fileName)
      .field("mimeType", mimeType)
      .field("ownsFile", ownsFile)
      .field("target", target)
      .field("attempts", attempts)
      .field("nextAttemptAt", nextAttemptAt)
      .field("lastError", lastError)
      .field("status", status)
      .field("createdAt", createdAt)
      .str();
}

fw::Json QueuedUpload::toJson() const {
  fw::Json json = fw::Json::object();
  json["id"] = id;
  json["kind"] = kind;
  json["path"] = path;
  json["query"] = orNull(query);
  json["field"] = field;
  json["filePath"] = filePath;
  json["fileName"] = fileName;
  json["mimeType"] = orNull(mimeType);
  json["ownsFile"] = ownsFile;
  json["target"] = orNull(target);
  json["attempts"] = attempts;
  json["nextAttemptAt"] = nextAttemptAt;
  json["lastError"] = orNull(lastError);
  json["status"] = status;
  json["createdAt"] = createdAt;
  return json;
}

}  // namespace app
