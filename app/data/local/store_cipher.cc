#include "data/local/store_cipher.h"

#include <glib.h>
#include <sodium.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "data/local/row_tables.h"
#include "data/local/store_key_exception.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "files/owner_only_files.h"
#include "log/debug_log.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr std::array<char, 16> kPlainHeader = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                               'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

void notice(const std::string& line) { g_log(StoreCipher::logDomain, G_LOG_LEVEL_MESSAGE, "%s", line.c_str()); }

std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// Removes a file and SQLite's companions of it; a missing file is not an error.
void discardWithCompanions(const std::string& path) {
  fs::remove(path);
  for (const char* suffix : kCompanions) fs::remove(path + suffix);
}

void discardQuietly(const std::string& path) noexcept {
  std::error_code ec;
  fs::remove(path, ec);
  for (const char* suffix : kCompanions) fs::remove(path + suffix, ec);
}

using TableCounts = std::map<std::string, std::int64_t>;

TableCounts tableCounts(fw::Connection& connection) {
  TableCounts counts;
  const auto names =
      connection.query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
  for (const auto& row : names) {
    const std::string& name = row.getText("name");
    // The names come from the file's own catalogue; quoting keeps any of them one identifier.
    counts[name] = connection.scalar("SELECT count(*) AS n FROM " + fw::Connection::quoteIdentifier(name)).asInt();
  }
  return counts;
}

void rollbackQuietly(fw::Connection& connection) noexcept {
  try {
    if (connection.isOpen() && connection.inTransaction()) connection.execute("ROLLBACK");
  } catch (...) {
    fw::debugLog("local store: ", "a rollback after a failed step failed too");
  }
}

void closeQuietly(fw::Connection& connection) noexcept {
  try {
    connection.close();
  } catch (...) {
    fw::debugLog("local store: ", "a connection did not close after a failed step");
  }
}

// Rekeys the byte copy, then opens it again under the key and checks it against what was
// recorded on the plain file.
void encryptAndVerifyCopy(const std::string& tmp, const std::string& key, const TableCounts& counts,
                          std::int64_t userVersion) {
  {
    fw::Connection copy = fw::Connection::open(tmp, fw::Connection::OpenMode::ReadWrite);
    // Rekeying rewrites the file, its indexes too, some of which compute the store's own
    // functions.
    RowTables::defineFunctions(copy);
    copy.execute("PRAGMA cipher = 'chacha20'");
    copy.execute("PRAGMA rekey = " + fw::Connection::quoteLiteral(key));
    copy.close();
  }
  if (StoreCipher::isPlainFile(tmp)) throw std::runtime_error("export was not encrypted");
  fw::Connection copy = fw::Connection::open(tmp, fw::Connection::OpenMode::ReadWrite);
  StoreCipher::applyKey(copy, key, tmp);
  RowTables::defineFunctions(copy);
  const fw::DbValue check = copy.scalar("PRAGMA quick_check");
  const std::string answer = check.type() == fw::DbValue::Type::Text ? check.asText() : "";
  if (answer != "ok") throw std::runtime_error("encrypted export failed quick_check: " + answer);
  if (copy.userVersion() != userVersion) throw std::runtime_error("user_version changed");
  if (tableCounts(copy) != counts) throw std::runtime_error("encrypted export lost rows");
  copy.close();
}

// Journal mode DELETE and an exclusive transaction on the plain file; false when either
// cannot be had (another connection holds the file, or it stays in WAL mode).
bool lockForCopy(fw::Connection& plain) {
  try {
    plain.execute("PRAGMA busy_timeout = 2000");
    const fw::DbValue mode = plain.scalar("PRAGMA journal_mode = DELETE");
    std::string text = mode.type() == fw::DbValue::Type::Text ? mode.asText() : "";
    for (char& c : text) c = static_cast<char>(g_ascii_tolower(c));
    if (text != "delete") return false;
    plain.execute("BEGIN EXCLUSIVE");
    return true;
  } catch (const fw::DbError&) {
    return false;
  }
}

bool isBackupName(const std::string& name, const std::string& prefix) { return name.rfind(prefix, 0) == 0; }

bool isLeftoverOfEncryption(const std::string& name) {
  for (const char* suffix : {".encrypting", ".encrypting-wal", ".encrypting-shm", ".encrypting-journal"}) {
    const std::string s(suffix);
    if (name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0) return true;
  }
  return false;
}

}  // namespace

bool StoreCipher::isValidKey(std::string_view key) {
  if (key.size() != 64) return false;
  for (char c : key)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string StoreCipher::newKey() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("the secure random generator is unavailable");
  std::array<unsigned char, 32> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  constexpr char kHex[] = "0123456789abcdef";
  std::string key;
  key.reserve(64);
  for (unsigned char b : bytes) {
    key += kHex[b >> 4];
    key += kHex[b & 0x0F];
  }
  sodium_memzero(bytes.data(), bytes.size());
  return key;
}

bool StoreCipher::isPlainFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::array<char, 16> head{};
  in.read(head.data(), head.size());
  return in.gcount() == static_cast<std::streamsize>(head.size()) && head == kPlainHeader;
}

