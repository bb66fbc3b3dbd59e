/*
 * Exercises LocalWriter, which stores a local change in a scope's row table and queues the
 * matching request in the outbox. The tests call one of its write methods, then compare the stored
 * row, read through LocalRows, with the queued entry, read through outboxOf. The two have to
 * appear together or not at all, so the last tests watch the statements of a single write and kill
 * a process in the middle of one. Expected JSON is compared as text, which also pins the order of
 * the fields.
 */
#include <async/run_sync.h>
#include <db/connection.h>
#include <db/db_error.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "data/local/app_database.h"
#include "data/local/argument_error.h"
#include "data/local/local_rows.h"
#include "data/sync/local_writer.h"
#include "data/sync/outbox_entry.h"
#include "local_store_fixture.h"

namespace {

using namespace store_testing;
using app::LocalWriter;
using app::OutboxEntry;
using Json = nlohmann::ordered_json;

// Sorted by seq, so an index into the result is the position in the queue, and back() is the
// newest entry.
std::vector<OutboxEntry> outboxOf(app::AppDatabase& db) {
  return fw::runSync(db.run([](fw::Connection& c) {
    std::vector<OutboxEntry> entries;
    for (const auto& row : c.query("SELECT * FROM outbox ORDER BY seq")) entries.push_back(OutboxEntry::fromRow(row));
    return entries;
  }));
}

// Members are built in the order they are declared, and that order matters: the directory exists
// before the store is opened in it, and the clock before the writer that reads it. The destructor
// closes the store while all of them are still alive.
class LocalWriterTest : public ::testing::Test {
 protected:
  LocalWriterTest() : db(openStore(dir.path())), rows(*db), writer(*db, [this] { return clock.load(); }) {}
  ~LocalWriterTest() override { fw::runSync(db->close()); }

  void serverRow(const std::string& scope, const Json& row) {
    // A failed ASSERT returns from this helper only; the test that called it is marked as failed
    // but runs on.
    ASSERT_TRUE(fw::runSync(rows.applyServerRow(scope, row, 1)));
  }

