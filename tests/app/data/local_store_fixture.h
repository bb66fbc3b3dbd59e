/*
 * Gives the store tests their surroundings: a throwaway directory, an opener for the app's
 * database inside it, raw connections that use the same key, and a recorder for log notices. A
 * TempDir has to be made before the store opened in it, so that it is destroyed last and the files
 * are not removed under an open database. The SQL helpers work on a connection the caller passes
 * in and keep nothing between calls, while NoticeCapture collects lines under a lock for as long
 * as it lives.
 */
#pragma once

#include <async/run_sync.h>
#include <db/connection.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "data/local/app_database.h"
#include "data/local/store_cipher.h"

namespace store_testing {

namespace fs = std::filesystem;

inline const std::string kKey = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
inline const std::string kOtherKey = "fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210";

// A fresh directory under the system's temporary directory, removed with everything in
// it (permissions restored first, for tests that make parts of it read-only).
class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string;
    // afterwards it holds the real directory name.
    std::string pattern = (fs::temp_directory_path() / "tolbrenn-store-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  // Works with error codes throughout, since an exception leaving a destructor would end the test
  // program. A directory gets its owner permissions back when the iterator reaches it, which is
  // before the next increment descends into it.
  ~TempDir() {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->is_directory(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (fs::path(path_) / name).string(); }

 private:
  std::string path_;
};

// Takes the key by value so that the coroutine frame owns its copy; a reference could dangle by
// the time the task runs.
inline fw::Task<std::string> giveKey(std::string key) { co_return key; }

inline app::AppDatabase::KeySource keySource(std::string key) {
  return [key] { return giveKey(key); };
}

inline std::unique_ptr<app::AppDatabase> openStore(const std::string& root, const std::string& key = kKey,
                                                   const std::string& user = "user-1",
                                                   const std::string& org = "org-1") {
  return app::AppDatabase::open(org, root, user, keySource(key));
}

inline fw::Connection openEncrypted(const std::string& path, const std::string& key = kKey) {
  fw::Connection c = fw::Connection::open(path);
  // The key is applied before the connection is returned, so no caller can run a statement on it
  // without one.
  app::StoreCipher::applyKey(c, key, path);
  return c;
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
inline std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::int64_t countRows(fw::Connection& c, const std::string& table) {
  // A table name cannot be a bound parameter, so it is quoted as an identifier instead.
  return c.scalar("SELECT count(*) FROM " + fw::Connection::quoteIdentifier(table)).asInt();
}

inline std::set<std::string> namesOf(fw::Connection& c, const std::string& type) {
  std::set<std::string> names;
  // Leaves out SQLite's own objects, such as the automatic index behind a TEXT primary key.
  for (const auto& row :
       c.query("SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE 'sqlite_%'", {type}))
    names.insert(row.getText("name"));
  return names;
}

// Files of a directory by name (not recursive).
inline std::set<std::string> filesIn(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
  return names;
}

// Collects the store's file-level notices (they come from the database's worker).
class NoticeCapture {
 public:
  NoticeCapture() {
    // GLib keeps the raw pointer to this object until the handler is removed, which is why the
    // class can be neither copied nor assigned.
    handler_ = g_log_set_handler(app::StoreCipher::logDomain, G_LOG_LEVEL_MASK, &NoticeCapture::onLog, this);
  }
  ~NoticeCapture() { g_log_remove_handler(app::StoreCipher::logDomain, handler_); }
  NoticeCapture(const NoticeCapture&) = delete;
  NoticeCapture& operator=(const NoticeCapture&) = delete;

  // Returns a copy made under the lock, so contains() can walk it while new notices arrive.
  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  bool contains(const std::string& start) const {
    for (const auto& line : lines())
      if (line.rfind(start, 0) == 0) return true;
    return false;
  }

 private:
  static void onLog(const gchar*, GLogLevelFlags, const gchar* message, gpointer self) {
    auto* capture = static_cast<NoticeCapture*>(self);
    std::lock_guard lock(capture->mutex_);
    capture->lines_.push_back(message);
  }
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  guint handler_ = 0;
};

// The seven-column row table of every scope, as a store of any version has it.
inline void createRowTable(fw::Connection& c, const std::string& table) {
  // The name goes into the SQL unquoted, so it must be a plain identifier. An existing table is
  // left as it is.
  c.execute("CREATE TABLE IF NOT EXISTS " + table +
            " (id TEXT NOT NULL PRIMARY KEY, version INTEGER NOT NULL DEFAULT 0, deleted_at TEXT NULL, "
            "updated_at TEXT NULL, data TEXT NOT NULL, origin TEXT NOT NULL DEFAULT 'server', synced_at INTEGER NULL)");
}

inline void insertRow(fw::Connection& c, const std::string& table, const std::string& id, const std::string& data) {
  // The row gets version 1, while the column defaults make it a live row of origin 'server'.
  c.execute("INSERT INTO " + table + " (id, version, data) VALUES (?, 1, ?)", {id, data});
}

}  // namespace store_testing
