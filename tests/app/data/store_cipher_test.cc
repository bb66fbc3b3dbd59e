/*
 * Runs the store's encryption rules against real files in temporary directories: which keys are
 * accepted, how a file's first bytes classify it, and what opening does to a new, foreign, plain
 * or half-converted store. A typical test plants a file, lets openStore prepare and migrate it,
 * closes the database, then judges the result from the raw bytes and a separate keyed connection.
 * Closing comes before that inspection, so the bytes on disk are settled. The writer of legacy
 * stores and the expected counts form a pair and must change together.
 */
#include <async/run_sync.h>
#include <db/connection.h>
#include <db/db_error.h>
#include <gtest/gtest.h>

#include <grp.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "data/local/app_database.h"
#include "data/local/row_tables.h"
#include "data/local/store_cipher.h"
#include "data/local/store_key_exception.h"
#include "data/local/store_migration.h"
#include "data/local/store_not_encrypted_exception.h"
#include "local_store_fixture.h"

namespace {

using namespace store_testing;
using app::AppDatabase;
using app::StoreCipher;

// The length is given because the sixteenth byte is a zero: built from the bare literal, the
// string would stop after 15 characters and match files that lack the full header.
const std::string kPlainHeader("SQLite format 3\0", 16);

// Wall-clock milliseconds, the unit of the number in a quarantined file's name, so that readings
// taken before and after an opening can bracket it.
std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Key and value are captured by copy, and runSync blocks until the work is done. A store that
// refuses to open makes this call throw, which the locked-store test relies on.
void writeMeta(AppDatabase& db, const std::string& key, const std::string& value) {
  fw::runSync(db.run([key, value](fw::Connection& c) { app::RowTables::writeMeta(c, key, value); }));
}

// Gives no value for a key that has no row, which is how a test tells a fresh store from one that
// kept its data.
std::optional<std::string> readMeta(AppDatabase& db, const std::string& key) {
  return fw::runSync(db.run([key](fw::Connection& c) { return app::RowTables::readMeta(c, key); }));
}

// A store written before encryption existed: the whole schema at `version`, with rows
// in several tables.
struct LegacyCounts {
  // These numbers mirror the inserts in writePlainLegacyStore; two of the meta rows are the cursor
  // and the last sync time.
  std::int64_t vehicles = 3, drivers = 2, outbox = 1, meta = 2;
};

// Builds the tables with onCreate and then stamps the wanted version number on the file, so the
// version decides what the next opening migrates. The parent directory must already exist.
void writePlainLegacyStore(const std::string& path, std::int64_t version, bool wal) {
  fw::Connection c = fw::Connection::open(path);
  // SQLite records WAL mode in the database file itself, so whoever opens the file next meets a
  // WAL store even though this connection has closed.
  if (wal) c.execute("PRAGMA journal_mode = WAL");
  app::StoreMigration::onCreate(c);
  for (int i = 0; i < 3; ++i)
    insertRow(c, "vehicles", "v" + std::to_string(i), "{\"name\":\"T-" + std::to_string(i) + "\"}");
  for (int i = 0; i < 2; ++i) insertRow(c, "drivers", "d" + std::to_string(i), "{\"name\":\"D\"}");
  c.execute(
      "INSERT INTO outbox (key, scope, row_id, op, method, path, policy, created_at) "
      "VALUES ('k1', 'vehicles', 'v1', 'update', 'PATCH', '/vehicles/v1', 'client_wins', 1)");
  c.execute("INSERT INTO sync_meta (key, value) VALUES ('cursor', '41'), ('last_synced_at', '5')");
  c.setUserVersion(version);
  // Closed explicitly so that no handle or lock of this writer is left when the test opens the
  // store.
  c.close();
}

// Needs a connection that can already read the file, so an encrypted one must have its key applied
// first. The cursor value is checked as well because counts alone would miss rows with altered
// content.
void expectLegacyContent(fw::Connection& c) {
  const LegacyCounts want;
  EXPECT_EQ(countRows(c, "vehicles"), want.vehicles);
  EXPECT_EQ(countRows(c, "drivers"), want.drivers);
  EXPECT_EQ(countRows(c, "outbox"), want.outbox);
  EXPECT_EQ(countRows(c, "sync_meta"), want.meta);
  EXPECT_EQ(c.scalar("SELECT value FROM sync_meta WHERE key = 'cursor'").asText(), "41");
}

// Matches anywhere in the name, so it also finds companions such as ".encrypting-wal" and the
// unfinished copy of a backup, ".bak-v2.encrypting".
std::vector<std::string> encryptingLeftovers(const std::string& directory) {
  std::vector<std::string> found;
  for (const auto& name : filesIn(directory))
    if (name.find(".encrypting") != std::string::npos) found.push_back(name);
  return found;
}

TEST(StoreKeyRules, WellFormedKeysAreSixtyFourLowerCaseHexDigits) {
  struct Case {
    std::string key;
    bool valid;
  };
  // The cases with a bad character put it after 63 good ones. The length is then the right 64, and
  // the character alone must cause the refusal.
  const std::vector<Case> cases = {
      {kKey, true},
      {std::string(64, '0'), true},
      {std::string(64, 'f'), true},
      {std::string(63, 'a'), false},
      {std::string(65, 'a'), false},
      {"", false},
      {std::string(63, 'a') + "A", false},
      {std::string(63, 'a') + "g", false},
      {std::string(63, 'a') + " ", false},
      {std::string(63, 'a') + "'", false},
  };
  for (const auto& c : cases) EXPECT_EQ(StoreCipher::isValidKey(c.key), c.valid) << "'" << c.key << "'";
}

// Comparing two keys catches a generator that returns a constant; it does not measure how random
// the keys are.
TEST(StoreKeyRules, NewKeysAreWellFormedAndRandom) {
  const std::string a = StoreCipher::newKey();
  const std::string b = StoreCipher::newKey();
  EXPECT_TRUE(StoreCipher::isValidKey(a));
  EXPECT_TRUE(StoreCipher::isValidKey(b));
  EXPECT_NE(a, b);
}

TEST(StoreFileKinds, PlainEncryptedOrNeither) {
  TempDir dir;
  struct Case {
    const char* name;
    std::optional<std::string> bytes;  // none: no file
    bool plain;
    bool encrypted;
  };
  // Classification looks at the file's start and tries no key: anything non-empty without the
  // complete 16-byte header counts as encrypted, even "abcde". A missing or empty file is neither
  // kind. The near misses are a header of 15 bytes and one whose sixteenth byte is 'x' instead of
  // zero.
  const std::vector<Case> cases = {
      {"missing", std::nullopt, false, false},
      {"empty", std::string(), false, false},
      {"short garbage", std::string("abcde"), false, true},
      {"header only", kPlainHeader, true, false},
      {"header and pages", kPlainHeader + std::string(100, 'x'), true, false},
      {"header cut short", kPlainHeader.substr(0, 15), false, true},
      {"header without its zero", std::string("SQLite format 3x") + "yyyy", false, true},
      {"random bytes", std::string(4096, '\x7f'), false, true},
  };
  for (const auto& c : cases) {
    const std::string path = dir / c.name;
    // An empty string still creates a file of zero length, which is a different case from having
    // no file.
    if (c.bytes) writeFile(path, *c.bytes);
    EXPECT_EQ(StoreCipher::isPlainFile(path), c.plain) << c.name;
    EXPECT_EQ(StoreCipher::isEncryptedFile(path), c.encrypted) << c.name;
  }
}

// sqlite3mc_version() comes with SQLite3 Multiple Ciphers. A build linked against ordinary SQLite
// fails on that statement, and the other tests here could not encrypt anything.
TEST(StoreCipherSupport, TheLinkedSqliteHasTheCipher) {
  EXPECT_TRUE(StoreCipher::available());
  fw::Connection c = fw::Connection::open(":memory:");
  EXPECT_FALSE(c.scalar("SELECT sqlite3mc_version()").asText().empty());
}

TEST(StoreCipherApplyKey, RefusesAMalformedKeyBeforeAnyStatement) {
  fw::Connection c = fw::Connection::open(":memory:");
  std::vector<std::string> statements;
  // Installed before applyKey so that any statement the call managed to run would be recorded.
  c.setAfterStatementHookForTesting([&](std::string_view sql) { statements.emplace_back(sql); });
  try {
    StoreCipher::applyKey(c, "ABC", "/x.db");
    FAIL() << "a malformed key was applied";
  } catch (const std::invalid_argument& e) {
    // The exact text also shows that the rejected key is not repeated in the message.
    EXPECT_STREQ(e.what(), "malformed store key");
  }
  EXPECT_TRUE(statements.empty());
}

TEST(NewStore, IsEncryptedAndOpensAgainOnlyWithItsKey) {
  TempDir dir;
  auto db = openStore(dir.path());
  writeMeta(*db, "probe", "kept");
  fw::runSync(db->close());
  // The store object goes away before the file is read, so what follows depends on the disk alone.
  db.reset();

  const std::string path = AppDatabase::filePathFor(dir.path(), "user-1", "org-1");
  const std::string bytes = fileBytes(path);
  // Stops the test here if the file is too short for the 16-byte comparison to mean anything.
  ASSERT_GE(bytes.size(), 16u);
  EXPECT_NE(bytes.substr(0, 16), kPlainHeader);
  EXPECT_EQ(bytes.find("kept"), std::string::npos) << "a stored value is readable in the file";
  EXPECT_TRUE(StoreCipher::isEncryptedFile(path));
  EXPECT_TRUE(StoreCipher::canOpen(path, kKey));
  EXPECT_FALSE(StoreCipher::canOpen(path, kOtherKey));

  auto again = openStore(dir.path());
  EXPECT_EQ(readMeta(*again, "probe"), "kept");
  fw::runSync(again->close());

  // Opening sits outside the try because it succeeds without a key; the wrong key is noticed in
  // applyKey, which has to read the file.
  fw::Connection wrong = fw::Connection::open(path);
  try {
    StoreCipher::applyKey(wrong, kOtherKey, path);
    FAIL() << "another key opened the store";
  } catch (const app::StoreKeyException& e) {
    EXPECT_EQ(std::string(e.what()), "StoreKeyException: " + path + " cannot be decrypted with this key");
    EXPECT_EQ(e.path(), path);
  }
}

// A crash leaves committed data in the WAL: the child writes under the store's key and
// is killed before its connection closes.
void leaveDataInTheWal(const std::string& path, const std::string& value) {
  // The child must not fall back into the test runner it was copied from, so each of its paths
  // ends in SIGKILL or _exit. The helper can run once per store: a second insert of 'walOnly'
  // would break the unique key and end the child with code 2.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Ends a child that hangs, so the parent's waitpid cannot block forever.
    alarm(30);
    try {
      fw::Connection c = openEncrypted(path);
      c.execute("PRAGMA journal_mode = WAL");
      c.execute("INSERT INTO sync_meta (key, value) VALUES ('walOnly', ?)", {value});
      // SIGKILL runs no destructors. An orderly close of the last connection would make SQLite
      // copy the WAL into the main file and delete it, leaving nothing to test.
      kill(getpid(), SIGKILL);  // with the connection still open
    } catch (...) {
      _exit(2);
    }
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Exit codes 2 and 3 are normal exits, so a child that failed before the kill is caught here.
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_GT(fs::file_size(path + "-wal"), 0u);
}

TEST(NewStore, UnderAnotherKeyTheOldFileIsMovedAsideWithItsCompanionsAndANewStoreStarts) {
  TempDir dir;
  // Must exist before the opening whose notice it is to capture.
  NoticeCapture notices;
  {
    auto db = openStore(dir.path());
    writeMeta(*db, "probe", "old");
    fw::runSync(db->close());
  }
  const std::string path = AppDatabase::filePathFor(dir.path(), "user-1", "org-1");
  leaveDataInTheWal(path, "only in the wal");
  // Taken before the store is opened again, as the reference for proving that the WAL was moved
  // byte for byte.
  const std::string wal = fileBytes(path + "-wal");
  const std::int64_t before = nowMs();

  auto db = openStore(dir.path(), kOtherKey);
  EXPECT_EQ(readMeta(*db, "probe"), std::nullopt);
  writeMeta(*db, "probe", "new");
  fw::runSync(db->close());
  const std::int64_t after = nowMs();

  // regex_match needs the whole name to fit, so "org-1.db.undecryptable-17" is found while
  // "org-1.db.undecryptable-17-wal" is not.
  const std::regex moved("org-1\\.db\\.undecryptable-([0-9]+)");
  std::string movedName;
  for (const auto& name : filesIn(fs::path(path).parent_path().string())) {
    std::smatch m;
    if (std::regex_match(name, m, moved)) {
      movedName = name;
      const std::int64_t at = std::stoll(m[1]);
      EXPECT_GE(at, before);
      EXPECT_LE(at, after);
    }
  }
  ASSERT_FALSE(movedName.empty()) << "no quarantined file";
  const std::string movedPath = (fs::path(path).parent_path() / movedName).string();
  // SQLite looks for a WAL under the main file's name plus "-wal", so the companion must follow
  // the rename or its commits are lost. This check and the next come before the moved file is
  // opened, because opening it may rewrite or recreate both companions.
  EXPECT_EQ(fileBytes(movedPath + "-wal"), wal) << "the WAL was not moved as it was";
  EXPECT_TRUE(fs::exists(movedPath + "-shm"));
  EXPECT_TRUE(notices.contains("local store could not be decrypted; moved to " + movedPath));

  // The moved file, with its WAL, still holds all the old data under the old key; the new
  // store is encrypted too.
  fw::Connection old = openEncrypted(movedPath, kKey);
  EXPECT_EQ(old.scalar("SELECT value FROM sync_meta WHERE key = 'probe'").asText(), "old");
  // This row was committed to the WAL alone, so reading it proves that main file and WAL still
  // belong together.
  EXPECT_EQ(old.scalar("SELECT value FROM sync_meta WHERE key = 'walOnly'").asText(), "only in the wal");
  EXPECT_TRUE(StoreCipher::isEncryptedFile(path));
  fw::Connection fresh = openEncrypted(path, kOtherKey);
  EXPECT_EQ(fresh.scalar("SELECT value FROM sync_meta WHERE key = 'probe'").asText(), "new");
  EXPECT_EQ(fresh.userVersion(), 9);
}

TEST(NewStore, AStoreLeftWithItsWalByACrashOpensWithEverythingCommitted) {
  TempDir dir;
  {
    auto db = openStore(dir.path());
    writeMeta(*db, "probe", "1");
    fw::runSync(db->close());
  }
  // Same crash as in the test above, but with the right key: a WAL left behind is no reason to
  // move the store aside, and its commits must be replayed.
  leaveDataInTheWal(AppDatabase::filePathFor(dir.path(), "user-1", "org-1"), "kept");
  auto db = openStore(dir.path());
  EXPECT_EQ(readMeta(*db, "walOnly"), "kept");
  EXPECT_EQ(readMeta(*db, "probe"), "1");
  fw::runSync(db->close());
}

TEST(NewStore, AShortFileThatIsNoStoreIsMovedAside) {
  TempDir dir;
  const std::string path = AppDatabase::filePathFor(dir.path(), "user-1", "org-1");
  // The file is planted before the store has ever been opened, so its directory has to be made by
  // hand.
  fs::create_directories(fs::path(path).parent_path());
  // These 8 bytes have no plain header, so the file counts as encrypted and takes the same path as
  // a store under a foreign key.
  writeFile(path, "not a db");
  auto db = openStore(dir.path());
  writeMeta(*db, "probe", "1");
  fw::runSync(db->close());
  int moved = 0;
  for (const auto& name : filesIn(fs::path(path).parent_path().string()))
    if (name.rfind("org-1.db.undecryptable-", 0) == 0 && name.find("-wal") == std::string::npos) {
      ++moved;
      EXPECT_EQ(fileBytes((fs::path(path).parent_path() / name).string()), "not a db");
    }
  EXPECT_EQ(moved, 1);
  EXPECT_TRUE(StoreCipher::canOpen(path, kKey));
}

TEST(PlainLegacyStore, IsEncryptedInPlaceWithItsCountsAndVersion) {
  struct Case {
    const char* name;
    bool wal;
  };
  // Each round gets its own directory, so the second case does not meet the first one's encrypted
  // file.
  for (const Case& c : {Case{"rollback journal", false}, Case{"WAL journal", true}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = AppDatabase::filePathFor(dir.path(), "user-1", "org-1");
    fs::create_directories(fs::path(path).parent_path());
    writePlainLegacyStore(path, 7, c.wal);
    // Confirms the starting point; without it the later check for encryption could pass on a file
    // that was never plain.
    ASSERT_TRUE(StoreCipher::isPlainFile(path));

    auto db = openStore(dir.path());
    // No statement is sent in this test, so waiting for ready() is what makes sure the opening has
    // finished before the close.
    fw::runSync(db->ready());
    fw::runSync(db->close());

    EXPECT_TRUE(StoreCipher::isEncryptedFile(path));
    EXPECT_TRUE(encryptingLeftovers(fs::path(path).parent_path().string()).empty());
    fw::Connection encrypted = openEncrypted(path);
    expectLegacyContent(encrypted);
    // Written as version 7 and found as 9, so one opening both encrypts and migrates.
    EXPECT_EQ(encrypted.userVersion(), 9);
  }
}

TEST(PlainLegacyStore, AtVersionFiveIsEncryptedThenBackedUpEncryptedBeforeTheMigration) {
  TempDir dir;
  const std::string path = AppDatabase::filePathFor(dir.path(), "user-1", "org-1");
  fs::create_directories(fs::path(path).parent_path());
  writePlainLegacyStore(path, 5, false);

  auto db = openStore(dir.path());
  fw::runSync(db->ready());
  fw::runSync(db->close());

  EXPECT_TRUE(StoreCipher::isEncryptedFile(path));
  fw::Connection store = openEncrypted(path);
  EXPECT_EQ(store.userVersion(), 9);
  expectLegacyContent(store);
  // The suffix carries the version from before the migration. A backup that is encrypted yet still
  // at version 5 shows the order: encrypt, back up, migrate.
  ASSERT_TRUE(fs::exists(path + ".bak-v5"));
  EXPECT_TRUE(StoreCipher::isEncryptedFile(path + ".bak-v5"));
  fw::Connection backup = openEncrypted(path + ".bak-v5");
  EXPECT_EQ(backup.userVersion(), 5);
  expectLegacyContent(backup);
}

TEST(PlainLegacyStore, LockedByAnotherConnectionItStaysPlainAndUnusedAndLosesNothing) {
  TempDir dir;
  NoticeCapture notices;
  const std::string path = AppDatabase::filePathFor(dir.path(), "user-1", "org-1");
  fs::create_directories(fs::path(path).parent_path());
  writePlainLegacyStore(path, 7, false);
  const std::string original = fileBytes(path);

  {
    fw::Connection holder = fw::Connection::open(path);
    // Takes the write lock at once instead of at the first write, so the store is locked before
    // openStore begins.
    holder.execute("BEGIN IMMEDIATE");
    // Assigns the value to itself, so the transaction really writes but the rollback has no change
    // of content to undo.
    holder.execute("UPDATE sync_meta SET value = value WHERE key = 'cursor'");
    auto db = openStore(dir.path());
    // openStore itself returns normally and the failure surfaces in ready(). The limit bounds the
    // wait while the lock is held.
    EXPECT_THROW(fw::runSync(db->ready(), std::chrono::seconds(30)), app::StoreNotEncryptedException);
    // No business data reaches a plain store: every later statement fails the same way.
    EXPECT_THROW(writeMeta(*db, "x", "y"), app::StoreNotEncryptedException);
    holder.execute("ROLLBACK");
  }
  // Compares whole files, since a deferred encryption must not alter a single byte of the plain
  // store.
  EXPECT_EQ(fileBytes(path), original);
  EXPECT_TRUE(StoreCipher::isPlainFile(path));
  EXPECT_TRUE(encryptingLeftovers(fs::path(path).parent_path().string()).empty());
  EXPECT_TRUE(notices.contains("local store encryption deferred: "));

  // With the lock gone, a new opening completes the encryption, so deferral lasts for one opening
  // and not for good.
  auto db = openStore(dir.path());
  fw::runSync(db->ready());
  fw::runSync(db->close());
  EXPECT_TRUE(StoreCipher::isEncryptedFile(path));
  fw::Connection encrypted = openEncrypted(path);
  expectLegacyContent(encrypted);
}

// In a read-only directory the encrypted copy cannot be written. The preparation runs in a
// child process that gives up root (which would ignore the directory's mode) first.
TEST(PlainLegacyStore, InAReadOnlyDirectoryItStaysPlainAndLosesNothing) {
  TempDir dir;
  const std::string path = AppDatabase::filePathFor(dir.path(), "user-1", "org-1");
  const fs::path userDir = fs::path(path).parent_path();
  fs::create_directories(userDir);
  writePlainLegacyStore(path, 7, false);
  const std::string original = fileBytes(path);
  // The outer directory can be entered by any user and the file can be written by any user. That
  // leaves the user directory, which has no write bit, as the one obstacle for the child.
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
  fs::permissions(userDir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    alarm(30);
    // Groups go first and the user id last, because after setuid the process no longer has the
    // right to change its groups.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    // A set of bits: exit code 3, for example, means encrypted anyway and not reported. The three
    // flags reach 7 at most, so 10 cannot be confused with them.
    int status = 0;
    try {
      NoticeCapture notices;
      // Called directly, preparation is expected to report the deferral and return; in the locked
      // case above it is the database's ready() that throws.
      StoreCipher::prepare(path, kKey);
      if (!StoreCipher::isPlainFile(path)) status |= 1;
      if (!notices.contains("local store encryption deferred: ")) status |= 2;
    } catch (...) {
      status |= 4;
    }
    _exit(status);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Restored ahead of the checks on the exit status, because one that fails ends the test and the
  // directory must be writable again for cleanup and for the opening below.
  fs::permissions(userDir, fs::perms::owner_all, fs::perm_options::add);
  ASSERT_TRUE(WIFEXITED(status)) << "the preparation did not end";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: encrypted anyway, 2: not reported, 4: threw, 10: could not drop root";

  EXPECT_EQ(fileBytes(path), original);
  EXPECT_TRUE(encryptingLeftovers(userDir.string()).empty());
  auto db = openStore(dir.path());
  fw::runSync(db->ready());
  fw::runSync(db->close());
  fw::Connection encrypted = openEncrypted(path);
  expectLegacyContent(encrypted);
}

TEST(StorePreparation, RemovesTheLeftoversOfAnInterruptedEncryption) {
  TempDir dir;
  {
    auto db = openStore(dir.path());
    writeMeta(*db, "probe", "1");
    fw::runSync(db->close());
  }
  const std::string path = AppDatabase::filePathFor(dir.path(), "user-1", "org-1");
  // The leftovers begin with the plain header, so they would read as a plain store if they were
  // taken for one. The finished store must survive their removal.
  for (const char* suffix : {".encrypting", ".encrypting-wal", ".encrypting-shm", ".encrypting-journal"})
    writeFile(path + suffix, kPlainHeader + "half a copy");
  auto db = openStore(dir.path());
  EXPECT_EQ(readMeta(*db, "probe"), "1");
  fw::runSync(db->close());
  EXPECT_TRUE(encryptingLeftovers(fs::path(path).parent_path().string()).empty());
}

TEST(StorePreparation, PlainBackupsAreEncryptedOrDeleted) {
  TempDir dir;
  {
    auto db = openStore(dir.path());
    fw::runSync(db->ready());
    fw::runSync(db->close());
  }
  const std::string path = AppDatabase::filePathFor(dir.path(), "user-1", "org-1");
  {
    // A genuine database with a single table at version 4. It must come back with its two rows and
    // still at 4, since backups are encrypted but not migrated.
    fw::Connection plain = fw::Connection::open(path + ".bak-v4");
    createRowTable(plain, "vehicles");
    insertRow(plain, "vehicles", "v1", "{}");
    insertRow(plain, "vehicles", "v2", "{}");
    plain.setUserVersion(4);
  }
  writeFile(path + ".bak-v3", kPlainHeader + std::string(200, '\x01'));  // plain, but no database
  writeFile(path + ".bak-v2.encrypting", kPlainHeader + "copy of an interrupted backup encryption");

  auto db = openStore(dir.path());
  fw::runSync(db->ready());
  fw::runSync(db->close());

  EXPECT_TRUE(StoreCipher::isEncryptedFile(path + ".bak-v4"));
  fw::Connection backup = openEncrypted(path + ".bak-v4");
  EXPECT_EQ(countRows(backup, "vehicles"), 2);
  EXPECT_EQ(backup.userVersion(), 4);
  // A plain backup that cannot be read as a database cannot be encrypted either, so it is deleted
  // and leaves no plaintext behind.
  EXPECT_FALSE(fs::exists(path + ".bak-v3"));
  EXPECT_FALSE(fs::exists(path + ".bak-v2.encrypting"));
  // Sweeps the whole directory, so a plain file under a name not foreseen above also fails the
  // test.
  for (const auto& name : filesIn(fs::path(path).parent_path().string()))
    EXPECT_FALSE(StoreCipher::isPlainFile((fs::path(path).parent_path() / name).string())) << name << " is plain";
}

}  // namespace