  TempDir dir;
  std::unique_ptr<app::AppDatabase> db;
  app::LocalRows rows;
  // Stands still unless a test moves it, so creation times can be compared exactly. Being atomic,
  // it may be read from a thread other than the test's.
  std::atomic<std::int64_t> clock{1'700'000'000'000};
  LocalWriter writer;
};

TEST_F(LocalWriterTest, CreateNeedsAClientIdAndReplacesTheRow) {
  try {
    fw::runSync(writer.create(Json{{"name", "x"}}, "/missions", Json{{"id", ""}}, "missions"));
    FAIL() << "a create without a client id was queued";
  } catch (const app::ArgumentError& e) {
    EXPECT_STREQ(e.what(), "a queued create needs a client id");
  }
  // A missing id is refused just like the empty one above, and neither attempt may leave an entry
  // behind.
  EXPECT_ANY_THROW(fw::runSync(writer.create(Json::object(), "/missions", Json{{"name", "x"}}, "missions")));
  EXPECT_TRUE(outboxOf(*db).empty());

  // The id is the number 42 here, yet the row is found below under the text "42": ids are turned
  // into text when rows are stored.
  serverRow("missions", Json{{"id", 42}, {"old", true}, {"version", 3}});
  const Json local = {{"id", 42}, {"name", "new"}, {"pending", true}, {"syncOrigin", "pending"}};
  const auto queued = fw::runSync(writer.create(Json{{"name", "new"}, {"pending", 1}}, "/missions", local, "missions"));
  ASSERT_TRUE(queued.row);
  EXPECT_EQ(queued.row->dump(), R"({"id":"42","name":"new"})");  // replaced, not merged; no view keys
  const auto row = fw::runSync(rows.localRow("missions", "42"));
  EXPECT_EQ(row->data.dump(), R"({"id":"42","name":"new"})");
  EXPECT_EQ(row->origin, "pending");
  // The new data carries no version, but the row's version column keeps the server's 3, which the
  // entry below takes as its base version.
  EXPECT_EQ(row->version, 3);

  const auto entries = outboxOf(*db);
  ASSERT_EQ(entries.size(), 1u);
  const OutboxEntry& e = entries[0];
  EXPECT_EQ(e.rowId, "42");
  EXPECT_EQ(e.op, "create");
  EXPECT_EQ(e.method, "POST");
  EXPECT_EQ(e.path, "/missions");
  EXPECT_EQ(e.body, R"({"name":"new","pending":1})");  // the body goes out as the caller gave it
  EXPECT_EQ(e.policy, "server_wins");
  EXPECT_EQ(e.baseVersion, 3);
  // The previous data is the server's row as it was stored, with its id still a number, unlike the
  // rewritten local row.
  EXPECT_EQ(e.prevData, R"({"id":42,"old":true,"version":3})");
  EXPECT_EQ(e.createdAt, clock.load());
  EXPECT_EQ(e.attempts, 0);
  EXPECT_EQ(e.nextAttemptAt, 0);
  EXPECT_EQ(e.leaseUntil, std::nullopt);
  EXPECT_EQ(e.lastError, std::nullopt);
  // No key was passed, so the writer made one: a random UUID, with 4 opening the third group and
  // 8, 9, a or b the fourth.
  EXPECT_TRUE(std::regex_match(e.key, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
}

TEST_F(LocalWriterTest, UpdatesMergeQueueInOrderAndCarryTheServerVersion) {
  // Not stored yet: a pending row of the changes and the id, no base version, no previous data.
  auto first = fw::runSync(writer.update(Json{{"name", "A"}}, "/vehicles/v9", "v9", "vehicles"));
  // The id was not among the changes; it is added after them, hence its place at the end.
  EXPECT_EQ(first.row->dump(), R"({"name":"A","id":"v9"})");
  auto entries = outboxOf(*db);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].baseVersion, std::nullopt);
  EXPECT_EQ(entries[0].prevData, std::nullopt);
  EXPECT_EQ(fw::runSync(rows.localRow("vehicles", "v9"))->version, 0);

  serverRow("vehicles", Json{{"id", "v1"}, {"version", 3}, {"name", "T"}, {"plate", "P"}});
  fw::runSync(writer.update(Json{{"name", "T2"}}, "/vehicles/v1", "v1", "vehicles"));
  auto second = fw::runSync(
      writer.update(Json{{"plate", "Q"}, {"pending", false}, {"syncOrigin", "server"}}, "/vehicles/v1", "v1", "vehicles"));
  // The pending and syncOrigin fields stay out of the row, although the request body checked below
  // still carries them.
  EXPECT_EQ(second.row->dump(), R"({"id":"v1","version":3,"name":"T2","plate":"Q"})");
  const auto row = fw::runSync(rows.localRow("vehicles", "v1"));
  EXPECT_EQ(row->data.dump(), second.row->dump());
  EXPECT_EQ(row->origin, "pending");

  entries = outboxOf(*db);
  // Entry 0 belongs to v9; entries 1 and 2 are the two updates of v1.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_LT(entries[1].seq, entries[2].seq);
  EXPECT_EQ(entries[1].baseVersion, 3);
  EXPECT_EQ(entries[2].baseVersion, 3);  // the local row still holds the server's version
  EXPECT_EQ(entries[1].prevData, R"({"id":"v1","version":3,"name":"T","plate":"P"})");
  // Previous data is taken just before each write, so the second entry already shows the name T2
  // left by the first.
  EXPECT_EQ(entries[2].prevData, R"({"id":"v1","version":3,"name":"T2","plate":"P"})");
  EXPECT_EQ(entries[2].body, R"({"plate":"Q","pending":false,"syncOrigin":"server"})");
  EXPECT_EQ(entries[2].op, "update");
  EXPECT_EQ(entries[2].method, "PATCH");
}

TEST_F(LocalWriterTest, ThePolicyOfAnUpdateFollowsItsFields) {
  struct Case {
    Json changes;
    const char* policy;
  };
  // One field such as purchasePrice is enough to make the whole update server_wins, even next to a
  // name that alone would be client_wins.
  const std::vector<Case> cases = {
      {Json{{"name", "T"}}, "client_wins"},
      {Json{{"status", "active"}}, "server_wins"},
      {Json{{"fuelStatus", "low"}}, "server_wins"},
      {Json{{"name", "T"}, {"purchasePrice", 10}}, "server_wins"},
  };
  // All cases change the same row, but each still queues an entry of its own, so entry i belongs
  // to case i, and the action and the delete follow as entries 4 and 5.
  for (const auto& c : cases) fw::runSync(writer.update(c.changes, "/vehicles/v1", "v1", "vehicles"));
  // Sends only a name, which as an update would be client_wins; an action is server_wins whatever
  // its fields.
  fw::runSync(writer.action(Json{{"name", "T"}}, Json::object(), "/vehicles/v1/rename", "v1", "vehicles"));
  fw::runSync(writer.remove("/vehicles/v1", "v1", "vehicles"));
  const auto entries = outboxOf(*db);
  ASSERT_EQ(entries.size(), cases.size() + 2);
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(entries[i].policy, cases[i].policy) << cases[i].changes.dump();
  EXPECT_EQ(entries[4].policy, "server_wins");
  EXPECT_EQ(entries[5].policy, "server_wins");
}

TEST_F(LocalWriterTest, DeletesLeaveTombstonesAndAnUpdateRevivesOne) {
  auto gone = fw::runSync(writer.remove("/pois/p1", "p1", "pois"));
  EXPECT_EQ(gone.row, std::nullopt);
  auto tomb = fw::runSync(rows.localRow("pois", "p1"));
  ASSERT_TRUE(tomb);
  // Deleting a row that was never stored still leaves a tombstone, holding nothing but the id.
  EXPECT_EQ(tomb->data.dump(), R"({"id":"p1"})");
  EXPECT_TRUE(tomb->deletedAt);

  serverRow("pois", Json{{"id", "p2"}, {"version", 5}, {"name", "Depot"}});
  fw::runSync(writer.remove("/pois/p2", "p2", "pois"));
  tomb = fw::runSync(rows.localRow("pois", "p2"));
  EXPECT_EQ(tomb->data.dump(), R"({"id":"p2","version":5,"name":"Depot"})");
  // Tombstones are not counted as rows, yet they are still listed as pending.
  EXPECT_EQ(fw::runSync(rows.countRows("pois")), 0);
  EXPECT_EQ(fw::runSync(rows.pendingRowIds("pois")), (std::set<std::string>{"p1", "p2"}));

  const auto entries = outboxOf(*db);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].op, "delete");
  EXPECT_EQ(entries[1].method, "DELETE");
  // A delete has no body at all, which is not the same as the empty object an action may send.
  EXPECT_EQ(entries[1].body, std::nullopt);
  EXPECT_EQ(entries[1].baseVersion, 5);

  fw::runSync(writer.update(Json{{"name", "Back"}}, "/pois/p2", "p2", "pois"));
  const auto revived = fw::runSync(rows.localRow("pois", "p2"));
  EXPECT_FALSE(revived->deletedAt);
  // Only p2 is back; p1 is still a tombstone and stays out of the count.
  EXPECT_EQ(fw::runSync(rows.countRows("pois")), 1);
}

