/*
 * Builds full or partial rows of `upload_queue` and writes them. A row to insert starts from
 * insert(), may get more slots from the caller, and then goes to insertInto; a change goes to
 * updateWhere. Both run validateIntegrity before they hand the result of toColumns to the
 * connection.
 */
#include "data/local/upload_queue_companion.h"

#include "data/local/invalid_data_exception.h"
#include "data/local/record_text.h"
#include "db/connection.h"

namespace app {

// Leaves query, mimeType, ownsFile, target, attempts, nextAttemptAt, lastError and status absent,
// so unless the caller sets them the table's defaults decide those columns.
UploadQueueCompanion UploadQueueCompanion::insert(std::string id, std::string kind, std::string path,
                                                  std::string field, std::string filePath, std::string fileName,
                                                  std::int64_t createdAt) {
  UploadQueueCompanion form;
  form.id = std::move(id);
  form.kind = std::move(kind);
  form.path = std::move(path);
  form.field = std::move(field);
  form.filePath = std::move(filePath);
  form.fileName = std::move(fileName);
  form.createdAt = createdAt;
  return form;
}

// Maps camel-case members to snake-case columns: filePath goes to file_path. A slot missing from
// this chain would never be written.
fw::Fields UploadQueueCompanion::toColumns() const {
  fw::Fields fields;
  fields.put("id", id)
      .put("kind", kind)
      .put("path", path)
      .put("query", query)
      .put("field", field)
      .put("file_path", filePath)
      .put("file_name", fileName)
      .put("mime_type", mimeType)
      .put("owns_file", ownsFile)
      .put("target", target)
      .put("attempts", attempts)
      .put("next_attempt_at", nextAttemptAt)
      .put("last_error", lastError)
      .put("status", status)
      .put("created_at", createdAt);
  return fields;
}

// The first gap in list order is reported: with path and field both absent, the exception names
// "path". Names follow the members, so it says filePath, not file_path.
void UploadQueueCompanion::validateIntegrity(bool isInserting) const {
  if (!isInserting) return;
  const std::pair<const char*, bool> required[] = {
      {"id", id.present()},           {"kind", kind.present()},         {"path", path.present()},
      {"field", field.present()},     {"filePath", filePath.present()}, {"fileName", fileName.present()},
      {"createdAt", createdAt.present()},
  };
  for (const auto& [name, given] : required)
    if (!given) throw InvalidDataException(name, "is required");
}

std::int64_t UploadQueueCompanion::insertInto(fw::Connection& connection, std::string_view clause) const {
  validateIntegrity(true);
  return connection.insert("upload_queue", toColumns(), clause);
}

int UploadQueueCompanion::updateWhere(fw::Connection& connection, std::string_view where,
                                  const fw::Params& params) const {
  // With false the required list is skipped, so a form that gives only status and attempts passes.
  validateIntegrity(false);
  return connection.update("upload_queue", toColumns(), where, params);
}

std::string UploadQueueCompanion::toString() const {
  return RecordText("UploadQueueCompanion")
      .slot("id", id)
      .slot("kind", kind)
      .slot("path", path)
      .slot("query", query)
      .slot("field", field)
      .slot("filePath", filePath)
      .slot("fileName", fileName)
      .slot("mimeType", mimeType)
      .slot("ownsFile", ownsFile)
      .slot("target", target)
      .slot("attempts", attempts)
      .slot("nextAttemptAt", nextAttemptAt)
      .slot("lastError", lastError)
      .slot("status", status)
      .slot("createdAt", createdAt)
      .str();
}

}  // namespace app
