/*
 * Carries a sync_meta row to be written, whose members may each be present or absent. insertInto
 * and updateWhere both validate first and then pass toColumns to the connection, so a refused form
 * never reaches the database.
 */
#include "data/local/sync_meta_companion.h"

#include "data/local/invalid_data_exception.h"
#include "data/local/record_text.h"
#include "db/connection.h"

namespace app {

SyncMetaCompanion SyncMetaCompanion::insert(std::string key, std::string value) {
  SyncMetaCompanion form;
  form.key = std::move(key);
  form.value = std::move(value);
  return form;
}

fw::Fields SyncMetaCompanion::toColumns() const {
  fw::Fields fields;
  fields.put("key", key).put("value", value);
  return fields;
}

// Only an insert needs both members; an update may carry just one. With both absent, an insert
// reports key, since it is checked first.
void SyncMetaCompanion::validateIntegrity(bool isInserting) const {
  if (!isInserting) return;
  if (!key.present()) throw InvalidDataException("key", "is required");
  if (!value.present()) throw InvalidDataException("value", "is required");
}

std::int64_t SyncMetaCompanion::insertInto(fw::Connection& connection, std::string_view clause) const {
  validateIntegrity(true);
  return connection.insert("sync_meta", toColumns(), clause);
}

int SyncMetaCompanion::updateWhere(fw::Connection& connection, std::string_view where,
                                  const fw::Params& params) const {
  validateIntegrity(false);
  return connection.update("sync_meta", toColumns(), where, params);
}

std::string SyncMetaCompanion::toString() const {
  return RecordText("SyncMetaCompanion").slot("key", key).slot("value", value).str();
}

}  // namespace app