TEST_F(LocalWriterTest, ActionsSendTheirBodyAndMergeTheirPatch) {
  serverRow("missions", Json{{"id", "m1"}, {"status", "planned"}});
  // The first argument goes to the server as the body and the second is merged into the local row,
  // so driverId shows up in the entry but not in the row.
  auto queued =
      fw::runSync(writer.action(Json{{"driverId", "d1"}}, Json{{"status", "assigned"}}, "/missions/m1/assign", "m1",
                                "missions", "PATCH"));
  EXPECT_EQ(queued.row->dump(), R"({"id":"m1","status":"assigned"})");
  // A null patch leaves the row's data as it was, and with no method given the action goes out as
  // POST.
  fw::runSync(writer.action(Json::object(), Json(), "/missions/m1/start", "m1", "missions"));
  const auto entries = outboxOf(*db);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].method, "PATCH");
  EXPECT_EQ(entries[0].op, "action");
  EXPECT_EQ(entries[0].body, R"({"driverId":"d1"})");
  EXPECT_EQ(entries[1].method, "POST");
  EXPECT_EQ(entries[1].body, "{}");
  EXPECT_EQ(fw::runSync(rows.localRow("missions", "m1"))->data.dump(), R"({"id":"m1","status":"assigned"})");
}

TEST_F(LocalWriterTest, RequeueChoosesItsOpAndBaseVersion) {
  struct Case {
    bool isCreate;
    const char* method;
    std::optional<std::int64_t> base;
    const char* op;
  };
  // The create flag decides first; without it DELETE gives a delete and the other methods give an
  // update.
  const std::vector<Case> cases = {
      {true, "POST", std::nullopt, "create"},
      {false, "DELETE", 4, "delete"},
      {false, "PATCH", 9, "update"},
      {false, "POST", std::nullopt, "update"},  // a refused action comes back as an update
  };
  serverRow("alertRules", Json{{"id", "r1"}, {"version", 2}, {"kept", 1}});
  for (const auto& c : cases) {
    fw::runSync(writer.requeue(c.base, Json{{"name", "n"}}, c.isCreate, c.method, "/alert-rules/r1", "r1", "alertRules"));
    // Every round adds to the same outbox, so the entry just queued is the last one.
    const auto entry = outboxOf(*db).back();
    EXPECT_EQ(entry.op, c.op) << c.method;
    EXPECT_EQ(entry.method, c.method);
    // Without one given, the row's own version (2) stands.
    EXPECT_EQ(entry.baseVersion, c.base ? c.base : std::optional<std::int64_t>(2));
  }
  // Even a requeued create merges its body over the row.
  const auto row = fw::runSync(rows.localRow("alertRules", "r1"));
  // The version in the data is still 2 although base versions 4 and 9 were passed: those go to the
  // entries only.
  EXPECT_EQ(row->data.dump(), R"({"id":"r1","version":2,"kept":1,"name":"n"})");
  // Two updates follow the DELETE case, so the row has to end up alive.
  EXPECT_FALSE(row->deletedAt);
}

