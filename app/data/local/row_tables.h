#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/local/local_row.h"
#include "data/local/row_query.h"
#include "data/local/server_row.h"
#include "data/local/sync_scope.h"
#include "json/json.h"

namespace fw {
class Connection;
class Row;
}  // namespace fw

namespace app {

// The statements on the scope row tables and `sync_meta`, on one connection: what
// LocalRows runs on the worker, and what a transaction of the writer or the engine runs
// inside its own unit. Every table name comes from the scope list; every value is bound.
//
// Each operation that takes a scope, except the composed readers, refuses a name that is
// not in the scope list with ArgumentError("scope", "not a synced scope").
class RowTables {
 public:
  RowTables() = delete;

  // The scope of that name; ArgumentError for an unknown one.
  static const SyncScope& scopeOf(std::string_view scope);

  static std::optional<std::string> readMeta(fw::Connection& c, std::string_view key);
  static void writeMeta(fw::Connection& c, std::string_view key, std::string_view value);
  static void deleteMeta(fw::Connection& c, std::string_view key);

  static std::vector<LocalRow> localRows(fw::Connection& c, std::string_view scope, bool includeDeleted = false);
  // The row with that id, tombstone included.
  static std::optional<LocalRow> localRow(fw::Connection& c, std::string_view scope, std::string_view id);

  // Stores a row received from the server; true when the table changed. A row without an
  // id is refused. A row with a non-empty "deletedAt" deletes the local row; a pending
  // local row is kept unless `overridePending`; an older non-zero version than the stored
  // one is refused. A new row is stored as the server sent it; over a stored row, the
  // server's keys are written over the stored data (mergeServerData), so keys only the
  // local row holds stay. One statement, with no read before it.
  static bool applyServerRow(fw::Connection& c, std::string_view scope, const fw::Json& row,
                             std::optional<std::int64_t> nowMs = std::nullopt, bool overridePending = false);
  static bool applyServerRow(fw::Connection& c, std::string_view scope, const ServerRow& row,
                             std::optional<std::int64_t> nowMs = std::nullopt, bool overridePending = false);
  static bool applyServerRow(fw::Connection& c, const SyncScope& scope, const ServerRow& row,
                             std::optional<std::int64_t> nowMs = std::nullopt, bool overridePending = false);
  // The stored data of a row that a server row updates: the JSON object in `stored` (as
  // decodeRow reads it) with every member of the server's row written over it, as JSON
  // text. The SQL function "merge_server_row"(stored, server) of the upsert.
  static std::string mergeServerData(const std::optional<std::string>& stored, std::string_view server);
  // Defines the SQL functions that these statements use on a connection of the store.
  static void defineFunctions(fw::Connection& c);
  // Writes a local row: data replaced whole, origin as given, a tombstone when `deleted`
  // (marked at `nowMs`, the current time by default); an existing row keeps its version,
  // updated_at and synced_at.
  static void putLocalRow(fw::Connection& c, std::string_view scope, std::string_view id, const fw::Json& data,
                          bool deleted = false, std::string_view origin = "pending",
                          std::optional<std::int64_t> nowMs = std::nullopt);
  static void setRowOrigin(fw::Connection& c, std::string_view scope, std::string_view id);
  static void removeRow(fw::Connection& c, std::string_view scope, std::string_view id);
  // Deletes every server-origin row whose id is not in `ids`; pending rows and tombstones
  // of pending deletes stay. The number deleted.
  static std::int64_t pruneScope(fw::Connection& c, std::string_view scope, const std::set<std::string>& ids);

  // Every live row of the scope with its relations embedded and the view keys "pending"
  // and "syncOrigin"; empty for an unknown scope.
  static std::vector<fw::Json> composedRows(fw::Connection& c, std::string_view scope);
  // The live rows that `query` keeps, in its order and page, composed as composedRows
  // composes them; only the related rows that they name are read. Empty for an unknown scope.
  static std::vector<fw::Json> composedRows(fw::Connection& c, std::string_view scope, const RowQuery& query);
  // The stored JSON text of each live row that `query` keeps, in its order and page: the
  // result rows of the statement, each with the column "data" first (NULL where a row
  // holds none) and no other column to rely on. For a reader that takes a few members of
  // many rows from their texts (the rows are what composedRows composes less its view
  // keys "pending" and "syncOrigin"); std::logic_error for a scope whose rows embed
  // related rows, ArgumentError for an unknown one.
  static std::vector<fw::Row> dataTexts(fw::Connection& c, std::string_view scope, const RowQuery& query);
  // `parts` queries (one where the scope holds fewer rows than parts) that keep, together,
  // every live row of the scope once, each part the rows of one span of the order of
  // storage, the spans in that order and about equal in ids. ArgumentError for an unknown scope.
  static std::vector<RowQuery> storageParts(fw::Connection& c, std::string_view scope, int parts);
  // The same with a part for each share (each at least 1), the spans' lengths in ids in the
  // proportions of the shares (one query where the scope's span of ids is shorter than
  // the shares' sum).
  static std::vector<RowQuery> storageParts(fw::Connection& c, std::string_view scope, std::span<const int> shares);
  // The number of live rows that `query` keeps, whatever its page.
  static std::int64_t countRows(fw::Connection& c, std::string_view scope, const RowQuery& query);
  // How many live rows hold each text value of `member` (rows where it is not a text are
  // not counted), from one statement that reads the values in their order (from the
  // member's index where there is one) without the rows.
  static std::map<std::string, std::int64_t> countByMember(fw::Connection& c, std::string_view scope,
                                                           std::string_view member);
  // One composed row; none for an unknown scope, a missing row or a tombstone.
  static std::optional<fw::Json> composedRow(fw::Connection& c, std::string_view scope, std::string_view id);
  // Ids of the rows whose origin is not "server", tombstones included.
  static std::set<std::string> pendingRowIds(fw::Connection& c, std::string_view scope);
  // The number of live rows.
  static std::int64_t countRows(fw::Connection& c, std::string_view scope);

  // The JSON object in `text`; an empty object for none, an empty text or anything that
  // is not a JSON object.
  static fw::Json decodeRow(const std::optional<std::string>& text);
  static fw::Json decodeRow(std::string_view text);
  // The row's "version": an integer as it is, another number truncated, a text read as a
  // decimal integer; 0 otherwise.
  static std::int64_t rowVersion(const fw::Json& row);
  // A copy of `data` without the view keys "pending" and "syncOrigin".
  static fw::Json stripView(const fw::Json& data);
};

}  // namespace app
