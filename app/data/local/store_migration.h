#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fw {
class Connection;
}

namespace app {

// Brings a store to the current schema version, on the store's own connection before any
// other statement. The stored version is SQLite's user_version (0 in a new file). Every
// statement is CREATE ... IF NOT EXISTS and stands alone, so a failed run leaves the
// version as it was and the next opening runs the same steps again harmlessly.
class StoreMigration {
 public:
  StoreMigration() = delete;

  static constexpr std::int64_t schemaVersion = 9;

  // The creation step (version 0) or the upgrade steps (1 to 8), then the version is set
  // to 9. A store above 9 was written by a newer release: NewerStoreException, and
  // nothing is run or written.
  static void run(fw::Connection& connection, const std::string& path);

  // Every declared table in creation order, the two indexes, the raw row tables of the
  // CRM, concrete, organisation and chat groups, then the rows' expression indexes.
  static void onCreate(fw::Connection& connection);
  // The upgrade steps whose condition holds for `from`, in order: tables, then the rows'
  // expression indexes (StoreIndexes: from 8 those of the pages and days, from 9 those of
  // the site lists); no system table.
  static void onUpgrade(fw::Connection& connection, std::int64_t from);

  // One statement per name, in order; the names come only from the fixed groups.
  static void createRawTables(fw::Connection& connection, std::span<const std::string_view> names);
  static void createIndexes(fw::Connection& connection);
};

}  // namespace app
