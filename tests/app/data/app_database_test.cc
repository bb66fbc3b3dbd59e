/*
 * Checks how AppDatabase names, creates, encrypts, migrates, backs up and protects one SQLite file
 * per user and organization. A typical migration test lays down a store over a raw connection at a
 * chosen user_version, lets AppDatabase open and close it, then reads the file raw again to
 * compare schema, rows, version and backups. Opening is lazy: the work happens when ready() or
 * run() is waited for, so the helpers wait for ready() and close the database before the file is
 * examined. The table and index sets are the expected schema shared by helpers and tests, so a
 * schema change has to be made there as well as in the expected version 9.
 */
#include <async/run_sync.h>
#include <db/connection.h>
#include <db/db_error.h>
#include <gtest/gtest.h>
#include <support/fake_secret_store.h>
#include <support/wide_umask.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "data/local/app_database.h"
#include "data/local/newer_store_exception.h"
#include "data/local/row_query.h"
#include "data/local/row_tables.h"
#include "data/local/store_cipher.h"
#include "data/local/store_migration.h"
#include "data/local/store_tables.h"
#include "local_store_fixture.h"

namespace {

using namespace store_testing;
using app::AppDatabase;
using app::StoreCipher;

// Tables that hold synchronized rows, all with the one column layout that the schema test spells
// out as rowShape. The schema tests compare whole sets, so a table added to the store but not here
// makes them fail, and so does one listed here that the store does not create.
const std::set<std::string> kScopeTables = {"organization_settings",
                                            "vehicles",
                                            "drivers",
                                            "fleet_alerts",
                                            "pois",
                                            "geofences",
                                            "fleet_documents",
                                            "alert_rules",
                                            "company_sites",
                                            "construction_sites",
                                            "missions",
                                            "customers",
                                            "concrete_mixes",
                                            "concrete_orders",
                                            "concrete_trips",
                                            "crm_activities",
                                            "crm_leads",
                                            "work_orders",
                                            "maintenance_reminders",
                                            "maintenance_plans",
                                            "fuel_transactions",
                                            "vehicle_expenses",
                                            "fleet_audit",
                                            "chat_sends",
                                            "chat_reads"};
// Bookkeeping tables, each with columns of its own. writeEncryptedStore puts them in every store
// it builds, whatever the version, so the upgrade cases vary only in their row tables.
const std::set<std::string> kSystemTables = {"outbox", "sync_meta", "conflicts", "gps_fix_queue", "upload_queue"};

// The complete expected set; it is compared for equality, so a stray table fails a test just as a
// missing one does.
std::set<std::string> allTables() {
  std::set<std::string> all = kScopeTables;
  all.insert(kSystemTables.begin(), kSystemTables.end());
  return all;
}

// Columns of a table as SQLite reports them: name, type, not null, default, key position.
std::vector<std::string> columnsOf(fw::Connection& c, const std::string& table) {
  std::vector<std::string> columns;
  for (const auto& row : c.query("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)", {table})) {
    std::string text = row.getText("name") + " " + row.getText("type") + (row.getInt("notnull") ? " NOT NULL" : "");
    // SQLite reports a default as SQL text, so a text default keeps its quotes: origin reads
    // "origin TEXT NOT NULL DEFAULT 'server'", while version ends in "DEFAULT 0".
    if (auto d = row.getOptionalText("dflt_value")) text += " DEFAULT " + *d;
    // pk is 0 outside the primary key and otherwise the column's position in it, counted from 1;
    // only membership is recorded here, not the position.
    if (row.getInt("pk")) text += " KEY";
    columns.push_back(text);
  }
  return columns;
}

// Runs one full opening, with any creation, backup and migration it brings, then closes the store
// so that a raw connection can examine the file. A failed opening throws out of ready() and so
// fails the calling test.
void openAndClose(const std::string& root, const std::string& key = kKey) {
  auto db = openStore(root, key);
  fw::runSync(db->ready());
  fw::runSync(db->close());
}

// The user and organization ids must be the ones openStore uses, or the tests would prepare and
// examine a file that the database never opens.
std::string storePath(const TempDir& dir) { return AppDatabase::filePathFor(dir.path(), "user-1", "org-1"); }

// An encrypted store as an older release left it: the tables it had then, some rows.
void writeEncryptedStore(const std::string& path, std::int64_t version, const std::vector<std::string>& rowTables,
                         bool withIndexes) {
  // SQLite creates a missing database file but not its directory.
  fs::create_directories(fs::path(path).parent_path());
  fw::Connection c = openEncrypted(path);
  for (const auto* table : app::StoreTables::declaredTables) {
    const std::string name(table->name);
    // Declared tables that are not system tables are skipped, since row tables come solely from
    // rowTables. That is how a caller leaves out tables an older store lacked.
    if (kSystemTables.count(name)) c.execute(table->createSql());
  }
  for (const auto& t : rowTables) createRowTable(c, t);
  if (withIndexes) app::StoreMigration::createIndexes(c);
  // This needs "vehicles" among rowTables; without the table the insert fails. The row and the
  // cursor below are what the upgrade tests look for afterwards.
  insertRow(c, "vehicles", "v1", "{\"name\":\"T-1\"}");
  c.execute("INSERT INTO sync_meta (key, value) VALUES ('cursor', '9')");
  c.setUserVersion(version);
  c.close();
}

// Gives the tables of all except the missing ones, in the set's sorted order. Passing an empty set
// as missing yields every table.
std::vector<std::string> withoutTables(const std::set<std::string>& all, const std::set<std::string>& missing) {
  std::vector<std::string> tables;
  for (const auto& t : all)
    if (!missing.count(t)) tables.push_back(t);
  return tables;
}

TEST(StoreFileNames, SafeNamesAndPaths) {
  struct Case {
    std::string id;
    std::string safe;
  };
  // Characters that are not kept become underscores, counted per UTF-16 code unit and not per
  // byte: the two bytes C3 A9 give one underscore, the four-byte character gives two. An empty id
  // still gives a usable name, and "a/b" or ".." cannot add or climb a directory level.
  const std::vector<Case> cases = {
      {"org-1_X", "org-1_X"},
      {"a/b", "a_b"},
      {"", "_"},
      {"a b", "a_b"},
      {"..", "__"},
      {"\xC3\xA9", "_"},
      {"caf\xC3\xA9", "caf_"},
      {"\xF0\x9F\x98\x80", "__"},  // one character beyond the basic plane: two UTF-16 code units
      {"\xFF", "_"},               // a byte that is no UTF-8
      {"x:y?z*", "x_y_z_"},
  };
  for (const auto& c : cases) EXPECT_EQ(AppDatabase::safeFileName(c.id), c.safe) << c.id;
  EXPECT_EQ(AppDatabase::filePathFor("/r", "a/b", "\xC3\xA9"), "/r/a_b/_.db");
  // The argument orders differ: open takes organization, root, user, while filePathFor takes root,
  // user, organization. Nothing is created under /r, because the database is never asked to get
  // ready.
  auto db = AppDatabase::open("org/2", "/r", "user 1", keySource(kKey));
  EXPECT_EQ(db->path(), "/r/user_1/org_2.db");
  EXPECT_EQ(db->connectionName(), "ruruzidi-user_1-org_2");
}

TEST(StoreOpening, NothingTouchesTheDiskBeforeTheFirstStatement) {
  TempDir dir;
  auto db = openStore(dir.path());
  // open() has returned, yet not even the user's directory exists; ready() is what creates it and
  // the file.
  EXPECT_FALSE(fs::exists(dir / "user-1"));
  fw::runSync(db->ready());
  EXPECT_TRUE(fs::exists(storePath(dir)));
  fw::runSync(db->close());
  // A closed database does not reopen on demand; a later statement fails.
  EXPECT_THROW(fw::runSync(db->run([](fw::Connection& c) { return c.userVersion(); })), fw::DbError);
}

TEST(StoreOpening, ASecretStoreThatFailsToAnswerFailsTheOpeningAndWritesNoKey) {
  TempDir dir;
  engine::Messenger messenger;
  testsupport::FakeSecretStore secrets(messenger);
  // Every request to the secret store now fails, which is different from a store that answers and
  // holds no key.
  secrets.refuseAll = true;
  auto db = AppDatabase::open("org-1", dir.path(), "user-1", fw::SecretStorageClient(messenger));
  EXPECT_ANY_THROW(fw::runSync(db->ready()));
  EXPECT_ANY_THROW(fw::runSync(db->ready()));  // the same failure, not a second read
  // One read and no write, even after two waits for ready(). Writing a fresh key after a failed
  // read could replace the key that existing stores are encrypted with.
  EXPECT_EQ(secrets.calls, (std::vector<std::string>{"read ruruzidi_local_store_key_v1"}));
  EXPECT_FALSE(fs::exists(storePath(dir)));
}

TEST(StoreOpening, TheKeyComesFromTheSecretStoreAndServesTheNextOpening) {
  TempDir dir;
  engine::Messenger messenger;
  testsupport::FakeSecretStore secrets(messenger);
  {
    // The secret store starts without a key, so this opening has to generate one and save it. The
    // inner scope destroys the first database before the second one is opened on the same file.
    auto db = AppDatabase::open("org-1", dir.path(), "user-1", fw::SecretStorageClient(messenger));
    fw::runSync(db->ready());
    fw::runSync(db->close());
  }
  const std::string key = secrets.values.at("ruruzidi_local_store_key_v1");
  EXPECT_TRUE(StoreCipher::isValidKey(key));
  // Ties the saved key to the file: it is not just well formed, it opens the store that was
  // written.
  EXPECT_TRUE(StoreCipher::canOpen(storePath(dir), key));
  auto db = AppDatabase::open("org-1", dir.path(), "user-1", fw::SecretStorageClient(messenger));
  fw::runSync(db->ready());
  fw::runSync(db->close());
  // The second opening read the saved key and left it unchanged; a replaced key would make the
  // existing file unreadable.
  EXPECT_EQ(secrets.values.at("ruruzidi_local_store_key_v1"), key);
}

// The expression indexes over the rows' members, which every store of version 9 has.
const std::set<std::string> kRowIndexes = {
    "concrete_orders_day", "concrete_trips_order", "fleet_alerts_time",       "fleet_alerts_severity",
    "fleet_alerts_status", "fleet_alerts_state",   "missions_time",           "missions_status",
    "missions_site",       "vehicles_site",        "construction_sites_name", "company_sites_name"};

// Takes the set by value and adds to that copy. Callers pass just the system indexes they expect,
// which is none for some upgraded stores.
std::set<std::string> withRowIndexes(std::set<std::string> names) {
  names.insert(kRowIndexes.begin(), kRowIndexes.end());
  return names;
}

TEST(StoreSchema, ANewStoreHasEveryTableItsIndexesAndVersionNine) {
  TempDir dir;
  openAndClose(dir.path());
  // A separate raw connection reads the file, so these checks do not rely on AppDatabase's own
  // view of it.
  fw::Connection c = openEncrypted(storePath(dir));
  EXPECT_EQ(c.userVersion(), 9);
  EXPECT_EQ(namesOf(c, "table"), allTables());
  EXPECT_EQ(namesOf(c, "index"), withRowIndexes({"outbox_row", "conflicts_open"}));
  for (const auto& t : allTables()) EXPECT_EQ(countRows(c, t), 0) << t;
  // WAL mode is recorded in the database file and outlives the connection that set it.
  EXPECT_EQ(c.scalar("PRAGMA journal_mode").asText(), "wal");

  // One layout for every row table, whether it is created from a declaration or as a raw table.
  // The entries are in column order.
  const std::vector<std::string> rowShape = {
      "id TEXT NOT NULL KEY", "version INTEGER NOT NULL DEFAULT 0",    "deleted_at TEXT",  "updated_at TEXT",
      "data TEXT NOT NULL",   "origin TEXT NOT NULL DEFAULT 'server'", "synced_at INTEGER"};
  for (const auto& t : kScopeTables) EXPECT_EQ(columnsOf(c, t), rowShape) << t;
  EXPECT_EQ(columnsOf(c, "outbox"),
            (std::vector<std::string>{"seq INTEGER NOT NULL KEY", "key TEXT NOT NULL", "scope TEXT NOT NULL",
                                      "row_id TEXT NOT NULL", "op TEXT NOT NULL", "method TEXT NOT NULL",
                                      "path TEXT NOT NULL", "body TEXT", "policy TEXT NOT NULL", "base_version INTEGER",
                                      "prev_data TEXT", "attempts INTEGER NOT NULL DEFAULT 0",
                                      "next_attempt_at INTEGER NOT NULL DEFAULT 0", "lease_until INTEGER",
                                      "last_error TEXT", "created_at INTEGER NOT NULL"}));
  EXPECT_EQ(columnsOf(c, "sync_meta"), (std::vector<std::string>{"key TEXT NOT NULL KEY", "value TEXT NOT NULL"}));
  EXPECT_EQ(columnsOf(c, "conflicts"),
            (std::vector<std::string>{"id INTEGER NOT NULL KEY", "outbox_key TEXT NOT NULL", "scope TEXT NOT NULL",
                                      "row_id TEXT NOT NULL", "kind TEXT NOT NULL", "method TEXT NOT NULL",
                                      "path TEXT NOT NULL", "body TEXT", "local_data TEXT", "server_data TEXT",
                                      "server_version INTEGER", "message TEXT", "created_at INTEGER NOT NULL",
                                      "resolved_at INTEGER", "resolution TEXT"}));
  EXPECT_EQ(columnsOf(c, "gps_fix_queue"),
            (std::vector<std::string>{"id INTEGER NOT NULL KEY", "fix_at INTEGER NOT NULL", "payload TEXT NOT NULL",
                                      "attempts INTEGER NOT NULL DEFAULT 0", "created_at INTEGER NOT NULL"}));
  EXPECT_EQ(columnsOf(c, "upload_queue"),
            (std::vector<std::string>{"id TEXT NOT NULL KEY", "kind TEXT NOT NULL", "path TEXT NOT NULL", "query TEXT",
                                      "field TEXT NOT NULL", "file_path TEXT NOT NULL", "file_name TEXT NOT NULL",
                                      "mime_type TEXT", "owns_file INTEGER NOT NULL DEFAULT 1", "target TEXT",
                                      "attempts INTEGER NOT NULL DEFAULT 0",
                                      "next_attempt_at INTEGER NOT NULL DEFAULT 0", "last_error TEXT",
                                      "status TEXT NOT NULL DEFAULT 'pending'", "created_at INTEGER NOT NULL"}));
}

TEST(StoreSchema, ARowTableFillsItsDefaultsAndKeepsOneRowPerId) {
  TempDir dir;
  openAndClose(dir.path());
  fw::Connection c = openEncrypted(storePath(dir));
  for (const char* table : {"vehicles", "customers"}) {  // one declared, one raw
    SCOPED_TRACE(table);
    // Only id and data are given, so every other column has to come from its default or be NULL.
    c.execute(std::string("INSERT INTO ") + table + " (id, data) VALUES ('a', '{}')");
    const auto row = c.queryOne(std::string("SELECT * FROM ") + table + " WHERE id = 'a'");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->getInt("version"), 0);
    EXPECT_EQ(row->getText("origin"), "server");
    EXPECT_TRUE(row->isNull("deleted_at"));
    EXPECT_TRUE(row->isNull("updated_at"));
    EXPECT_TRUE(row->isNull("synced_at"));
    // id is the primary key, so a second plain insert of 'a' is rejected instead of replacing the
    // row.
    EXPECT_THROW(c.execute(std::string("INSERT INTO ") + table + " (id, data) VALUES ('a', '{}')"), fw::DbError);
  }
  // Creating tables that already exist must leave them alone: the row inserted into customers in
  // the loop is still the only one.
  app::StoreMigration::createRawTables(c, app::StoreTables::concreteGroup);
  EXPECT_EQ(countRows(c, "customers"), 1);
}

