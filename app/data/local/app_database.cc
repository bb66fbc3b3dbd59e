#include "data/local/app_database.h"

#include <sodium.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "async/spawn.h"
#include "data/local/local_store_key.h"
#include "data/local/newer_store_exception.h"
#include "data/local/row_tables.h"
#include "data/local/store_cipher.h"
#include "data/local/store_not_encrypted_exception.h"
#include "db/db_error.h"
#include "files/owner_only_files.h"
#include "log/debug_log.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLogPrefix = "local store: ";

bool isSafe(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// The length of the well-formed UTF-8 sequence at `i` and whether it needs two UTF-16
// code units; 0 for a byte that starts no valid sequence.
std::pair<std::size_t, bool> utf8Sequence(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  std::size_t length = 0;
  if (b >= 0xC2 && b <= 0xDF)
    length = 2;
  else if (b >= 0xE0 && b <= 0xEF)
    length = 3;
  else if (b >= 0xF0 && b <= 0xF4)
    length = 4;
  if (length == 0 || i + length > s.size()) return {0, false};
  for (std::size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return {0, false};
  return {length, length == 4};
}

// SQLite's directory for temporary files is one setting for the whole process: it is
// set by the first store that opens.
void useTemporaryDirectoryOnce(const std::string& root) {
  static std::mutex guard;
  static bool done = false;
  std::lock_guard lock(guard);
  if (done) return;
  const std::string tmp = (fs::path(root) / ".tmp").string();
  fw::OwnerOnlyFiles::createDirectories(tmp);
  fw::Connection::setTemporaryDirectory(tmp);
  done = true;
}

// A plain file that a newer release wrote is not encrypted either: it is left exactly as
// it is, and the opening stops before anything touches it.
void refuseNewerPlainStore(const std::string& path) {
  if (!StoreCipher::isPlainFile(path)) return;
  std::int64_t stored = 0;
  try {
    fw::Connection peek = fw::Connection::open(path, fw::Connection::OpenMode::ReadOnly);
    stored = peek.userVersion();
  } catch (const fw::DbError&) {
    return;  // unreadable now: the encryption step reports what is wrong
  }
  if (stored > AppDatabase::schemaVersion) throw NewerStoreException(path, stored, AppDatabase::schemaVersion);
}

bool existsNoThrow(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

void writeBackup(fw::Connection& connection, const std::string& path, const std::string& backup) {
  try {
    // The copy is encrypted with the store's key by the cipher layer; checked all the same,
    // since a plain copy of the store must never stay on disk. VACUUM INTO fills an empty
    // file, which is made the owner's alone first.
    fw::OwnerOnlyFiles::createFile(backup);
    connection.execute("VACUUM INTO ?", {backup});
    if (!StoreCipher::isEncryptedFile(backup)) throw std::runtime_error("backup was not encrypted");
    return;
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, std::string("the encrypted backup failed, the file is copied instead: ") + e.what());
    fs::remove(backup);
  }
  connection.execute("PRAGMA wal_checkpoint(TRUNCATE)");
  fs::copy_file(path, backup, fs::copy_options::overwrite_existing);
  fw::OwnerOnlyFiles::restrictFile(backup);
}

// The version number of a backup name "<file>.bak-v<N>", or none.
std::optional<std::int64_t> backupNumber(std::string_view name, std::string_view prefix) {
  if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return std::nullopt;
  std::string_view digits = name.substr(prefix.size());
  bool negative = false;
  if (digits.front() == '+' || digits.front() == '-') {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty() || digits.size() > 18) return std::nullopt;
  std::int64_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return negative ? -n : n;
}

}  // namespace

AppDatabase::AppDatabase(std::string root, std::string path, std::string name, KeySource readKey)
    : root_(std::move(root)), path_(std::move(path)), name_(std::move(name)), readKey_(std::move(readKey)) {}

AppDatabase::~AppDatabase() = default;

std::unique_ptr<AppDatabase> AppDatabase::open(std::string orgId, std::string root, std::string userId,
                                               KeySource readKey) {
  std::string path = filePathFor(root, userId, orgId);
  std::string name = "ruruzidi-" + safeFileName(userId) + "-" + safeFileName(orgId);
  return std::unique_ptr<AppDatabase>(
      new AppDatabase(std::move(root), std::move(path), std::move(name), std::move(readKey)));
}

std::unique_ptr<AppDatabase> AppDatabase::open(std::string orgId, std::string root, std::string userId,
                                               fw::SecretStorageClient secrets) {
  return open(std::move(orgId), std::move(root), std::move(userId),
              [secrets] { return LocalStoreKey::readOrCreate(secrets); });
}

std::string AppDatabase::safeFileName(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    const auto b = static_cast<unsigned char>(name[i]);
    if (b < 0x80) {
      out += isSafe(b) ? static_cast<char>(b) : '_';
      ++i;
      continue;
    }
    const auto [length, twoUnits] = utf8Sequence(name, i);
    out += twoUnits ? "__" : "_";
    i += length == 0 ? 1 : length;
  }
  return out.empty() ? "_" : out;
}

std::string AppDatabase::filePathFor(const std::string& root, std::string_view userId, std::string_view orgId) {
  return (fs::path(root) / safeFileName(userId) / (safeFileName(orgId) + ".db")).string();
}