TEST_F(LocalWriterTest, AFailedWriteLeavesNeitherTheRowNorTheEntry) {
  try {
    fw::runSync(writer.update(Json{{"name", "x"}}, "/orders/1", "1", "orders"));
    FAIL() << "an unknown scope was written";
  } catch (const app::ArgumentError& e) {
    EXPECT_EQ(e.name(), "scope");
  }
  serverRow("drivers", Json{{"id", "d1"}, {"name", "Ali"}});
  // The last argument is the idempotency key, given here instead of a generated one so that the
  // next create can collide with it.
  fw::runSync(writer.create(Json::object(), "/drivers", Json{{"id", "d1"}, {"name", "first"}}, "drivers", "key-1"));
  // The idempotency key is unique: the second write fails and its row change is rolled back.
  EXPECT_THROW(
      fw::runSync(writer.create(Json::object(), "/drivers", Json{{"id", "d1"}, {"name", "second"}}, "drivers", "key-1")),
      fw::DbError);
  EXPECT_EQ(fw::runSync(rows.localRow("drivers", "d1"))->data.dump(), R"({"id":"d1","name":"first"})");
  EXPECT_EQ(outboxOf(*db).size(), 1u);
  // The failed second create must not be counted, so one entry is pending.
  EXPECT_EQ(fw::runSync(writer.pendingCount()), 1);
}

TEST_F(LocalWriterTest, PendingCountCountsHeldAndLeasedEntries) {
  // The three entries share a path and differ in their row id, which the statements below use to
  // pick them out.
  for (const char* id : {"a", "b", "c"}) fw::runSync(writer.update(Json{{"n", 1}}, "/pois/x", id, "pois"));
  fw::runSync(db->run([](fw::Connection& c) {
    c.execute("UPDATE outbox SET lease_until = 99 WHERE row_id = 'a'");
    // Entry b now has an error and a later attempt time, entry a a lease, and entry c is
    // untouched; all three still count.
    c.execute("UPDATE outbox SET last_error = 'create_refused', next_attempt_at = 5 WHERE row_id = 'b'");
  }));
  EXPECT_EQ(fw::runSync(writer.pendingCount()), 3);
}

