/*
 * Turns a partly filled set of column slots into an insert or update of the outbox table. A caller
 * starts from the required values, sets optional slots on the result, and the write methods check
 * the form before handing its columns to the connection. Errors and the text form use the field
 * names, the database the column names, so a new column has to be added under both.
 */
#include "data/sync/outbox_companion.h"

#include <utility>

#include "data/local/invalid_data_exception.h"
#include "data/local/record_text.h"
#include "db/connection.h"

namespace app {

// Slots not set here, such as seq, body and attempts, stay absent, so an insert leaves those
// columns to the table's defaults.
OutboxCompanion OutboxCompanion::insert(std::string key, std::string scope, std::string rowId, std::string op,
                                        std::string method, std::string path, std::string policy,
                                        std::int64_t createdAt) {
  OutboxCompanion form;
  form.key = std::move(key);
  form.scope = std::move(scope);
  form.rowId = std::move(rowId);
  form.op = std::move(op);
  form.method = std::move(method);
  form.path = std::move(path);
  form.policy = std::move(policy);
  form.createdAt = createdAt;
  return form;
}

fw::Fields OutboxCompanion::toColumns() const {
  fw::Fields fields;
  fields.put("seq", seq)
      .put("key", key)
      .put("scope", scope)
      .put("row_id", rowId)
      .put("op", op)
      .put("method", method)
      .put("path", path)
      .put("body", body)
      .put("policy", policy)
      .put("base_version", baseVersion)
      .put("prev_data", prevData)
      .put("attempts", attempts)
      .put("next_attempt_at", nextAttemptAt)
      .put("lease_until", leaseUntil)
      .put("last_error", lastError)
      .put("created_at", createdAt);
  return fields;
}

// An update may omit any column, so only inserts are checked. The check is for presence, not
// content: an empty key that was given passes.
void OutboxCompanion::validateIntegrity(bool isInserting) const {
  if (!isInserting) return;
  const std::pair<const char*, bool> required[] = {
      {"key", key.present()},       {"scope", scope.present()},   {"rowId", rowId.present()},
      {"op", op.present()},         {"method", method.present()}, {"path", path.present()},
      {"policy", policy.present()}, {"createdAt", createdAt.present()},
  };
  // The order of the table decides which field is named: a form lacking both scope and path
  // reports scope.
  for (const auto& [name, given] : required)
    if (!given) throw InvalidDataException(name, "is required");
}

std::int64_t OutboxCompanion::insertInto(fw::Connection& connection) const {
  validateIntegrity(true);
  return connection.insert("outbox", toColumns());
}

int OutboxCompanion::updateWhere(fw::Connection& connection, std::string_view where,
                                  const fw::Params& params) const {
  validateIntegrity(false);
  return connection.update("outbox", toColumns(), where, params);
}

std::string OutboxCompanion::toString() const {
  return RecordText("OutboxCompanion")
      .slot("seq", seq)
      .slot("key", key)
      .slot("scope", scope)
      .slot("rowId", rowId)
      .slot("op", op)
      .slot("method", method)
      .slot("path", path)
      .slot("body", body)
      .slot("policy", policy)
      .slot("baseVersion", baseVersion)
      .slot("prevData", prevData)
      .slot("attempts", attempts)
      .slot("nextAttemptAt", nextAttemptAt)
      .slot("leaseUntil", leaseUntil)
      .slot("lastError", lastError)
      .slot("createdAt", createdAt)
      .str();
}

}  // namespace app
