/*
 * Checks the encrypted SQLite build through `Connection`, `Database` and `Statement`. The tests
 * look at the raw bytes on disk, reopen files with the right key, another key and none, and make
 * sure that a key does not leak into errors or hooks. A key has to be set right after opening,
 * before anything reads the file; a wrong one shows up at the first read.
 */
#include <async/run_sync.h>
#include <db/connection.h>
#include <db/database.h>
#include <db/statement.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/db/temp_dir.h"

namespace {

using fw::Connection;
using fw::DbError;
using testsupport::TempDir;

const std::string kKey = "3f9c2a7be1d04c58a6f1e2d3c4b5a69788776655443322110fedcba987654321";
const std::string kOtherKey = "0000000000000000000000000000000000000000000000000000000000000001";
const std::string kMarker = "plain-text-marker-5e1f";

// The order matters: the cipher is chosen before the key is set, and the key before the first
// read. The final count forces that read, so a wrong key throws here and not in some later
// statement.
void applyKey(Connection& c, const std::string& key) {
  c.execute("PRAGMA cipher = 'chacha20'");
  c.execute("PRAGMA key = " + Connection::quoteLiteral(key));
  c.scalar("SELECT count(*) FROM sqlite_master");
}

// The length is given because the header's 16th byte is a zero, which a string built from the bare
// literal would lose.
std::string sqliteHeader() { return std::string("SQLite format 3\0", 16); }

TEST(Sqlite3mc, AnswersItsVersionAndKnowsChaCha20) {
  Connection c = Connection::open(":memory:");
  const std::string version = c.scalar("SELECT sqlite3mc_version()").asText();
  // `rfind` from position 0 tests for a prefix, so the version number that follows may change.
  EXPECT_EQ(version.rfind("SQLite3 Multiple Ciphers ", 0), 0u) << version;
  c.execute("PRAGMA cipher = 'chacha20'");
  EXPECT_EQ(c.scalar("PRAGMA cipher").asText(), "chacha20");
}

TEST(Sqlite3mc, AnswersThroughTheWorker) {
  auto db = fw::Database::open(":memory:");
  const fw::DbValue version = fw::runSync(db->scalar("SELECT sqlite3mc_version()"));
  EXPECT_EQ(version.asText().rfind("SQLite3 Multiple Ciphers ", 0), 0u);
}

// A keyed file shows neither SQLite's header nor any of its data on disk, in the main file
// or in the write-ahead log; the same file written without a key shows both (so the
// check is able to see plain data).
TEST(Sqlite3mc, KeyedFileHoldsNoPlainData) {
  struct Case {
    bool keyed;
    bool plainOnDisk;
  };
  for (const Case& tc : {Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(tc.keyed ? "keyed" : "without key");
    TempDir dir;
    const std::string path = dir.file("store.db");
    {
      Connection c = Connection::open(path);
      if (tc.keyed) applyKey(c, kKey);
      // Comes after the key, since changing the journal mode already touches the file.
      EXPECT_EQ(c.scalar("PRAGMA journal_mode = WAL").asText(), "wal");
      c.execute("CREATE TABLE t (v TEXT)");
      c.execute("INSERT INTO t (v) VALUES (?)", {kMarker});
      // Read while the connection is open: SQLite normally removes the log when the last
      // connection closes.
      const std::string wal = TempDir::read(path + "-wal");
      // An empty log would pass the keyed check without proving anything.
      ASSERT_FALSE(wal.empty());
      EXPECT_EQ(wal.find(kMarker) != std::string::npos, tc.plainOnDisk);
    }
    // The connection is closed by now, so the row has moved from the log into the main file.
    const std::string file = TempDir::read(path);
    ASSERT_GE(file.size(), 16u);
    EXPECT_EQ(file.substr(0, 16) == sqliteHeader(), tc.plainOnDisk);
    EXPECT_EQ(file.find(kMarker) != std::string::npos, tc.plainOnDisk);
  }
}

TEST(Sqlite3mc, ReopensWithTheKeyAndRefusesAnyOther) {
  TempDir dir;
  const std::string path = dir.file("store.db");
  {
    Connection c = Connection::open(path);
    applyKey(c, kKey);
    c.execute("CREATE TABLE t (v TEXT)");
    c.execute("INSERT INTO t (v) VALUES (?)", {kMarker});
  }
  {
    Connection c = Connection::open(path);
    applyKey(c, kKey);
    EXPECT_EQ(c.scalar("SELECT v FROM t").asText(), kMarker);
  }
  // The empty optional stands for opening the file without a key statement.
  for (const std::optional<std::string>& key : {std::optional<std::string>(kOtherKey), std::optional<std::string>()}) {
    SCOPED_TRACE(key ? "another key" : "no key");
    Connection c = Connection::open(path);
    if (key) {
      // Repeats the first two steps of `applyKey` without its read, so that the read inside the
      // `try` is the one that fails.
      c.execute("PRAGMA cipher = 'chacha20'");
      c.execute("PRAGMA key = " + Connection::quoteLiteral(*key));
    }
    try {
      c.scalar("SELECT count(*) FROM sqlite_master");
      ADD_FAILURE() << "the first read did not fail";
    } catch (const DbError& e) {
      EXPECT_EQ(e.primaryCode(), DbError::kNotADatabase);
      EXPECT_STREQ(e.what(), "file is not a database");
    }
  }
}

// The key reaches the file through the database's preparation, on its worker.
TEST(Sqlite3mc, DatabasePreparedWithTheKeyReadsItsRows) {
  TempDir dir;
  const std::string path = dir.file("store.db");
  auto prepare = [](const std::string& key) {
    // Copies the key, because the reference given to `prepare` may be gone by the time the
    // database calls this function.
    return [key](Connection& c) {
      applyKey(c, key);
      c.execute("CREATE TABLE IF NOT EXISTS t (v TEXT)");
    };
  };
  {
    auto db = fw::Database::open(path, prepare(kKey));
    // Waits for the insert to finish before the block closes the database.
    fw::runSync(db->execute("INSERT INTO t (v) VALUES (?)", {kMarker}));
  }
  {
    auto db = fw::Database::open(path, prepare(kKey));
    EXPECT_EQ(fw::runSync(db->scalar("SELECT v FROM t")).asText(), kMarker);
  }
  auto wrong = fw::Database::open(path, prepare(kOtherKey));
  try {
    // An exception thrown by the preparation comes out of `ready`.
    fw::runSync(wrong->ready());
    ADD_FAILURE() << "opened under another key";
  } catch (const DbError& e) {
    EXPECT_EQ(e.primaryCode(), DbError::kNotADatabase);
  }
}

// However a key statement fails, the error names the statement's kind and nothing of the
// key, and the after-statement hook never sees the key either.
TEST(Sqlite3mc, KeyStatementsNeverShowTheKey) {
  const std::string secret = "sesame-7c1d";
  struct Case {
    std::string sql;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"PRAGMA key = '" + secret, "PRAGMA key failed"},
      {"PRAGMA rekey = '" + secret, "PRAGMA rekey failed"},
      {"pragma main.hexkey = \"" + secret, "PRAGMA hexkey failed"},
      {"PRAGMA key = '" + secret + "' garbage", "PRAGMA key failed"},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.message);
    Connection c = Connection::open(":memory:");
    // Both ways of running SQL must hide the key, so the same text goes through `execute` and then
    // `executeScript`.
    for (bool script : {false, true}) {
      try {
        if (script)
          c.executeScript(tc.sql);
        else
          c.execute(tc.sql);
        ADD_FAILURE() << "the statement did not fail";
      } catch (const DbError& e) {
        EXPECT_EQ(std::string(e.what()), tc.message);
        EXPECT_EQ(std::string(e.what()).find(secret), std::string::npos);
      }
    }
  }
  TempDir dir;
  Connection c = Connection::open(dir.file("hooked.db"));
  std::vector<std::string> seen;
  c.setAfterStatementHookForTesting([&seen](std::string_view sql) { seen.emplace_back(sql); });
  c.execute("PRAGMA key = " + Connection::quoteLiteral(secret));
  c.execute("SELECT 1");
  EXPECT_EQ(seen, (std::vector<std::string>{"PRAGMA key", "SELECT 1"}));
}

TEST(Sqlite3mc, RecognisesEveryStatementThatCarriesAKey) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"PRAGMA key = 'x'", "PRAGMA key"},
      {"  pragma main.KEY='x'", "PRAGMA key"},
      {"/* note */ PRAGMA rekey = 'x'", "PRAGMA rekey"},
      {"-- note\nPRAGMA \"hexkey\" = 'ab'", "PRAGMA hexkey"},
      {"PRAGMA hexrekey = 'ab'", "PRAGMA hexrekey"},
      {"PRAGMA textkey = 'x'", "PRAGMA textkey"},
      {"ATTACH DATABASE 'b.db' AS b KEY 'x'", "ATTACH"},
      {"PRAGMA cipher = 'chacha20'", std::nullopt},
      {"PRAGMA user_version", std::nullopt},
      {"SELECT 'PRAGMA key'", std::nullopt},
      {"ATTACH DATABASE 'b.db' AS b", std::nullopt},
  };
  for (const auto& [sql, label] : cases) EXPECT_EQ(fw::Statement::sensitiveLabel(sql), label) << sql;
}

}  // namespace
