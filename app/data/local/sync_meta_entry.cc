/*
 * Carries a stored key and value pair from a database row into a hash, a text form and a JSON
 * object, each built from both members.
 */
#include "data/local/sync_meta_entry.h"

#include <nlohmann/json.hpp>

#include "data/local/record_text.h"
#include "db/row.h"

namespace app {

SyncMetaEntry SyncMetaEntry::fromRow(const fw::Row& row, std::string_view prefix) {
  return SyncMetaEntry{row.getText(qualifiedColumn(prefix, "key")), row.getText(qualifiedColumn(prefix, "value"))};
}

// Must fold in the members that equality compares, so that equal entries hash alike.
std::size_t SyncMetaEntry::hash() const {
  std::size_t seed = 0;
  hashInto(seed, key);
  hashInto(seed, value);
  return seed;
}

std::string SyncMetaEntry::toString() const {
  return RecordText("SyncMetaEntry").field("key", key).field("value", value).str();
}

fw::Json SyncMetaEntry::toJson() const {
  fw::Json json = fw::Json::object();
  json["key"] = key;
  json["value"] = value;
  return json;
}

}  // namespace app