// What each upgrade runs, recorded statement by statement.
TEST(StoreMigrations, UpgradeStepsByOldVersion) {
  struct Case {
    std::int64_t from;
    std::vector<std::string> created;
  };
  // The steps are cumulative, so an older start runs more of them. The chat tables appear twice
  // from version 5 or below because two steps create them: a store at 5 runs both, one at 6 just
  // the second, one at 7 neither. IF NOT EXISTS makes the repeat harmless on a real store.
  const std::vector<Case> cases = {
      {1,
       {"alert_rules", "crm_leads", "crm_activities", "customers", "concrete_mixes", "concrete_orders",
        "concrete_trips", "organization_settings", "chat_sends", "chat_reads", "chat_sends", "chat_reads"}},
      {3,
       {"customers", "concrete_mixes", "concrete_orders", "concrete_trips", "organization_settings", "chat_sends",
        "chat_reads", "chat_sends", "chat_reads"}},
      {5, {"chat_sends", "chat_reads", "chat_sends", "chat_reads"}},
      {6, {"chat_sends", "chat_reads"}},
      {7, {}},
      {8, {}},
      {9, {}},
  };
  // Matches only the IF NOT EXISTS form, with or without quotes around the name, and captures the
  // name. The "re" delimiter is needed because the pattern contains a parenthesis followed by a
  // quote, which would end a plain raw string.
  const std::regex create(R"re(^CREATE TABLE IF NOT EXISTS "?([a-z_]+)"? \()re");
  for (const auto& c : cases) {
    // An empty database is enough here, since the test checks which statements run and not what
    // they do to existing rows.
    fw::Connection db = fw::Connection::open(":memory:");
    std::vector<std::string> created;
    // Table creations are recorded by name and index statements and schema lookups are ignored.
    // Anything else is recorded with an "other: " prefix, so an unexpected statement breaks the
    // comparison instead of passing unseen.
    db.setAfterStatementHookForTesting([&](std::string_view sql) {
      std::smatch m;
      const std::string text(sql);
      // The rows' expression indexes (looked up, then made where their table is) are
      // checked on real stores below.
      if (std::regex_search(text, m, create))
        created.push_back(m[1]);
      else if (text.rfind("CREATE INDEX IF NOT EXISTS", 0) != 0 && text.find("FROM sqlite_master") == std::string::npos)
        created.push_back("other: " + text);
    });
    app::StoreMigration::onUpgrade(db, c.from);
    EXPECT_EQ(created, c.created) << "from " << c.from;
  }
}

