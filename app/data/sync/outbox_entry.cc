#include "data/sync/outbox_entry.h"

#include <nlohmann/json.hpp>

#include "data/local/record_text.h"
#include "db/row.h"

namespace app {

OutboxEntry OutboxEntry::fromRow(const fw::Row& row, std::string_view prefix) {
  auto c = [prefix](std::string_view name) { return qualifiedColumn(prefix, name); };
  OutboxEntry e;
  e.seq = row.getInt(c("seq"));
  e.key = row.getText(c("key"));
  e.scope = row.getText(c("scope"));
  e.rowId = row.getText(c("row_id"));
  e.op = row.getText(c("op"));
  e.method = row.getText(c("method"));
  e.path = row.getText(c("path"));
  e.body = row.getOptionalText(c("body"));
  e.policy = row.getText(c("policy"));
  e.baseVersion = row.getOptionalInt(c("base_version"));
  e.prevData = row.getOptionalText(c("prev_data"));
  e.attempts = row.getInt(c("attempts"));
  e.nextAttemptAt = row.getInt(c("next_attempt_at"));
  e.leaseUntil = row.getOptionalInt(c("lease_until"));
  e.lastError = row.getOptionalText(c("last_error"));
  e.createdAt = row.getInt(c("created_at"));
  return e;
}

std::size_t OutboxEntry::hash() const {
  std::size_t seed = 0;
  hashInto(seed, seq);
  hashInto(seed, key);
  hashInto(seed, scope);
  hashInto(seed, rowId);
  hashInto(seed, op);
  hashInto(seed, method);
  hashInto(seed, path);
  hashInto(seed, body);
  hashInto(seed, policy);
  hashInto(seed, baseVersion);
  hashInto(seed, prevData);
  hashInto(seed, attempts);
  hashInto(seed, nextAttemptAt);
  hashInto(seed, leaseUntil);
  hashInto(seed, lastError);
  hashInto(seed, createdAt);
  return seed;
}

std::string OutboxEntry::toString() const {
  return RecordText("OutboxEntry")
      .field("seq", seq)
      .field("key", key)
      .field("scope", scope)
      .field("rowId", rowId)
      .field("op", op)
      .field("method", method)
      .field("path", path)
      .field("body", body)
      .field("policy", policy)
      .field("baseVersion", baseVersion)
      .field("prevData", prevData)
      .field("attempts", attempts)
      .field("nextAttemptAt", nextAttemptAt)
      .field("leaseUntil", leaseUntil)
      .field("lastError", lastError)
      .field("createdAt", createdAt)
      .str();
}

fw::Json OutboxEntry::toJson() const {
  fw::Json json = fw::Json::object();
  json["seq"] = seq;
  json["key"] = key;
  json["scope"] = scope;
  json["rowId"] = rowId;
  json["op"] = op;
  json["method"] = method;
  json["path"] = path;
  json["body"] = orNull(body);
  json["policy"] = policy;
  json["baseVersion"] = orNull(baseVersion);
  json["prevData"] = orNull(prevData);
  json["attempts"] = attempts;
  json["nextAttemptAt"] = nextAttemptAt;
  json["leaseUntil"] = orNull(leaseUntil);
  json["lastError"] = orNull(lastError);
  json["createdAt"] = createdAt;
  return json;
}

}  // namespace app