bool StoreCipher::isEncryptedFile(const std::string& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec || size == 0) return false;
  return !isPlainFile(path);
}

bool StoreCipher::available() {
  static const bool answer = [] {
    try {
      fw::Connection probe = fw::Connection::open(":memory:");
      probe.scalar("SELECT sqlite3mc_version()");
      return true;
    } catch (const fw::DbError&) {
      return false;
    }
  }();
  return answer;
}

void StoreCipher::applyKey(fw::Connection& connection, const std::string& key, const std::string& path) {
  if (!isValidKey(key)) throw std::invalid_argument("malformed store key");
  connection.execute("PRAGMA cipher = 'chacha20'");
  connection.execute("PRAGMA key = " + fw::Connection::quoteLiteral(key));
  try {
    connection.scalar("SELECT count(*) FROM sqlite_master");
  } catch (const fw::DbError& e) {
    if (e.primaryCode() == fw::DbError::kNotADatabase) throw StoreKeyException(path);
    throw;
  }
}

bool StoreCipher::canOpen(const std::string& path, const std::string& key) {
  // Read-only: the probe may use the wrong key, and a connection that can write may
  // checkpoint or reset a WAL that a crash left behind when it closes. The file and its
  // WAL must reach the quarantine exactly as they were.
  fw::Connection connection = fw::Connection::open(path, fw::Connection::OpenMode::ReadOnly);
  try {
    applyKey(connection, key, path);
  } catch (const StoreKeyException&) {
    closeQuietly(connection);
    return false;
  } catch (...) {
    closeQuietly(connection);
    throw;
  }
  connection.close();
  return true;
}

bool StoreCipher::encryptPlainFile(const std::string& path, const std::string& key) {
  const std::string tmp = path + ".encrypting";
  discardWithCompanions(tmp);
  fw::Connection plain = fw::Connection::open(path, fw::Connection::OpenMode::ReadWrite);
  if (!lockForCopy(plain)) {
    rollbackQuietly(plain);
    closeQuietly(plain);
    return false;
  }
  try {
    const TableCounts counts = tableCounts(plain);
    const std::int64_t userVersion = plain.userVersion();
    fs::copy_file(path, tmp, fs::copy_options::overwrite_existing);
    fw::OwnerOnlyFiles::restrictFile(tmp);
    encryptAndVerifyCopy(tmp, key, counts, userVersion);
    for (const char* suffix : kCompanions) fs::remove(path + suffix);
    fs::rename(tmp, path);
  } catch (...) {
    rollbackQuietly(plain);
    discardQuietly(tmp);
    closeQuietly(plain);
    throw;
  }
  rollbackQuietly(plain);
  closeQuietly(plain);
  return true;
}

std::string StoreCipher::quarantine(const std::string& path) {
  const std::string moved = path + ".undecryptable-" + std::to_string(nowMs());
  fs::rename(path, moved);
  // The journal goes along too: left behind, it would belong to the new store of that name.
  for (const char* suffix : kCompanions)
    if (exists(path + suffix)) fs::rename(path + suffix, moved + suffix);
  // The file keeps its mode through the move; one an older release made wider is narrowed.
  fw::OwnerOnlyFiles::restrictWithCompanions(moved);
  notice("local store could not be decrypted; moved to " + moved);
  return moved;
}

void StoreCipher::prepare(const std::string& path, const std::string& key) {
  discardWithCompanions(path + ".encrypting");
  if (isPlainFile(path)) {
    try {
      if (!encryptPlainFile(path, key))
        notice("local store encryption deferred: the store is in use or its journal mode cannot be changed");
    } catch (const std::exception& e) {
      notice(std::string("local store encryption deferred: ") + e.what());
    }
  } else if (isEncryptedFile(path) && !canOpen(path, key)) {
    quarantine(path);
  }
  encryptPlainBackups(path, key);
}

void StoreCipher::encryptPlainBackups(const std::string& path, const std::string& key) {
  const fs::path file(path);
  const fs::path directory = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  std::error_code ec;
  if (!fs::is_directory(directory, ec)) return;
  const std::string prefix = file.filename().string() + ".bak-v";
  std::vector<std::string> backups;
  for (const auto& entry : fs::directory_iterator(directory)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    if (isBackupName(name, prefix)) backups.push_back(entry.path().string());
  }
  for (const auto& backup : backups) {
    // An interrupted encryption of a backup leaves a copy that may still be plain.
    if (isLeftoverOfEncryption(fs::path(backup).filename().string())) {
      discardQuietly(backup);
      continue;
    }
    if (!isPlainFile(backup)) continue;
    bool encrypted = false;
    try {
      encrypted = encryptPlainFile(backup, key);
    } catch (const std::exception& e) {
      // A plain copy must not stay on disk: it goes below.
      fw::debugLog("local store: ", "the backup " + backup + " could not be encrypted: " + e.what());
      encrypted = false;
    }
    if (!encrypted) discardQuietly(backup);
  }
}

}  // namespace app