fw::DatabaseOptions AppDatabase::optionsFor(std::string root, std::string path, std::string key) {
  fw::DatabaseOptions options;
  options.beforeOpen = [root, path, key] {
    if (!StoreCipher::available()) throw std::logic_error("this build links SQLite without encryption support");
    useTemporaryDirectoryOnce(root);
    fw::OwnerOnlyFiles::createDirectories(root);
    fw::OwnerOnlyFiles::createDirectories(fs::path(path).parent_path().string());
    refuseNewerPlainStore(path);
    StoreCipher::prepare(path, key);
    // The encryption was deferred: the plain file stays as it is for the next attempt,
    // and no business data is written into it.
    if (StoreCipher::isPlainFile(path)) throw StoreNotEncryptedException(path);
    // SQLite gives its WAL and shared-memory files the mode of the store file, so a new
    // store file is made 0600 before SQLite opens it; an older one is narrowed.
    fw::OwnerOnlyFiles::createFile(path);
    fw::OwnerOnlyFiles::restrictWithCompanions(path);
  };
  options.prepare = [path, key](fw::Connection& connection) {
    configure(connection, path, key);
    StoreMigration::run(connection, path);
  };
  return options;
}

fw::Task<void> AppDatabase::startOpening(fw::LifetimeToken alive, fw::Completer<void> done) {
  std::string key;
  std::exception_ptr error;
  try {
    key = co_await readKey_();
  } catch (...) {
    error = std::current_exception();
  }
  if (!alive) {
    sodium_memzero(key.data(), key.size());
    done.fail(std::make_exception_ptr(fw::DbError(fw::DbError::kMisuse, "database is closed")));
    co_return;
  }
  if (!error && closed_) error = std::make_exception_ptr(fw::DbError(fw::DbError::kMisuse, "database is closed"));
  if (!error) {
    try {
      database_ = std::make_unique<fw::Database>(path_, optionsFor(root_, path_, key));
    } catch (...) {
      error = std::current_exception();
    }
  }
  sodium_memzero(key.data(), key.size());
  if (error) {
    failure_ = error;
    done.fail(error);
  } else {
    done.complete();
  }
}

fw::Task<fw::Database*> AppDatabase::database() {
  if (!database_ && !failure_) {
    if (closed_) throw fw::DbError(fw::DbError::kMisuse, "database is closed");
    if (!opening_) {
      opening_.emplace();
      fw::spawn(startOpening(lifetime_.token(), *opening_), kLogPrefix);
    }
    fw::Completer<void> opening = *opening_;
    co_await opening.wait();
  }
  if (failure_) std::rethrow_exception(failure_);
  co_return database_.get();
}

fw::Task<void> AppDatabase::ready() {
  fw::Database* db = co_await database();
  co_await db->ready();
}

fw::Task<void> AppDatabase::close() {
  closed_ = true;
  if (opening_ && !opening_->isCompleted()) {
    fw::Completer<void> opening = *opening_;
    try {
      co_await opening.wait();
    } catch (...) {
      // An opening that failed leaves nothing to close; its failure was logged where it
      // was spawned.
    }
  }
  if (database_) co_await database_->close();
}

void AppDatabase::configure(fw::Connection& connection, const std::string& path, const std::string& key) {
  if (!StoreCipher::available()) throw std::logic_error("this build links SQLite without encryption support");
  if (StoreCipher::isPlainFile(path)) throw StoreNotEncryptedException(path);
  StoreCipher::applyKey(connection, key, path);
  const std::int64_t stored = connection.userVersion();
  if (stored > schemaVersion) throw NewerStoreException(path, stored, schemaVersion);
  connection.execute("PRAGMA journal_mode = WAL");
  connection.execute("PRAGMA busy_timeout = 5000");
  RowTables::defineFunctions(connection);
  backupBeforeMigration(connection, path);
}

std::optional<std::string> AppDatabase::backupBeforeMigration(fw::Connection& connection, const std::string& path) {
  std::string backup;
  bool written = false;
  try {
    const std::int64_t version = connection.userVersion();
    if (version < 1 || version >= schemaVersion) return std::nullopt;
    backup = path + ".bak-v" + std::to_string(version);
    if (!existsNoThrow(backup)) {
      written = true;
      writeBackup(connection, path, backup);
    }
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, std::string("no backup before the migration: ") + e.what());
    std::error_code ec;
    if (written) fs::remove(backup, ec);
    return std::nullopt;
  }
  pruneBackups(path);
  return backup;
}

void AppDatabase::pruneBackups(const std::string& path) {
  try {
    const fs::path file(path);
    const std::string prefix = file.filename().string() + ".bak-v";
    std::vector<std::pair<std::int64_t, fs::path>> backups;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
      if (!entry.is_regular_file()) continue;
      if (auto n = backupNumber(entry.path().filename().string(), prefix)) backups.emplace_back(*n, entry.path());
    }
    std::sort(backups.begin(), backups.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 2; i < backups.size(); ++i) fs::remove(backups[i].second);
  } catch (const std::exception& e) {
    // Pruning is housekeeping: whatever stopped it, the opening goes on.
    fw::debugLog(kLogPrefix, std::string("old backups could not be pruned: ") + e.what());
  }
}

}  // namespace app
