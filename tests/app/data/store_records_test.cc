/*
 * Checks the row objects and their companion forms against the real schema in memory. A companion
 * holds optional slots, refuses an insert that lacks a required one before any SQL runs, and
 * writes the slots it was given; fromRow turns the stored row back into a value with text, JSON,
 * equality and hash. The fixture migrates first and records statements afterwards, so a test can
 * prove that a refused insert never reached the database.
 */
#include <async/run_sync.h>
#include <db/connection.h>
#include <db/db_error.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <unordered_set>
#include <vector>

#include "data/local/invalid_data_exception.h"
#include "data/local/queued_fix.h"
#include "data/local/queued_upload.h"
#include "data/local/store_migration.h"
#include "data/local/sync_meta_companion.h"
#include "data/local/sync_meta_entry.h"
#include "data/local/upload_queue_companion.h"
#include "data/sync/conflicts_companion.h"
#include "data/sync/outbox_companion.h"
#include "data/sync/outbox_entry.h"
#include "data/sync/sync_conflict.h"

namespace {

using app::ConflictsCompanion;
using app::OutboxCompanion;
using app::OutboxEntry;
using app::SyncConflict;

// The schema on a plain in-memory connection: the records' rules are the same there.
class StoreRecordsTest : public ::testing::Test {
 protected:
  // The hook is installed after the migration, which keeps the schema statements out of the
  // record.
  StoreRecordsTest() : c(fw::Connection::open(":memory:")) {
    app::StoreMigration::run(c, ":memory:");
    c.setAfterStatementHookForTesting([this](std::string_view sql) { statements.emplace_back(sql); });
  }
  // The table name is joined into the SQL because names cannot be bound as parameters. The query
  // itself also lands in statements.
  std::int64_t count(const std::string& table) {
    return c.scalar("SELECT count(*) FROM " + table).asInt();
  }
  fw::Connection c;
  // Grows with every statement on the connection, including a test's own reads, so clear it right
  // before the call under test.
  std::vector<std::string> statements;
};

// Fills the eight required slots and leaves the others absent; the key is the part that varies
// because the table demands it be unique.
OutboxCompanion anEntry(const std::string& key) {
  return OutboxCompanion::insert(key, "vehicles", "v1", "update", "PATCH", "/vehicles/v1", "client_wins", 77);
}

TEST_F(StoreRecordsTest, AnOutboxInsertWithoutARequiredFieldIsRefusedBeforeAnyStatement) {
  struct Case {
    const char* field;
    // A plain function pointer is enough, as the lambdas in the table capture nothing.
    void (*clear)(OutboxCompanion&);
  };
  const std::vector<Case> cases = {
      {"key", [](OutboxCompanion& f) { f.key = {}; }},
      {"scope", [](OutboxCompanion& f) { f.scope = {}; }},
      {"rowId", [](OutboxCompanion& f) { f.rowId = {}; }},
      {"op", [](OutboxCompanion& f) { f.op = {}; }},
      {"method", [](OutboxCompanion& f) { f.method = {}; }},
      {"path", [](OutboxCompanion& f) { f.path = {}; }},
      {"policy", [](OutboxCompanion& f) { f.policy = {}; }},
      {"createdAt", [](OutboxCompanion& f) { f.createdAt = {}; }},
  };
  for (const auto& k : cases) {
    // A new form for each case, so exactly one slot is missing at a time.
    OutboxCompanion form = anEntry("k");
    k.clear(form);
    statements.clear();
    try {
      form.insertInto(c);
      ADD_FAILURE() << "inserted without " << k.field;
    } catch (const app::InvalidDataException& e) {
      // The exception names the slot, "rowId", and not the column, "row_id".
      EXPECT_EQ(e.field(), k.field);
    }
    EXPECT_TRUE(statements.empty()) << k.field;
  }
  EXPECT_EQ(count("outbox"), 0);
  EXPECT_NO_THROW(OutboxCompanion().validateIntegrity(false));  // a partial update names what it changes
}

TEST_F(StoreRecordsTest, AnOutboxEntryTakesItsDefaultsAndReadsBack) {
  // The insert returns the number that the database assigned, which must equal the seq read back.
  const std::int64_t seq = anEntry("k1").insertInto(c);
  const OutboxEntry e = OutboxEntry::fromRow(*c.queryOne("SELECT * FROM outbox"));
  EXPECT_EQ(e.seq, seq);
  EXPECT_EQ(e.attempts, 0);
  EXPECT_EQ(e.nextAttemptAt, 0);
  EXPECT_EQ(e.leaseUntil, std::nullopt);
  EXPECT_EQ(e.lastError, std::nullopt);
  EXPECT_EQ(e.body, std::nullopt);
  EXPECT_EQ(e.toString(),
            "OutboxEntry(seq: 1, key: k1, scope: vehicles, rowId: v1, op: update, method: PATCH, path: /vehicles/v1, "
            "body: null, policy: client_wins, baseVersion: null, prevData: null, attempts: 0, nextAttemptAt: 0, "
            "leaseUntil: null, lastError: null, createdAt: 77)");
  EXPECT_EQ(e.toJson().dump(),
            R"({"seq":1,"key":"k1","scope":"vehicles","rowId":"v1","op":"update","method":"PATCH","path":"/vehicles/v1",)"
            R"("body":null,"policy":"client_wins","baseVersion":null,"prevData":null,"attempts":0,"nextAttemptAt":0,)"
            R"("leaseUntil":null,"lastError":null,"createdAt":77})");

  OutboxEntry other = e;
  EXPECT_EQ(other, e);
  EXPECT_EQ(other.hash(), e.hash());
  // Changing one nullable field must show in both equality and hash, so neither may leave it out.
  other.lastError = "network";
  EXPECT_NE(other, e);
  EXPECT_NE(other.hash(), e.hash());

  // A partial update changes the given slots only.
  OutboxCompanion retry;
  retry.attempts = 2;
  // The slot wraps an optional: an absent slot leaves the column alone, while a given slot holds
  // either a value or NULL.
  retry.lastError = std::optional<std::string>("network");
  // The return value is the number of rows changed.
  EXPECT_EQ(retry.updateWhere(c, "seq = ?", {seq}), 1);
  const OutboxEntry retried = OutboxEntry::fromRow(*c.queryOne("SELECT * FROM outbox"));
  EXPECT_EQ(retried.attempts, 2);
  EXPECT_EQ(retried.lastError, "network");
  EXPECT_EQ(retried.key, "k1");
  EXPECT_EQ(retried.nextAttemptAt, 0);
  OutboxCompanion cleared;
  // An empty optional as the slot's value means "write NULL". Assigning {} to the slot would
  // instead make it absent, and the old error would stay.
  cleared.lastError = std::optional<std::string>();
  cleared.updateWhere(c, "seq = ?", {seq});
  EXPECT_EQ(OutboxEntry::fromRow(*c.queryOne("SELECT * FROM outbox")).lastError, std::nullopt);

  // Nullable slots given as none write NULL; the text form tells absent from given.
  OutboxCompanion form = anEntry("k2");
  form.body = std::optional<std::string>();
  form.baseVersion = std::optional<std::int64_t>(3);
  // Eight required columns plus body and base_version make 10. body counts although its value is
  // NULL, because it was given.
  EXPECT_EQ(form.toColumns().size(), 10u);
  EXPECT_NE(form.toString().find("seq: absent"), std::string::npos);
  EXPECT_NE(form.toString().find("body: null"), std::string::npos);
  EXPECT_NE(form.toString().find("baseVersion: 3"), std::string::npos);
}

TEST_F(StoreRecordsTest, KeysAreUniqueAndNumbersAreNeverGivenTwice) {
  anEntry("a").insertInto(c);
  const std::int64_t second = anEntry("b").insertInto(c);
  // The key is unique in the table itself, so the repeat is refused by the database and not by the
  // companion's own check.
  EXPECT_THROW(anEntry("b").insertInto(c), fw::DbError);
  // Deleting the highest number is the telling case. With rows 1 and 2, a plain SQLite rowid would
  // give 2 again after the deletion, being the highest left plus one; here the next must exceed 2.
  c.execute("DELETE FROM outbox WHERE seq = ?", {second});
  EXPECT_GT(anEntry("c").insertInto(c), second);

  const auto conflict = ConflictsCompanion::insert("k", "pois", "p", "rejected", "PATCH", "/pois/p", 1);
  // The same form goes in twice, so several conflicts may share one outbox key.
  conflict.insertInto(c);
  const std::int64_t last = conflict.insertInto(c);
  c.execute("DELETE FROM conflicts WHERE id = ?", {last});
  EXPECT_GT(conflict.insertInto(c), last);
}

TEST_F(StoreRecordsTest, ConflictsReadBackOpenWithoutAnAnswer) {
  EXPECT_THROW(ConflictsCompanion().insertInto(c), app::InvalidDataException);
  auto form = ConflictsCompanion::insert("k", "pois", "p", "server_won", "PATCH", "/pois/p", 9);
  // Stored as text, so toJson gives it back as an escaped string and not as a nested object.
  form.serverData = std::optional<std::string>(R"({"id":"p"})");
  form.insertInto(c);
  const SyncConflict s = SyncConflict::fromRow(*c.queryOne("SELECT * FROM conflicts"));
  EXPECT_EQ(s.resolvedAt, std::nullopt);
  EXPECT_EQ(s.resolution, std::nullopt);
  EXPECT_EQ(s.serverData, R"({"id":"p"})");
  EXPECT_EQ(s.toJson().dump(),
            R"({"id":1,"outboxKey":"k","scope":"pois","rowId":"p","kind":"server_won","method":"PATCH","path":"/pois/p",)"
            R"("body":null,"localData":null,"serverData":"{\"id\":\"p\"}","serverVersion":null,"message":null,)"
            R"("createdAt":9,"resolvedAt":null,"resolution":null})");
  // rfind from position 0 compares the beginning only, which leaves the rest of the text free to
  // change.
  EXPECT_EQ(s.toString().rfind("SyncConflict(id: 1, outboxKey: k, ", 0), 0u);
}

TEST_F(StoreRecordsTest, RowsAreReadByNameUnderAPrefixAndANullIsAnError) {
  anEntry("k").insertInto(c);
  // The quotes make the dot part of the column name, giving columns literally called "o.seq" and
  // so on, as a join would need to keep two tables' columns apart.
  std::string aliased;
  for (const char* col : {"seq", "key", "scope", "row_id", "op", "method", "path", "body", "policy", "base_version",
                          "prev_data", "attempts", "next_attempt_at", "lease_until", "last_error", "created_at"})
    aliased += std::string(aliased.empty() ? "" : ", ") + "o." + col + " AS \"o." + col + "\"";
  const auto row = c.queryOne("SELECT " + aliased + " FROM outbox o");
  EXPECT_EQ(OutboxEntry::fromRow(*row, "o"), OutboxEntry::fromRow(*c.queryOne("SELECT * FROM outbox")));
  EXPECT_THROW(OutboxEntry::fromRow(*row), fw::DbError);  // no column "seq" without the prefix
  // Both columns exist here, so the error comes from the NULL in a required field and not from a
  // missing name.
  const auto nullKey = c.queryOne("SELECT NULL AS key, 'v' AS value");
  EXPECT_THROW(app::SyncMetaEntry::fromRow(*nullKey), fw::DbError);
}

TEST_F(StoreRecordsTest, MetaFixesAndUploads) {
  // excluded stands for the row that could not be inserted, so the second write replaces "1" with
  // "2" and the count stays at 1.
  const char* upsert = "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
  app::SyncMetaCompanion::insert("cursor", "1").insertInto(c, upsert);
  app::SyncMetaCompanion::insert("cursor", "2").insertInto(c, upsert);
  EXPECT_EQ(count("sync_meta"), 1);
  const auto meta = app::SyncMetaEntry::fromRow(*c.queryOne("SELECT * FROM sync_meta"));
  EXPECT_EQ(meta, (app::SyncMetaEntry{"cursor", "2"}));
  EXPECT_EQ(meta.toString(), "SyncMetaEntry(key: cursor, value: 2)");
  EXPECT_THROW(app::SyncMetaCompanion().insertInto(c), app::InvalidDataException);

  // Two fixes with the same fix_at collide, and OR IGNORE drops the later one: the payload stays
  // "{}".
  const char* fix = "INSERT OR IGNORE INTO gps_fix_queue (fix_at, payload, created_at) VALUES (?, ?, ?)";
  c.execute(fix, {100, "{}", 1});
  c.execute(fix, {100, "{\"again\":1}", 2});
  EXPECT_EQ(count("gps_fix_queue"), 1);
  const auto queued = app::QueuedFix::fromRow(*c.queryOne("SELECT * FROM gps_fix_queue"));
  EXPECT_EQ(queued.payload, "{}");
  EXPECT_EQ(queued.attempts, 0);

  auto upload = app::UploadQueueCompanion::insert("u1", "conversation_attachment", "/conversations/c/attachments",
                                                  "file", "/tmp/a.png", "a.png", 5);
  upload.insertInto(c);
  const auto u = app::QueuedUpload::fromRow(*c.queryOne("SELECT * FROM upload_queue"));
  EXPECT_EQ(u.query, std::nullopt);
  // Neither ownership nor status was given to the form, so both values are defaults.
  EXPECT_TRUE(u.ownsFile);
  EXPECT_EQ(u.status, "pending");
  EXPECT_EQ(u.toJson()["ownsFile"], true);
  // Copied from the complete form so that the file name is the one thing missing.
  auto missing = upload;
  missing.fileName = {};
  try {
    missing.insertInto(c);
    ADD_FAILURE() << "inserted without a file name";
  } catch (const app::InvalidDataException& e) {
    EXPECT_EQ(e.field(), "fileName");
  }
  // The table refuses the value 2 on its own, so the rule holds for raw SQL that bypasses the
  // companion too.
  EXPECT_THROW(c.execute("UPDATE upload_queue SET owns_file = 2"), fw::DbError);

  std::unordered_set<std::size_t> hashes = {u.hash(), queued.hash(), meta.hash()};
  EXPECT_EQ(hashes.size(), 3u);
}

}  // namespace
