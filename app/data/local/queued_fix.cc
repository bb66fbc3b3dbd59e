/*
 * Reads a fix from a result row and gives its hash, text and JSON forms, with the fields written
 * out by hand in each. A new field has to be added to all four functions, whereas the defaulted ==
 * picks it up by itself.
 */
#include "data/local/queued_fix.h"

#include <nlohmann/json.hpp>

#include "data/local/record_text.h"
#include "db/row.h"

namespace app {

QueuedFix QueuedFix::fromRow(const fw::Row& row, std::string_view prefix) {
  auto c = [prefix](std::string_view name) { return qualifiedColumn(prefix, name); };
  // The values fill the struct by position, so they must follow its declaration order; two swapped
  // integers would still compile.
  return QueuedFix{row.getInt(c("id")), row.getInt(c("fix_at")), row.getText(c("payload")),
                   row.getInt(c("attempts")), row.getInt(c("created_at"))};
}

std::size_t QueuedFix::hash() const {
  std::size_t seed = 0;
  hashInto(seed, id);
  hashInto(seed, fixAt);
  hashInto(seed, payload);
  hashInto(seed, attempts);
  hashInto(seed, createdAt);
  return seed;
}

std::string QueuedFix::toString() const {
  return RecordText("QueuedFix")
      .field("id", id)
      .field("fixAt", fixAt)
      .field("payload", payload)
      .field("attempts", attempts)
      .field("createdAt", createdAt)
      .str();
}

fw::Json QueuedFix::toJson() const {
  fw::Json json = fw::Json::object();
  json["id"] = id;
  json["fixAt"] = fixAt;
  json["payload"] = payload;
  json["attempts"] = attempts;
  json["createdAt"] = createdAt;
  return json;
}

}  // namespace app