TEST(StoreMigrations, OlderStoresReachVersionNineKeepingTheirRowsAfterAnEncryptedBackup) {
  const std::set<std::string> chat = {"chat_sends", "chat_reads"};
  // The tables that a version 1 store lacks. Of the 25 row tables, 15 remain for that case.
  const std::set<std::string> sinceTwo = {
      "alert_rules",     "crm_leads",      "crm_activities",        "customers",  "concrete_mixes",
      "concrete_orders", "concrete_trips", "organization_settings", "chat_sends", "chat_reads"};
  struct Case {
    std::int64_t version;
    std::set<std::string> missing;  // tables that release did not have yet
    bool indexes;
    bool backup;
  };
  // Version 0 stands for a file whose creation never finished: it goes through the creation step,
  // which also makes the system indexes, and gets no backup. The later versions go through the
  // upgrade steps and are backed up first.
  const std::vector<Case> cases = {
      {0, kScopeTables, false, false},
      {1, sinceTwo, false, true},
      {5, chat, true, true},
      {6, {}, true, true},
      {7, {}, true, true},
      {8, {}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("version " + std::to_string(c.version));
    TempDir dir;
    const std::string path = storePath(dir);
    std::set<std::string> missing = c.missing;
    // For version 0 this leaves vehicles as the only row table, so the creation step must cope
    // with a table that already exists and holds a row.
    missing.erase("vehicles");  // every case keeps rows there
    writeEncryptedStore(path, c.version, withoutTables(kScopeTables, missing), c.indexes);
    openAndClose(dir.path());

    fw::Connection store = openEncrypted(path);
    EXPECT_EQ(store.userVersion(), 9);
    EXPECT_EQ(namesOf(store, "table"), allTables());
    // The creation step makes the system indexes; the upgrade steps add only the rows'
    // expression indexes.
    const bool wantIndexes = c.indexes || c.version == 0;
    EXPECT_EQ(
        namesOf(store, "index"),
        withRowIndexes(wantIndexes ? std::set<std::string>{"outbox_row", "conflicts_open"} : std::set<std::string>{}));
    EXPECT_EQ(countRows(store, "vehicles"), 1);
    EXPECT_EQ(store.scalar("SELECT value FROM sync_meta WHERE key = 'cursor'").asText(), "9");

    // The backup is named after the version the store had before the upgrade, for example
    // org-1.db.bak-v5.
    const std::string backup = path + ".bak-v" + std::to_string(c.version);
    EXPECT_EQ(fs::exists(backup), c.backup);
    if (c.backup) {
      EXPECT_TRUE(StoreCipher::isEncryptedFile(backup));
      fw::Connection copy = openEncrypted(backup);
      // The old version number in the copy shows that it was taken before the upgrade changed
      // anything.
      EXPECT_EQ(copy.userVersion(), c.version);
      EXPECT_EQ(countRows(copy, "vehicles"), 1);
    }
  }
}

// Every stored value of a table, row by row in the order of storage.
std::vector<std::string> contentOf(fw::Connection& c, const std::string& table) {
  std::vector<std::string> rows;
  for (const auto& row : c.query("SELECT * FROM " + table + " ORDER BY rowid")) {
    std::string text;
    for (std::size_t i = 0; i < row.size(); ++i) {
      const fw::DbValue& value = row.at(i);
      // Text is quoted, so the text '1' and the integer 1 look different and a change of type
      // shows up. The cursor row reads 'cursor'|'17'|. Values that are neither NULL nor text are
      // read as integers, which suits the column types of these tables.
      text += value.type() == fw::DbValue::Type::Null ? "NULL" : value.type() == fw::DbValue::Type::Text
                                                                    ? "'" + value.asText() + "'"
                                                                    : std::to_string(value.asInt());
      text += "|";
    }
    rows.push_back(text);
  }
  return rows;
}

// A store as the release before the site lists' indexes left it (the same tables and
// rows, without those indexes, at version 8) reaches version 9 at its next opening with
// every row, version, pending write, cursor and outbox entry, and its sites listed by
// name through the new index.
TEST(StoreMigrations, AStoreOfVersionEightGainsTheSiteIndexesKeepingEverything) {
  TempDir dir;
  const std::vector<std::string> tables = {"construction_sites", "company_sites", "missions", "vehicles", "outbox",
                                           "sync_meta"};
  std::map<std::string, std::vector<std::string>> before;
  {
    auto db = openStore(dir.path());
    // The lambda fills before by reference; that works because runSync waits for the result while
    // the map is still in scope.
    fw::runSync(db->run([&](fw::Connection& c) {
      using Json = nlohmann::ordered_json;
      // The literals are split because a hex escape swallows every hex digit that follows it:
      // without the break, the c of "cole" and the b after \x8E would become part of the escape.
      // Alpha and alpha differ only in case, which tests the tie.
      const char* names[] = {"zinc", "\xC3\x89" "cole", "Alpha", "alpha", "\xE2\x80\x8E" "b\xC3\xA2t", "Beta"};
      for (int i = 0; i < 6; ++i) {
        app::RowTables::applyServerRow(
            c, "constructionSites", Json{{"id", "s" + std::to_string(i)}, {"name", names[i]}, {"version", i + 1}}, 1);
        app::RowTables::applyServerRow(c, "missions",
                                       Json{{"id", "m" + std::to_string(i)}, {"constructionSiteId", "s1"}}, 1);
      }
      app::RowTables::applyServerRow(c, "companySites", Json{{"id", "b1"}, {"name", "Base"}}, 1);
      app::RowTables::applyServerRow(c, "vehicles", Json{{"id", "v1"}, {"currentSiteId", "b1"}}, 1);
      // s6 is a local row, and the outbox entry below is its pending create. Together they show
      // that the upgrade does not disturb unsent work.
      app::RowTables::putLocalRow(c, "constructionSites", "s6", Json{{"id", "s6"}, {"name", "Nouveau"}});
      c.execute(
          "INSERT INTO outbox (key, scope, row_id, op, method, path, policy, created_at) "
          "VALUES ('k1', 'constructionSites', 's6', 'create', 'POST', '/construction-sites', 'client_wins', 1)");
      app::RowTables::writeMeta(c, "cursor", "17");
      // The store was just created at version 9. Dropping these three indexes and setting the
      // version back to 8 gives it the older shape.
      for (const char* index : {"construction_sites_name", "company_sites_name", "vehicles_site"})
        c.execute(std::string("DROP INDEX ") + index);
      c.setUserVersion(8);
      // Taken last, after all the writes, so the snapshot is exactly what the next opening finds.
      for (const auto& table : tables) before[table] = contentOf(c, table);
      return 0;
    }));
    fw::runSync(db->close());
  }
  openAndClose(dir.path());

  fw::Connection store = openEncrypted(storePath(dir));
  EXPECT_EQ(store.userVersion(), 9);
  EXPECT_EQ(namesOf(store, "index"), withRowIndexes({"outbox_row", "conflicts_open"}));
  for (const auto& table : tables) EXPECT_EQ(contentOf(store, table), before[table]) << table;
  EXPECT_TRUE(std::filesystem::exists(storePath(dir) + ".bak-v8"));
  // The raw connection is closed before the database opens the same file again.
  store.close();

  auto db = openStore(dir.path());
  const auto listed = fw::runSync(db->run([](fw::Connection& c) {
    app::RowQuery byName;
    // In the expected list s2 "Alpha" and s3 "alpha" tie and keep their storage order, and "alpha"
    // comes before "Beta", so case does not count. s1 and s4, whose names start with a non-ASCII
    // character, come after "zinc".
    byName.alphabeticalBy("name");
    std::vector<std::string> ids;
    for (const auto& row : app::RowTables::composedRows(c, "constructionSites", byName))
      ids.push_back(row.at("id").get<std::string>());
    return ids;
  }));
  // Case and accents folded; equal names in the order of storage.
  EXPECT_EQ(listed, (std::vector<std::string>{"s2", "s3", "s5", "s6", "s0", "s1", "s4"}));
  fw::runSync(db->close());
}

// A newer release's store is neither migrated nor lowered to 9: it stays exactly as it
// is and the opening says why.
TEST(StoreMigrations, AStoreOfVersionTenIsLeftAsItIsAndNotOpened) {
  struct Case {
    const char* name;
    bool encrypted;
  };
  // The version check has to come before any conversion too: the plain file must not be encrypted
  // on the way to being refused.
  for (const Case& c : {Case{"encrypted", true}, Case{"plain", false}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = storePath(dir);
    if (c.encrypted) {
      writeEncryptedStore(path, 10, withoutTables(kScopeTables, {}), true);
    } else {
      fs::create_directories(fs::path(path).parent_path());
      fw::Connection plain = fw::Connection::open(path);
      createRowTable(plain, "vehicles");
      insertRow(plain, "vehicles", "v1", "{}");
      plain.setUserVersion(10);
    }
    // Read after the writing connection has closed. Comparing whole files also catches a change
    // that no query would show, such as one in the header.
    const std::string before = fileBytes(path);

    auto db = openStore(dir.path());
    // Caught by hand instead of with EXPECT_THROW so that the stored version and the message can
    // be examined.
    try {
      fw::runSync(db->ready());
      FAIL() << "a newer store was opened";
    } catch (const app::NewerStoreException& e) {
      EXPECT_EQ(e.storedVersion(), 10);
      EXPECT_NE(std::string(e.what()).find("newer version"), std::string::npos) << e.what();
    }
    // Later statements report the same refusal and do not run on the newer store.
    EXPECT_THROW(fw::runSync(db->run([](fw::Connection& conn) { return conn.userVersion(); })),
                 app::NewerStoreException);
    fw::runSync(db->close());
    // The database is gone before the bytes are compared, so a write put off until closing would
    // be seen as well.
    db.reset();

    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(StoreCipher::isPlainFile(path), !c.encrypted);
    for (const auto& name : filesIn(fs::path(path).parent_path().string()))
      EXPECT_EQ(name.find(".bak-v"), std::string::npos) << name;
  }
}

TEST(StoreMigrations, AFailedUpgradeKeepsTheVersionAndRunsAgainAtTheNextOpening) {
  TempDir dir;
  const std::string path = storePath(dir);
  // A version 3 store lacks these seven tables, and customers is the first one its upgrade
  // creates.
  writeEncryptedStore(path, 3,
                      withoutTables(kScopeTables, {"customers", "concrete_mixes", "concrete_orders", "concrete_trips",
                                                   "organization_settings", "chat_sends", "chat_reads"}),
                      true);
  {
    // An index that takes the name of a table the upgrade creates makes that statement fail.
    fw::Connection c = openEncrypted(path);
    // Tables and indexes share one set of names in SQLite, and IF NOT EXISTS does not excuse a
    // clash with an index, so CREATE TABLE fails.
    c.execute("CREATE INDEX customers ON crm_leads (id)");
  }
  std::string firstError;
  {
    auto db = openStore(dir.path());
    try {
      fw::runSync(db->ready());
      FAIL() << "the upgrade did not fail";
    } catch (const fw::DbError& e) {
      firstError = e.what();
    }
    try {
      fw::runSync(db->run([](fw::Connection& c) { return c.userVersion(); }));
      FAIL() << "a statement ran after the failed upgrade";
    } catch (const fw::DbError& e) {
      // The same message comes back, so run() reports the failed opening and does not carry on
      // with a half-upgraded store.
      EXPECT_EQ(e.what(), firstError);
    }
    fw::runSync(db->close());
  }
  {
    fw::Connection c = openEncrypted(path);
    // The version still says 3, which is what makes the next opening run the upgrade again once
    // the clashing index is dropped.
    EXPECT_EQ(c.userVersion(), 3);
    c.execute("DROP INDEX customers");
  }
  openAndClose(dir.path());
  fw::Connection c = openEncrypted(path);
  EXPECT_EQ(c.userVersion(), 9);
  EXPECT_EQ(namesOf(c, "table"), allTables());
}

TEST(StoreBackups, OnlyTheTwoNewestAreKeptAndAnExistingOneIsNotOverwritten) {
  struct Case {
    std::int64_t version;
    std::vector<std::string> before;  // backups present before the opening
    std::set<std::string> after;
  };
  // Each opening adds a backup for the store's version, then only the two highest numbers stay.
  // From 5 with 3 and 4 present, 3 goes. From 4 with 5 and 6 present, 4 itself is not among the
  // two highest, so it is not there afterwards. From 6 with 6 present, the old copy is kept.
  const std::vector<Case> cases = {
      {5, {"3", "4"}, {"4", "5"}},
      {6, {"6"}, {"6"}},
      {4, {"5", "6"}, {"5", "6"}},
      {2, {"x", "1"}, {"1", "2", "x"}},  // a name that is no number is neither counted nor deleted
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("version " + std::to_string(c.version));
    TempDir dir;
    const std::string path = storePath(dir);
    writeEncryptedStore(path, c.version, withoutTables(kScopeTables, {}), true);
    for (const auto& n : c.before) fs::copy_file(path, path + ".bak-v" + n);
    // The bytes of the first listed backup; they are compared only in the version 6 case, where
    // that backup has the very name the opening would use.
    const std::string previous = c.before.empty() ? "" : fileBytes(path + ".bak-v" + c.before.front());
    {
      // The store moves on before the opening, so that an overwritten backup would show.
      fw::Connection store = openEncrypted(path);
      insertRow(store, "vehicles", "v2", "{}");
    }
    openAndClose(dir.path());

    std::set<std::string> left;
    // Collects what follows ".bak-v" in the backups' names and passes over the store itself and
    // its side files.
    for (const auto& name : filesIn(fs::path(path).parent_path().string()))
      if (name.rfind("org-1.db.bak-v", 0) == 0) left.insert(name.substr(std::string("org-1.db.bak-v").size()));
    EXPECT_EQ(left, c.after);
    if (c.version == 6) {
      EXPECT_EQ(fileBytes(path + ".bak-v6"), previous);
    }
  }
}

TEST(StoreBackups, PruningKeepsTheHighestNumbers) {
  TempDir dir;
  const std::string path = dir / "s.db";
  // 10 must count as higher than 6, which a comparison of names as text would get wrong. 3 and 5
  // are removed, while "x" and "6.old" are not plain numbers and stay.
  for (const char* suffix : {".bak-v3", ".bak-v5", ".bak-v6", ".bak-v10", ".bak-vx", ".bak-v6.old"})
    writeFile(path + suffix, "b");
  // A backup of another store in the same directory must neither be deleted nor counted.
  writeFile(dir / "t.db.bak-v1", "other store");
  AppDatabase::pruneBackups(path);
  EXPECT_EQ(filesIn(dir.path()),
            (std::set<std::string>{"s.db.bak-v10", "s.db.bak-v6", "s.db.bak-vx", "s.db.bak-v6.old", "t.db.bak-v1"}));
  AppDatabase::pruneBackups(dir / "missing/s.db");  // an unreadable directory ends it silently
}

using testsupport::WideUmask;

int modeOf(const std::string& path) { return testsupport::permissionBitsOf(path.c_str()); }

struct ExpectedMode {
  std::string path;
  int mode;
};

void expectModes(const std::vector<ExpectedMode>& expected) {
  for (const auto& e : expected) EXPECT_EQ(modeOf(e.path), e.mode) << std::oct << e.path;
}

// Everything the store puts under the user's directory is the user's alone: files 0600,
// directories 0700, for a new store, a migrated one with its backup, and a quarantined
// one; files an older release left wider are narrowed when the store opens.
TEST(StoreFileModes, FilesAreTheOwnersAloneAndSoAreTheirDirectories) {
  // Held for the whole test, so that new files would be readable by others unless the store
  // narrows them itself.
  WideUmask umask;
  {
    SCOPED_TRACE("a new store, open, with its WAL");
    TempDir dir;
    // This directory does not exist yet, so the opening has to create both it and the user's
    // directory with the right mode.
    const std::string root = dir / "local_store";
    auto db = openStore(root);
    fw::runSync(db->ready());
    const std::string path = AppDatabase::filePathFor(root, "user-1", "org-1");
    // Checked while the store is open, because SQLite normally removes the -wal and -shm files
    // when the last connection closes.
    expectModes({{root, 0700},
                 {fs::path(path).parent_path().string(), 0700},
                 {path, 0600},
                 {path + "-wal", 0600},
                 {path + "-shm", 0600}});
    fw::runSync(db->close());
  }
  {
    SCOPED_TRACE("an older store, migrated after a backup");
    TempDir dir;
    const std::string path = storePath(dir);
    writeEncryptedStore(path, 6, withoutTables(kScopeTables, {}), true);
    // Confirms that the file starts out wide; otherwise the 0600 below would prove nothing.
    ASSERT_EQ(modeOf(path), 0644);
    openAndClose(dir.path());
    expectModes({{path, 0600}, {path + ".bak-v6", 0600}});
  }
  {
    SCOPED_TRACE("a file that is no store, moved aside");
    TempDir dir;
    const std::string path = storePath(dir);
    fs::create_directories(fs::path(path).parent_path());
    writeFile(path, "not a db");
    writeFile(path + "-wal", "junk");
    // The opening must succeed here: the unreadable file is moved aside and a new store takes its
    // place.
    openAndClose(dir.path());
    std::vector<ExpectedMode> expected;
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
      if (entry.path().filename().string().find(".undecryptable-") != std::string::npos)
        expected.push_back({entry.path().string(), 0600});
    // Stops the test if nothing was moved aside, since expectModes passes on an empty list.
    ASSERT_GE(expected.size(), 2u) << "the file and its WAL at least";
    expectModes(expected);
  }
}

}  // namespace
