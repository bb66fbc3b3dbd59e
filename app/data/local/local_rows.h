#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "async/task.h"
#include "data/local/local_row.h"
#include "data/local/row_query.h"
#include "db/row.h"
#include "json/json.h"

namespace app {

class AppDatabase;

// The row tables and `sync_meta` of one open store, as asynchronous operations: each runs
// as one job on the store's worker (see RowTables for the statements and their rules).
// Inside a transaction, call RowTables with the transaction's connection instead.
class LocalRows {
 public:
  explicit LocalRows(AppDatabase& db) : db_(&db) {}

  fw::Task<std::optional<std::string>> readMeta(std::string key) const;
  fw::Task<void> writeMeta(std::string key, std::string value) const;
  fw::Task<void> deleteMeta(std::string key) const;

  fw::Task<std::vector<LocalRow>> localRows(std::string scope, bool includeDeleted = false) const;
  fw::Task<std::optional<LocalRow>> localRow(std::string scope, std::string id) const;
  fw::Task<bool> applyServerRow(std::string scope, fw::Json row, std::optional<std::int64_t> nowMs = std::nullopt,
                                bool overridePending = false) const;
  fw::Task<void> putLocalRow(std::string scope, std::string id, fw::Json data, bool deleted = false,
                             std::string origin = "pending") const;
  fw::Task<void> setRowOrigin(std::string scope, std::string id) const;
  fw::Task<void> removeRow(std::string scope, std::string id) const;
  fw::Task<std::int64_t> pruneScope(std::string scope, std::set<std::string> ids) const;

  fw::Task<std::vector<fw::Json>> composedRows(std::string scope) const;
  // The rows that `query` keeps, composed (see RowTables), and how many it keeps in all.
  fw::Task<std::vector<fw::Json>> composedRows(std::string scope, RowQuery query) const;
  // The stored texts of the rows that `query` keeps (see RowTables::dataTexts).
  fw::Task<std::vector<fw::Row>> dataTexts(std::string scope, RowQuery query) const;
  // Queries that split the scope's live rows into spans of storage in the proportions of
  // `shares` (see RowTables::storageParts): a long reading queued as its parts lets the
  // main loop take each part while the next is read.
  fw::Task<std::vector<RowQuery>> storageParts(std::string scope, std::vector<int> shares) const;
  fw::Task<std::int64_t> countRows(std::string scope, RowQuery query) const;
  fw::Task<std::map<std::string, std::int64_t>> countByMember(std::string scope, std::string member) const;
  fw::Task<std::optional<fw::Json>> composedRow(std::string scope, std::string id) const;
  fw::Task<std::set<std::string>> pendingRowIds(std::string scope) const;
  fw::Task<std::int64_t> countRows(std::string scope) const;

  static fw::Json decodeRow(const std::optional<std::string>& text);
  static std::int64_t rowVersion(const fw::Json& row);

 private:
  AppDatabase* db_;
};

}  // namespace app
