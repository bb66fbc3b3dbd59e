#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "async/completer.h"
#include "async/lifetime.h"
#include "async/task.h"
#include "channels/secret_storage_client.h"
#include "data/local/store_migration.h"
#include "db/connection.h"
#include "db/database.h"
#include "db/database_options.h"

namespace app {

// The encrypted local store of one signed-in user and one organisation:
// <root>/<safe user id>/<safe organisation id>.db, ChaCha20 under the installation's key.
//
// open() returns at once; the key is read and the file opened, prepared (encrypted in
// place, moved aside when the key cannot open it), configured and migrated on the first
// statement, all file work on the database's worker. A failure of any of that is the
// failure of the first statement and of every later one.
//
// The store is never used while it is plain (its encryption in place is deferred) or when
// a newer release wrote it: those openings fail with StoreNotEncryptedException and
// NewerStoreException and leave the file as it is.
class AppDatabase {
 public:
  using KeySource = std::function<fw::Task<std::string>()>;

  static constexpr std::int64_t schemaVersion = StoreMigration::schemaVersion;

  static std::unique_ptr<AppDatabase> open(std::string orgId, std::string root, std::string userId, KeySource readKey);
  // The key read from (or created in) the desktop's secret store.
  static std::unique_ptr<AppDatabase> open(std::string orgId, std::string root, std::string userId,
                                           fw::SecretStorageClient secrets);
  ~AppDatabase();
  AppDatabase(const AppDatabase&) = delete;
  AppDatabase& operator=(const AppDatabase&) = delete;

  // Every character outside A-Z, a-z, 0-9, "_" and "-" becomes "_" (one per UTF-16 code
  // unit, so a character outside the basic plane gives two); an empty result is "_".
  static std::string safeFileName(std::string_view name);
  static std::string filePathFor(const std::string& root, std::string_view userId, std::string_view orgId);

  const std::string& path() const { return path_; }
  // "ruruzidi-<safe user>-<safe organisation>": names the connection, not the file.
  const std::string& connectionName() const { return name_; }

  // As fw::Database::run and ::transaction, once the store is open.
  template <class F>
  auto run(F fn) -> fw::Task<std::invoke_result_t<F&, fw::Connection&>>;
  template <class F>
  auto transaction(F fn) -> fw::Task<std::invoke_result_t<F&, fw::Connection&>>;
  // Opens the store now; throws the opening's error.
  fw::Task<void> ready();
  // Closes after everything queued; later statements fail with "database is closed".
  fw::Task<void> close();

  // The set-up of every new connection, before any other statement: the key (a plain
  // file is refused), a version check (above the current one is refused before anything
  // is written), WAL, the busy timeout, the row tables' SQL functions, and a backup when a
  // migration is due.
  static void configure(fw::Connection& connection, const std::string& path, const std::string& key);
  // A copy of a store of an older version (1 to 7) to F.bak-vN before migrating, unless one exists:
  // VACUUM INTO (encrypted with the store's key), else a copy of the encrypted file after
  // a WAL checkpoint. None when no backup was due or it failed; a failure never stops
  // the opening.
  static std::optional<std::string> backupBeforeMigration(fw::Connection& connection, const std::string& path);
  // Keeps the two backups of `path` with the highest version numbers.
  static void pruneBackups(const std::string& path);

 private:
  AppDatabase(std::string root, std::string path, std::string name, KeySource readKey);

  fw::Task<fw::Database*> database();
  fw::Task<void> startOpening(fw::LifetimeToken alive, fw::Completer<void> done);
  static fw::DatabaseOptions optionsFor(std::string root, std::string path, std::string key);

  std::string root_;
  std::string path_;
  std::string name_;
  KeySource readKey_;
  std::unique_ptr<fw::Database> database_;
  std::exception_ptr failure_;
  std::optional<fw::Completer<void>> opening_;
  bool closed_ = false;
  fw::Lifetime lifetime_;
};

template <class F>
auto AppDatabase::run(F fn) -> fw::Task<std::invoke_result_t<F&, fw::Connection&>> {
  fw::Database* db = co_await database();
  auto running = db->run(std::move(fn));
  co_return co_await running;
}

template <class F>
auto AppDatabase::transaction(F fn) -> fw::Task<std::invoke_result_t<F&, fw::Connection&>> {
  fw::Database* db = co_await database();
  auto running = db->transaction(std::move(fn));
  co_return co_await running;
}

}  // namespace app
