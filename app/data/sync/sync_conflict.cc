#include "data/sync/sync_conflict.h"

#include <nlohmann/json.hpp>

#include "data/local/record_text.h"
#include "db/row.h"

namespace app {

SyncConflict SyncConflict::fromRow(const fw::Row& row, std::string_view prefix) {
  auto c = [prefix](std::string_view name) { return qualifiedColumn(prefix, name); };
  SyncConflict s;
  s.id = row.getInt(c("id"));
  s.outboxKey = row.getText(c("outbox_key"));
  s.scope = row.getText(c("scope"));
  s.rowId = row.getText(c("row_id"));
  s.kind = row.getText(c("kind"));
  s.method = row.getText(c("method"));
  s.path = row.getText(c("path"));
  s.body = row.getOptionalText(c("body"));
  s.localData = row.getOptionalText(c("local_data"));
  s.serverData = row.getOptionalText(c("server_data"));
  s.serverVersion = row.getOptionalInt(c("server_version"));
  s.message = row.getOptionalText(c("message"));
  s.createdAt = row.getInt(c("created_at"));
  s.resolvedAt = row.getOptionalInt(c("resolved_at"));
  s.resolution = row.getOptionalText(c("resolution"));
  return s;
}

std::size_t SyncConflict::hash() const {
  std::size_t seed = 0;
  hashInto(seed, id);
  hashInto(seed, outboxKey);
  hashInto(seed, scope);
  hashInto(seed, rowId);
  hashInto(seed, kind);
  hashInto(seed, method);
  hashInto(seed, path);
  hashInto(seed, body);
  hashInto(seed, localData);
  hashInto(seed, serverData);
  hashInto(seed, serverVersion);
  hashInto(seed, message);
  hashInto(seed, createdAt);
  hashInto(seed, resolvedAt);
  hashInto(seed, resolution);
  return seed;
}

std::string SyncConflict::toString() const {
  return RecordText("SyncConflict")
      .field("id", id)
      .field("outboxKey", outboxKey)
      .field("scope", scope)
      .field("rowId", rowId)
      .field("kind", kind)
      .field("method", method)
      .field("path", path)
      .field("body", body)
      .field("localData", localData)
      .field("serverData", serverData)
      .field("serverVersion", serverVersion)
      .field("message", message)
      .field("createdAt", createdAt)
      .field("resolvedAt", resolvedAt)
      .field("resolution", resolution)
      .str();
}

fw::Json SyncConflict::toJson() const {
  fw::Json json = fw::Json::object();
  json["id"] = id;
  json["outboxKey"] = outboxKey;
  json["scope"] = scope;
  json["rowId"] = rowId;
  json["kind"] = kind;
  json["method"] = method;
  json["path"] = path;
  json["body"] = orNull(body);
  json["localData"] = orNull(localData);
  json["serverData"] = orNull(serverData);
  json["serverVersion"] = orNull(serverVersion);
  json["message"] = orNull(message);
  json["createdAt"] = createdAt;
  json["resolvedAt"] = orNull(resolvedAt);
  json["resolution"] = orNull(resolution);
  return json;
}

}  // namespace app