// The statements of one update, as the store's connection runs them.
TEST_F(LocalWriterTest, AnUpdateWritesItsRowAndItsEntryInOneTransaction) {
  serverRow("vehicles", Json{{"id", "v1"}, {"version", 2}, {"name", "T"}});
  // Shared pointers copied into the hook keep the list and its mutex alive for as long as the
  // connection holds the hook.
  auto statements = std::make_shared<std::vector<std::string>>();
  auto guard = std::make_shared<std::mutex>();
  fw::runSync(db->run([statements, guard](fw::Connection& c) {
    c.setAfterStatementHookForTesting([statements, guard](std::string_view sql) {
      std::lock_guard lock(*guard);
      statements->emplace_back(sql);
    });
  }));
  fw::runSync(writer.update(Json{{"name", "T2"}}, "/vehicles/v1", "v1", "vehicles"));
  // The hook has to go before the lock below is taken: outboxOf runs statements while that lock is
  // held, and a hook waiting for the same mutex would block the test for good.
  fw::runSync(db->run([](fw::Connection& c) { c.setAfterStatementHookForTesting({}); }));

  std::lock_guard lock(*guard);
  std::vector<std::string> writes;
  // Drops the reads and cuts each write at its column list, so that "INSERT INTO vehicles (id,
  // ..." becomes "INSERT INTO vehicles"; a statement without " (" stays whole.
  for (const auto& s : *statements)
    if (s.rfind("SELECT", 0) != 0) writes.push_back(s.substr(0, s.find(" (")));
  // One BEGIN and one COMMIT enclose both inserts, the row first and the entry second.
  EXPECT_EQ(writes, (std::vector<std::string>{"BEGIN EXCLUSIVE", "INSERT INTO vehicles", "INSERT INTO \"outbox\"",
                                              "COMMIT"}));
  EXPECT_EQ(outboxOf(*db).size(), 1u);
  EXPECT_EQ(fw::runSync(rows.pendingRowIds("vehicles")), (std::set<std::string>{"v1"}));
}

// A process that dies between the row and the entry, or before the commit, leaves
// neither: the child runs the writer on its own worker and is killed from inside it.
TEST(LocalWriterCrash, AKilledWorkerLeavesNeitherTheRowNorTheEntry) {
  // The text is matched against the start of each statement, so it has to be spelled as the
  // writer's SQL is, including the quotes around outbox.
  struct Case {
    const char* killAfter;  // the statement after which the process dies
    bool committed;
  };
  const std::vector<Case> cases = {
      {"INSERT INTO vehicles", false},
      {"INSERT INTO \"outbox\"", false},
      {"COMMIT", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.killAfter);
    TempDir dir;
    {
      // The store is closed again before the fork, because a child gets only the thread that
      // called fork: a database worker started earlier would not exist there.
      auto db = openStore(dir.path());
      ASSERT_TRUE(fw::runSync(app::LocalRows(*db).applyServerRow("vehicles", Json{{"id", "v1"}, {"name", "T"}}, 1)));
      fw::runSync(db->close());
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Ends a child that hangs after 30 seconds; SIGALRM then fails the check for SIGKILL instead
      // of leaving the parent waiting forever.
      alarm(30);
      try {
        auto db = openStore(dir.path());
        const std::string killAfter = c.killAfter;
        fw::runSync(db->run([killAfter](fw::Connection& conn) {
          conn.setAfterStatementHookForTesting([killAfter](std::string_view sql) {
            // SIGKILL cannot be caught, so no destructor or rollback code runs in the child, and
            // only what is in the database files counts. The hook fires after the statement, so in
            // the COMMIT case the transaction is already complete.
            if (sql.rfind(killAfter, 0) == 0) kill(getpid(), SIGKILL);
          });
        }));
        LocalWriter writer(*db);
        fw::runSync(writer.update(Json{{"name", "T2"}}, "/vehicles/v1", "v1", "vehicles"));
      } catch (...) {
        // _exit skips the exit handlers and stream buffers copied from the parent, and keeps the
        // child from running on into the rest of the test program. Code 2 means that something
        // threw.
        _exit(2);
      }
      _exit(3);  // the writer finished without passing the statement
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that exited by itself was never killed by the hook, so the case proves nothing; the
    // printed code, 2 or 3, tells why.
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    // Opening the store again is what drops a transaction that was cut off, so the checks see what
    // the app would find at its next start.
    auto db = openStore(dir.path());
    app::LocalRows rows(*db);
    const auto row = fw::runSync(rows.localRow("vehicles", "v1"));
    ASSERT_TRUE(row);
    const auto entries = outboxOf(*db);
    if (c.committed) {
      EXPECT_EQ(entries.size(), 1u);
      EXPECT_EQ(row->origin, "pending");
      EXPECT_EQ(row->data["name"], "T2");
    } else {
      // Without a commit the server's row is back unchanged, rather than missing or half written.
      EXPECT_TRUE(entries.empty());
      EXPECT_EQ(row->origin, "server");
      EXPECT_EQ(row->data["name"], "T");
    }
    fw::runSync(db->close());
  }
}

}  // namespace
