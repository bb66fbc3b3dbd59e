#include "data/local/row_tables.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>

#include "data/local/argument_error.h"
#include "data/local/scopes.h"
#include "data/local/store_time.h"
#include "data/local/sync_meta_companion.h"
#include "db/connection.h"
#include "json/json_text.h"

namespace app {

namespace {

using RowIndex = std::unordered_map<std::string, fw::Json>;

std::string tableOf(std::string_view scope) { return std::string(RowTables::scopeOf(scope).table); }

std::string selectRows(std::string_view table) {
  return "SELECT id, version, data, origin, deleted_at FROM " + std::string(table);
}

LocalRow readRow(const fw::Row& row) {
  LocalRow r;
  r.id = row.getText("id");
  r.version = row.getInt("version");
  r.data = RowTables::decodeRow(row.getOptionalText("data"));
  r.origin = row.getText("origin");
  r.deletedAt = row.getOptionalText("deleted_at");
  return r;
}

// A member as a JSON value, or nullptr when the object does not hold it.
const fw::Json* member(const fw::Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(std::string(key));
  return it == object.end() ? nullptr : &*it;
}

fw::Json relatedPart(const fw::Json& related, const SyncRelation& relation) {
  if (relation.columns.empty()) return related;
  fw::Json part = fw::Json::object();
  for (std::string_view column : relation.columns)
    if (const fw::Json* value = member(related, column)) part[std::string(column)] = *value;
  return part;
}

// Embeds the related rows that `find(target, id)` knows and adds the view keys.
template <class Find>
fw::Json compose(const LocalRow& row, const SyncScope& scope, Find find) {
  fw::Json out = row.data;
  for (const SyncRelation& relation : scope.relations) {
    const fw::Json* key = member(row.data, relation.foreignKey);
    if (!key) continue;
    if (key->is_null()) {
      out[std::string(relation.field)] = nullptr;
      continue;
    }
    // A related row that is missing or deleted leaves whatever the server embedded.
    if (const fw::Json* related = find(relation.target, fw::textOf(*key)))
      out[std::string(relation.field)] = relatedPart(*related, relation);
  }
  out["pending"] = row.isPending();
  out["syncOrigin"] = row.origin;
  return out;
}

std::optional<std::int64_t> parseDecimal(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r'))
    text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const int digit = c - '0';
    if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

}  // namespace

const SyncScope& RowTables::scopeOf(std::string_view scope) {
  const SyncScope* found = Scopes::byName(scope);
  if (!found) throw ArgumentError("scope", "not a synced scope");
  return *found;
}

std::optional<std::string> RowTables::readMeta(fw::Connection& c, std::string_view key) {
  const auto row = c.queryOne("SELECT value FROM sync_meta WHERE key = ?", {key});
  if (!row) return std::nullopt;
  return row->getText("value");
}

void RowTables::writeMeta(fw::Connection& c, std::string_view key, std::string_view value) {
  SyncMetaCompanion::insert(std::string(key), std::string(value))
      .insertInto(c, "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
}

void RowTables::deleteMeta(fw::Connection& c, std::string_view key) {
  c.execute("DELETE FROM sync_meta WHERE key = ?", {key});
}

std::vector<LocalRow> RowTables::localRows(fw::Connection& c, std::string_view scope, bool includeDeleted) {
  std::string sql = selectRows(tableOf(scope));
  if (!includeDeleted) sql += " WHERE deleted_at IS NULL";
  std::vector<LocalRow> rows;
  for (const auto& row : c.query(sql)) rows.push_back(readRow(row));
  return rows;
}

std::optional<LocalRow> RowTables::localRow(fw::Connection& c, std::string_view scope, std::string_view id) {
  const auto row = c.queryOne(selectRows(tableOf(scope)) + " WHERE id = ?", {id});
  if (!row) return std::nullopt;
  return readRow(*row);
}

bool RowTables::applyServerRow(fw::Connection& c, std::string_view scope, const fw::Json& row,
                               std::optional<std::int64_t> nowMs, bool overridePending) {
  const std::string table = tableOf(scope);
  const fw::Json* idValue = member(row, "id");
  const std::string id = idValue ? fw::textOf(*idValue) : std::string();
  if (id.empty()) return false;
  const std::int64_t version = rowVersion(row);
  const std::optional<LocalRow> local = localRow(c, scope, id);

  const fw::Json* deletedAt = member(row, "deletedAt");
  if (deletedAt && !fw::textOf(*deletedAt).empty()) {
    if (!local) return false;
    removeRow(c, scope, id);
    return true;
  }
  if (local) {
    if (local->isPending() && !overridePending) return false;
    if (!local->isPending() && version != 0 && version < local->version) return false;
  }

  // A row new to the store is stored as the server sent it; only an existing one needs
  // the merge, and copying every row of a first snapshot would double its cost.
  std::optional<fw::Json> merged;
  if (local) {
    merged = local->data;
    for (const auto& [key, value] : row.items()) (*merged)[key] = value;
  }
  const fw::Json& data = merged ? *merged : row;
  const fw::Json* updatedAt = member(row, "updatedAt");
  const std::optional<std::string> updatedText =
      updatedAt && !updatedAt->is_null() ? std::optional<std::string>(fw::textOf(*updatedAt)) : std::nullopt;

  c.execute("INSERT INTO " + table +
                " (id, version, deleted_at, updated_at, data, origin, synced_at) VALUES (?, ?, NULL, ?, ?, ?, ?) "
                "ON CONFLICT(id) DO UPDATE SET version = excluded.version, deleted_at = NULL, "
                "updated_at = excluded.updated_at, data = excluded.data, origin = excluded.origin, "
                "synced_at = excluded.synced_at",
            {id, version, updatedText, data.dump(), "server", nowMs.value_or(storeNowMs())});
  return true;
}

void RowTables::putLocalRow(fw::Connection& c, std::string_view scope, std::string_view id, const fw::Json& data,
                            bool deleted, std::string_view origin, std::optional<std::int64_t> nowMs) {
  const std::string table = tableOf(scope);
  const std::optional<std::string> deletedAt =
      deleted ? std::optional<std::string>(isoUtcText(nowMs.value_or(storeNowMs()))) : std::nullopt;
  // A new row starts at version 0; an existing one keeps its version through the
  // conflict branch, which does not touch it, so the stored version needs no read here.
  c.execute("INSERT INTO " + table +
                " (id, version, deleted_at, updated_at, data, origin, synced_at) VALUES (?, ?, ?, NULL, ?, ?, NULL) "
                "ON CONFLICT(id) DO UPDATE SET deleted_at = excluded.deleted_at, data = excluded.data, "
                "origin = excluded.origin",
            {id, 0, deletedAt, data.dump(), origin});
}

void RowTables::setRowOrigin(fw::Connection& c, std::string_view scope, std::string_view id) {
  c.execute("UPDATE " + tableOf(scope) + " SET origin = 'server' WHERE id = ?", {id});
}

void RowTables::removeRow(fw::Connection& c, std::string_view scope, std::string_view id) {
  c.execute("DELETE FROM " + tableOf(scope) + " WHERE id = ?", {id});
}

std::int64_t RowTables::pruneScope(fw::Connection& c, std::string_view scope, const std::set<std::string>& ids) {
  const std::string table = tableOf(scope);
  std::int64_t removed = 0;
  for (const auto& row : c.query("SELECT id FROM " + table + " WHERE origin = 'server'")) {
    const std::string& id = row.getText("id");
    if (ids.count(id)) continue;
    removed += c.execute("DELETE FROM " + table + " WHERE id = ?", {id});
  }
  return removed;
}

std::vector<fw::Json> RowTables::composedRows(fw::Connection& c, std::string_view scope) {
  const SyncScope* found = Scopes::byName(scope);
  if (!found) return {};
  const std::vector<LocalRow> rows = localRows(c, scope);
  std::map<std::string_view, RowIndex> targets;
  for (const SyncRelation& relation : found->relations) {
    if (targets.count(relation.target)) continue;
    RowIndex& index = targets[relation.target];
    if (!Scopes::byName(relation.target)) continue;
    for (auto& related : localRows(c, relation.target)) index.emplace(related.id, std::move(related.data));
  }
  auto find = [&targets](std::string_view target, const std::string& id) -> const fw::Json* {
    const auto t = targets.find(target);
    if (t == targets.end()) return nullptr;
    const auto r = t->second.find(id);
    return r == t->second.end() ? nullptr : &r->second;
  };
  std::vector<fw::Json> composed;
  composed.reserve(rows.size());
  for (const LocalRow& row : rows) composed.push_back(compose(row, *found, find));
  return composed;
}

std::optional<fw::Json> RowTables::composedRow(fw::Connection& c, std::string_view scope, std::string_view id) {
  const SyncScope* found = Scopes::byName(scope);
  if (!found) return std::nullopt;
  const std::optional<LocalRow> row = localRow(c, scope, id);
  if (!row || row->deletedAt) return std::nullopt;
  std::map<std::pair<std::string_view, std::string>, fw::Json> remembered;
  for (const SyncRelation& relation : found->relations) {
    const fw::Json* key = member(row->data, relation.foreignKey);
    if (!key || key->is_null() || !Scopes::byName(relation.target)) continue;
    const std::string relatedId = fw::textOf(*key);
    const auto related = localRow(c, relation.target, relatedId);
    if (related && !related->deletedAt) remembered[{relation.target, relatedId}] = related->data;
  }
  auto find = [&remembered](std::string_view target, const std::string& relatedId) -> const fw::Json* {
    const auto it = remembered.find({target, relatedId});
    return it == remembered.end() ? nullptr : &it->second;
  };
  return compose(*row, *found, find);
}

std::set<std::string> RowTables::pendingRowIds(fw::Connection& c, std::string_view scope) {
  std::set<std::string> ids;
  for (const auto& row : c.query("SELECT id FROM " + tableOf(scope) + " WHERE origin <> 'server'"))
    ids.insert(row.getText("id"));
  return ids;
}

std::int64_t RowTables::countRows(fw::Connection& c, std::string_view scope) {
  return c.scalar("SELECT COUNT(*) AS n FROM " + tableOf(scope) + " WHERE deleted_at IS NULL").asInt();
}

fw::Json RowTables::decodeRow(const std::optional<std::string>& text) {
  if (!text || text->empty()) return fw::Json::object();
  fw::Json parsed = fw::Json::parse(*text, nullptr, false);
  return parsed.is_object() ? parsed : fw::Json::object();
}

std::int64_t RowTables::rowVersion(const fw::Json& row) {
  const fw::Json* value = member(row, "version");
  if (!value) return 0;
  if (value->is_number_unsigned()) {
    const auto u = value->get<std::uint64_t>();
    return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
               ? std::numeric_limits<std::int64_t>::max()
               : static_cast<std::int64_t>(u);
  }
  if (value->is_number_integer()) return value->get<std::int64_t>();
  if (value->is_number_float()) {
    const double d = std::trunc(value->get<double>());
    if (!std::isfinite(d) || d >= 9.2233720368547758e18 || d < -9.2233720368547758e18) return 0;
    return static_cast<std::int64_t>(d);
  }
  if (value->is_string()) return parseDecimal(value->get<std::string>()).value_or(0);
  return 0;
}

fw::Json RowTables::stripView(const fw::Json& data) {
  fw::Json out = data.is_object() ? data : fw::Json::object();
  out.erase("pending");
  out.erase("syncOrigin");
  return out;
}

}  // namespace app
