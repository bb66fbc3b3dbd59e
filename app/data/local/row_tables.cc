#include "data/local/row_tables.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iterator>
#include <map>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "data/local/argument_error.h"
#include "data/local/name_key.h"
#include "data/local/scopes.h"
#include "data/local/store_time.h"
#include "data/local/sync_meta_companion.h"
#include "db/connection.h"
#include "json/json_members.h"
#include "json/json_text.h"
#include "text/letter_case.h"

namespace app {

namespace {

using RowIndex = std::unordered_map<std::string, fw::Json>;

std::string tableOf(std::string_view scope) { return std::string(RowTables::scopeOf(scope).table); }

std::string selectRows(std::string_view table) {
  return "SELECT id, version, data, origin, deleted_at FROM " + std::string(table);
}

constexpr const char* kMergeFunction = "merge_server_row";

// The statements that store server rows into one table, their text built once.
struct ServerRowStatements {
  // Inserts a new row. A stored row takes the server's, merged over its data, only where
  // the rules allow: a server-origin row when the new version is 0 or not below the
  // stored one, a pending row (whatever the versions) only when the last parameter,
  // overridePending, is 1. In the conflict branch the bare column names are the stored
  // row's; whether it applied is the statement's count of changed rows.
  std::string upsert;
  std::string remove;
};

ServerRowStatements statementsFor(std::string_view table) {
  const std::string t(table);
  return {"INSERT INTO " + t +
              " (id, version, deleted_at, updated_at, data, origin, synced_at) VALUES (?, ?, NULL, ?, ?, 'server', ?) "
              "ON CONFLICT(id) DO UPDATE SET version = excluded.version, deleted_at = NULL, "
              "updated_at = excluded.updated_at, data = " +
              kMergeFunction +
              "(data, excluded.data), origin = excluded.origin, synced_at = excluded.synced_at "
              "WHERE CASE WHEN origin = 'server' THEN excluded.version = 0 OR excluded.version >= version ELSE ? END",
          "DELETE FROM " + t + " WHERE id = ?"};
}

const ServerRowStatements& statementsOf(const SyncScope& scope) {
  static const std::unordered_map<std::string_view, ServerRowStatements> all = [] {
    std::unordered_map<std::string_view, ServerRowStatements> built;
    for (const auto& s : Scopes::pulledScopes) built.emplace(s.table, statementsFor(s.table));
    for (const auto& s : Scopes::retiredScopes) built.emplace(s.table, statementsFor(s.table));
    for (const auto& s : Scopes::chatScopes) built.emplace(s.table, statementsFor(s.table));
    return built;
  }();
  return all.at(scope.table);
}

LocalRow readRow(const fw::Row& row) {
  LocalRow r;
  r.id = row.getText("id");
  r.version = row.getInt("version");
  // The stored text is parsed where it lies, not copied first.
  r.data = row.isNull("data") ? fw::Json::object() : RowTables::decodeRow(std::string_view(row.getText("data")));
  r.origin = row.getText("origin");
  r.deletedAt = row.getOptionalText("deleted_at");
  return r;
}

fw::Json relatedPart(const fw::Json& related, const SyncRelation& relation) {
  if (relation.columns.empty()) return related;
  fw::Json part = fw::Json::object();
  for (std::string_view column : relation.columns)
    if (const fw::Json* value = fw::json::anyMember(related, column)) part[std::string(column)] = *value;
  return part;
}

// Room for `extra` more members of a row. A full vector of members would grow by copying
// them all, their values too (a member's key is const, so it cannot be moved); here the
// values are moved into the new room and only the keys are copied.
void makeRoom(fw::Json& row, std::size_t extra) {
  if (!row.is_object()) return;
  auto& members = row.get_ref<fw::Json::object_t&>();
  if (members.capacity() >= members.size() + extra) return;
  fw::Json::object_t roomier;
  roomier.reserve(members.size() + extra);
  for (auto& [key, value] : members) roomier.fw::Json::object_t::Container::emplace_back(key, std::move(value));
  members.swap(roomier);
}

// Embeds the related rows that `find(target, id)` knows and adds the view keys. The row's
// data is moved into the result: a composed list never copies its rows.
template <class Find>
fw::Json compose(LocalRow&& row, const SyncScope& scope, Find find) {
  fw::Json out = std::move(row.data);
  makeRoom(out, scope.relations.size() + 2);
  for (const SyncRelation& relation : scope.relations) {
    const fw::Json* key = fw::json::anyMember(out, relation.foreignKey);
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

// Every row composed with the related rows that `targets` holds, by related scope and id.
std::vector<fw::Json> composeAll(std::vector<LocalRow> rows, const SyncScope& scope,
                                 const std::map<std::string_view, RowIndex>& targets) {
  auto find = [&targets](std::string_view target, const std::string& id) -> const fw::Json* {
    const auto t = targets.find(target);
    if (t == targets.end()) return nullptr;
    const auto r = t->second.find(id);
    return r == t->second.end() ? nullptr : &r->second;
  };
  std::vector<fw::Json> composed;
  composed.reserve(rows.size());
  for (LocalRow& row : rows) composed.push_back(compose(std::move(row), scope, find));
  return composed;
}

// The rows that `query` keeps, in its order, each made by `read` from a result row of
// `columns`. All the rows of a scope in an order of an index are read as two statements:
// their places from the index alone, then the rows in the order of storage, each put in
// its place. Reading the rows through the index would cost a random access per row,
// several times the reading of the table through.
template <class Read>
auto queriedRows(fw::Connection& c, std::string_view table, const RowQuery& query, std::string_view columns,
                 Read read) {
  using Made = std::invoke_result_t<Read&, fw::Row&>;
  std::vector<Made> rows;
  const std::string where = query.whereClause();
  if (!query.ordersAllRows()) {
    for (auto& row :
         c.query("SELECT " + std::string(columns) + " FROM " + std::string(table) + where + query.orderAndPageClause(),
                 query.allValues()))
      rows.push_back(read(row));
    return rows;
  }
  // Each row's id in storage (rowid) with its place, in the order of storage: the rows,
  // read in that order too, meet their places in one walk.
  std::vector<std::pair<std::int64_t, std::size_t>> places;
  for (const auto& row :
       c.query("SELECT rowid FROM " + std::string(table) + where + query.orderClause(), query.whereValues()))
    places.emplace_back(row.at(0).asInt(), places.size());
  std::sort(places.begin(), places.end());
  std::vector<std::optional<Made>> placed(places.size());
  std::vector<Made> unplaced;  // stored between the two statements: none on the store's one connection
  auto next = places.begin();
  // The row's id in storage comes last, so that `read` finds the columns at their places.
  for (auto& row :
       c.query("SELECT " + std::string(columns) + ", rowid FROM " + std::string(table) + where + " ORDER BY rowid",
               query.whereValues())) {
    const std::int64_t rowid = row.at(row.size() - 1).asInt();
    while (next != places.end() && next->first < rowid) ++next;
    if (next != places.end() && next->first == rowid)
      placed[next->second] = read(row);
    else
      unplaced.push_back(read(row));
  }
  rows.reserve(placed.size() + unplaced.size());
  for (auto& row : placed)
    if (row) rows.push_back(std::move(*row));
  for (auto& row : unplaced) rows.push_back(std::move(row));
  return rows;
}

std::vector<LocalRow> queriedRows(fw::Connection& c, std::string_view table, const RowQuery& query) {
  return queriedRows(c, table, query, "id, version, data, origin, deleted_at",
                     [](const fw::Row& row) { return readRow(row); });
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
  // In the order of storage, so that SQLite reads the table through rather than through
  // an index of live rows, a random access per row.
  if (!includeDeleted) sql += " WHERE deleted_at IS NULL ORDER BY rowid";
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
  const SyncScope& known = scopeOf(scope);
  ServerRow read = ServerRow::read({}, fw::json::anyMember(row, "id"), fw::json::anyMember(row, "version"),
                                   fw::json::anyMember(row, "updatedAt"), fw::json::anyMember(row, "deletedAt"));
  if (read.id.empty()) return false;
  // The one serialisation of a value: what a new row stores, or what merges into a stored one.
  const std::string text = read.deleted ? std::string() : row.dump();
  read.text = text;
  return applyServerRow(c, known, read, nowMs, overridePending);
}

bool RowTables::applyServerRow(fw::Connection& c, std::string_view scope, const ServerRow& row,
                               std::optional<std::int64_t> nowMs, bool overridePending) {
  return applyServerRow(c, scopeOf(scope), row, nowMs, overridePending);
}

bool RowTables::applyServerRow(fw::Connection& c, const SyncScope& scope, const ServerRow& row,
                               std::optional<std::int64_t> nowMs, bool overridePending) {
  if (row.id.empty()) return false;
  const ServerRowStatements& statements = statementsOf(scope);
  // One statement either way: no read of the stored row before it.
  if (row.deleted) return c.execute(statements.remove, {row.id}) > 0;
  return c.execute(statements.upsert, {row.id, row.version, row.updatedAt, row.text, nowMs ? *nowMs : storeNowMs(),
                                       overridePending ? 1 : 0}) > 0;
}

std::string RowTables::mergeServerData(const std::optional<std::string>& stored, std::string_view server) {
  fw::Json merged = decodeRow(stored);
  const fw::Json row = fw::Json::parse(server, nullptr, false);
  if (row.is_object())
    for (const auto& [key, value] : row.items()) merged[key] = value;
  return merged.dump();
}

void RowTables::defineFunctions(fw::Connection& c) {
  // Unicode lower case, as the screens fold a search; SQLite's own lower() folds ASCII only.
  c.defineFunction(std::string(RowQuery::kFoldFunction), 1,
                   [](const std::vector<fw::DbValue>& arguments) -> fw::DbValue {
                     if (arguments[0].type() != fw::DbValue::Type::Text) return nullptr;
                     return fw::lowerCasedText(arguments[0].asText());
                   });
  // The member's JSON text read as the lists read it (its text form; absent or null as
  // empty), keyed for the case-insensitive order of names.
  c.defineFunction(std::string(RowQuery::kNameKeyFunction), 1,
                   [](const std::vector<fw::DbValue>& arguments) -> fw::DbValue {
                     std::string text;
                     if (arguments[0].type() == fw::DbValue::Type::Text) {
                       const fw::Json value = fw::Json::parse(arguments[0].asText(), nullptr, false);
                       if (!value.is_discarded()) text = fw::textOf(value);
                     }
                     const std::string key = caseInsensitiveKeyBytes(text);
                     return fw::DbBlob(key.begin(), key.end());
                   });
  c.defineFunction(kMergeFunction, 2, [](const std::vector<fw::DbValue>& arguments) -> fw::DbValue {
    const fw::DbValue& stored = arguments[0];
    const fw::DbValue& server = arguments[1];
    const std::optional<std::string> storedText =
        stored.type() == fw::DbValue::Type::Text ? std::optional<std::string>(stored.asText()) : std::nullopt;
    return mergeServerData(storedText, server.type() == fw::DbValue::Type::Text ? server.asText() : std::string());
  });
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
  c.execute(statementsOf(scopeOf(scope)).remove, {id});
}

std::int64_t RowTables::pruneScope(fw::Connection& c, std::string_view scope, const std::set<std::string>& ids) {
  const SyncScope& known = scopeOf(scope);
  const std::string& remove = statementsOf(known).remove;
  std::int64_t removed = 0;
  for (const auto& row : c.query("SELECT id FROM " + std::string(known.table) + " WHERE origin = 'server'")) {
    const std::string& id = row.getText("id");
    if (ids.count(id)) continue;
    removed += c.execute(remove, {id});
  }
  return removed;
}

std::vector<fw::Json> RowTables::composedRows(fw::Connection& c, std::string_view scope) {
  const SyncScope* found = Scopes::byName(scope);
  if (!found) return {};
  std::vector<LocalRow> rows = localRows(c, scope);
  std::map<std::string_view, RowIndex> targets;
  for (const SyncRelation& relation : found->relations) {
    if (targets.count(relation.target)) continue;
    RowIndex& index = targets[relation.target];
    if (!Scopes::byName(relation.target)) continue;
    for (auto& related : localRows(c, relation.target)) index.emplace(related.id, std::move(related.data));
  }
  return composeAll(std::move(rows), *found, targets);
}

std::vector<fw::Json> RowTables::composedRows(fw::Connection& c, std::string_view scope, const RowQuery& query) {
  const SyncScope* found = Scopes::byName(scope);
  if (!found) return {};
  std::vector<LocalRow> rows = queriedRows(c, found->table, query);
  // The ids that the kept rows name, for each related scope: only those rows are read.
  std::map<std::string_view, std::vector<std::string>> wanted;
  for (const SyncRelation& relation : found->relations) {
    if (!Scopes::byName(relation.target)) continue;
    std::vector<std::string>& ids = wanted[relation.target];
    for (const LocalRow& row : rows) {
      const fw::Json* key = fw::json::anyMember(row.data, relation.foreignKey);
      if (key && !key->is_null()) ids.push_back(fw::textOf(*key));
    }
  }
  std::map<std::string_view, RowIndex> targets;
  for (auto& [target, ids] : wanted) {
    RowIndex& index = targets[target];
    if (ids.empty()) continue;
    const std::string sql =
        selectRows(scopeOf(target).table) + " WHERE deleted_at IS NULL AND id IN (SELECT value FROM json_each(?))";
    fw::Json list = fw::Json::array();
    for (const std::string& id : ids) list.push_back(id);
    for (const auto& row : c.query(sql, {list.dump()})) {
      LocalRow read = readRow(row);
      index.emplace(read.id, std::move(read.data));
    }
  }
  return composeAll(std::move(rows), *found, targets);
}

std::vector<fw::Row> RowTables::dataTexts(fw::Connection& c, std::string_view scope, const RowQuery& query) {
  const SyncScope& known = scopeOf(scope);
  if (!known.relations.empty()) throw std::logic_error("the texts of rows that embed related rows are not theirs");
  // The result rows themselves are kept: their texts are not copied.
  return queriedRows(c, known.table, query, "data", [](fw::Row& row) { return std::move(row); });
}

std::vector<RowQuery> RowTables::storageParts(fw::Connection& c, std::string_view scope, int parts) {
  const std::vector<int> shares(static_cast<std::size_t>(std::max(parts, 1)), 1);
  return storageParts(c, scope, shares);
}

std::vector<RowQuery> RowTables::storageParts(fw::Connection& c, std::string_view scope, std::span<const int> shares) {
  const std::string table = tableOf(scope);
  // Each bound alone, so that SQLite takes it from the end of the table rather than a scan.
  const auto span = c.queryOne("SELECT (SELECT min(rowid) FROM " + table + "), (SELECT max(rowid) FROM " + table + ")");
  std::vector<RowQuery> queries(1);
  if (!span || span->at(0).isNull() || shares.size() < 2) return queries;
  std::int64_t total = 0;
  for (const int share : shares) total += std::max(share, 1);
  const std::int64_t first = span->at(0).asInt();
  const std::int64_t step = (span->at(1).asInt() - first) / total;
  if (step == 0) return queries;
  // The first part has no lower bound and the last no upper one: rows stored since the
  // bounds were read still fall in a part.
  queries.resize(shares.size());
  std::int64_t bound = first;
  for (std::size_t i = 0; i + 1 < shares.size(); ++i) {
    bound += step * std::max(shares[i], 1);
    queries[i].storedUpTo(bound);
    queries[i + 1].storedAfter(bound);
  }
  return queries;
}

std::int64_t RowTables::countRows(fw::Connection& c, std::string_view scope, const RowQuery& query) {
  return c.scalar("SELECT COUNT(*) AS n FROM " + tableOf(scope) + query.whereClause(), query.whereValues()).asInt();
}

std::map<std::string, std::int64_t> RowTables::countByMember(fw::Connection& c, std::string_view scope,
                                                             std::string_view member) {
  // Every live row's value in the order of the values, counted here: an index of the
  // member gives them without a page of the table, where SQLite grouping them would take
  // each value from the row's text again. Values that are not texts are left out.
  const std::string value = RowQuery::memberExpression(member);
  std::map<std::string, std::int64_t> counts;
  for (const auto& row :
       c.query("SELECT " + value + " AS value FROM " + tableOf(scope) + " WHERE deleted_at IS NULL ORDER BY value")) {
    const fw::DbValue& counted = row.at(0);
    if (counted.type() != fw::DbValue::Type::Text) continue;
    // Equal texts come together, in the order of their texts, which is the map's: each
    // is tried at the map's end first.
    const std::string& text = counted.asText();
    if (!counts.empty() && std::prev(counts.end())->first == text)
      ++std::prev(counts.end())->second;
    else
      ++counts.emplace_hint(counts.end(), text, 0)->second;
  }
  return counts;
}

std::optional<fw::Json> RowTables::composedRow(fw::Connection& c, std::string_view scope, std::string_view id) {
  const SyncScope* found = Scopes::byName(scope);
  if (!found) return std::nullopt;
  std::optional<LocalRow> row = localRow(c, scope, id);
  if (!row || row->deletedAt) return std::nullopt;
  std::map<std::pair<std::string_view, std::string>, fw::Json> remembered;
  for (const SyncRelation& relation : found->relations) {
    const fw::Json* key = fw::json::anyMember(row->data, relation.foreignKey);
    if (!key || key->is_null() || !Scopes::byName(relation.target)) continue;
    const std::string relatedId = fw::textOf(*key);
    const auto related = localRow(c, relation.target, relatedId);
    if (related && !related->deletedAt) remembered[{relation.target, relatedId}] = related->data;
  }
  auto find = [&remembered](std::string_view target, const std::string& relatedId) -> const fw::Json* {
    const auto it = remembered.find({target, relatedId});
    return it == remembered.end() ? nullptr : &it->second;
  };
  return compose(std::move(*row), *found, find);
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
  return text ? decodeRow(std::string_view(*text)) : fw::Json::object();
}

fw::Json RowTables::decodeRow(std::string_view text) {
  if (text.empty()) return fw::Json::object();
  fw::Json parsed = fw::Json::parse(text, nullptr, false);
  // Returned by name, not through a conditional, so the parsed value is moved out.
  if (!parsed.is_object()) return fw::Json::object();
  return parsed;
}

std::int64_t RowTables::rowVersion(const fw::Json& row) {
  return ServerRow::versionOf(fw::json::anyMember(row, "version"));
}

fw::Json RowTables::stripView(const fw::Json& data) {
  fw::Json out = data.is_object() ? data : fw::Json::object();
  out.erase("pending");
  out.erase("syncOrigin");
  return out;
}

}  // namespace app
