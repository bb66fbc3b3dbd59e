/*
 * Carries the values of a `conflicts` row from the caller to an SQL insert or partial update. A
 * new row starts with the static insert, gets its optional slots from the caller and is stored by
 * insertInto; a change goes through updateWhere. Both paths run validateIntegrity first and then
 * share the column mapping of toColumns.
 */
#include "data/sync/conflicts_companion.h"

#include <utility>

#include "data/local/invalid_data_exception.h"
#include "data/local/record_text.h"
#include "db/connection.h"

namespace app {

// Touches no database: it only fills the seven slots that validateIntegrity demands. The id and
// the nullable slots are left for the caller to set.
ConflictsCompanion ConflictsCompanion::insert(std::string outboxKey, std::string scope, std::string rowId,
                                              std::string kind, std::string method, std::string path,
                                              std::int64_t createdAt) {
  ConflictsCompanion form;
  form.outboxKey = std::move(outboxKey);
  form.scope = std::move(scope);
  form.rowId = std::move(rowId);
  form.kind = std::move(kind);
  form.method = std::move(method);
  form.path = std::move(path);
  form.createdAt = createdAt;
  return form;
}

// This is the one place that ties members to column names. A new column needs a line here and in
// toString, and one in validateIntegrity when an insert cannot do without it.
fw::Fields ConflictsCompanion::toColumns() const {
  fw::Fields fields;
  fields.put("id", id)
      .put("outbox_key", outboxKey)
      .put("scope", scope)
      .put("row_id", rowId)
      .put("kind", kind)
      .put("method", method)
      .put("path", path)
      .put("body", body)
      .put("local_data", localData)
      .put("server_data", serverData)
      .put("server_version", serverVersion)
      .put("message", message)
      .put("created_at", createdAt)
      .put("resolved_at", resolvedAt)
      .put("resolution", resolution);
  return fields;
}

// An update may leave out any slot, so only an insert is checked. The check asks whether a slot
// was given, not what it holds: an empty string passes.
void ConflictsCompanion::validateIntegrity(bool isInserting) const {
  if (!isInserting) return;
  const std::pair<const char*, bool> required[] = {
      {"outboxKey", outboxKey.present()}, {"scope", scope.present()},   {"rowId", rowId.present()},
      {"kind", kind.present()},           {"method", method.present()}, {"path", path.present()},
      {"createdAt", createdAt.present()},
  };
  // The first gap in list order is reported, under its member name: with scope and path both
  // absent, the exception names "scope".
  for (const auto& [name, given] : required)
    if (!given) throw InvalidDataException(name, "is required");
}

// The check comes before the statement, so an InvalidDataException means that this call has
// written nothing.
std::int64_t ConflictsCompanion::insertInto(fw::Connection& connection) const {
  validateIntegrity(true);
  return connection.insert("conflicts", toColumns());
}

int ConflictsCompanion::updateWhere(fw::Connection& connection, std::string_view where,
                                  const fw::Params& params) const {
  validateIntegrity(false);
  return connection.update("conflicts", toColumns(), where, params);
}

// Labels are member names, not column names: `outboxKey` here, `outbox_key` in toColumns.
std::string ConflictsCompanion::toString() const {
  return RecordText("ConflictsCompanion")
      .slot("id", id)
      .slot("outboxKey", outboxKey)
      .slot("scope", scope)
      .slot("rowId", rowId)
      .slot("kind", kind)
      .slot("method", method)
      .slot("path", path)
      .slot("body", body)
      .slot("localData", localData)
      .slot("serverData", serverData)
      .slot("serverVersion", serverVersion)
      .slot("message", message)
      .slot("createdAt", createdAt)
      .slot("resolvedAt", resolvedAt)
      .slot("resolution", resolution)
      .str();
}

}  // namespace app
