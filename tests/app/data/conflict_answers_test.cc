/*
 * Runs the answers to a stored sync conflict against a store in a temporary directory and checks
 * what each one leaves behind. A test writes a conflict with record(), answers it through answers,
 * and reads the results back from the local row, the outbox and the conflict itself. Time comes
 * from the clock member, and the hooks only write to announced, refreshes and wakes, so each side
 * effect can be counted. The store calls are tasks, and fw::runSync drives each of them to its end
 * before the test goes on.
 */
#include <async/run_sync.h>
#include <db/connection.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "data/local/app_database.h"
#include "data/local/argument_error.h"
#include "data/local/local_rows.h"
#include "data/sync/conflict_answers.h"
#include "data/sync/conflicts_companion.h"
#include "data/sync/local_writer.h"
#include "data/sync/outbox_entry.h"
#include "local_store_fixture.h"

namespace {

using namespace store_testing;
using app::ConflictAnswers;
using app::ConflictsCompanion;
using app::SyncConflict;
using Json = nlohmann::ordered_json;

// The pointer is a parameter and so is copied into the coroutine's frame; the task does not depend
// on the lambda that created it. The counter must outlive the task.
fw::Task<void> countRefresh(int* refreshes) {
  ++*refreshes;
  co_return;
}

class ConflictAnswersTest : public ::testing::Test {
 protected:
  ConflictAnswersTest()
      : db(openStore(dir.path())),
        rows(*db),
        writer(*db, [this] { return clock.load(); }),
        answers(*db, writer,
                ConflictAnswers::Hooks{[this](const std::string& scope) { announced.push_back(scope); },
                                       [this] { return countRefresh(&refreshes); }, [this] { ++wakes; }},
                [this] { return clock.load(); }) {}
  // The store is closed here, while its directory and the objects built on it still exist; members
  // are destroyed only after this body.
  ~ConflictAnswersTest() override { fw::runSync(db->close()); }

  std::int64_t record(ConflictsCompanion conflict) {
    // The lambda holds its own copy of the conflict. The number that insertInto returns is what
    // the tests use as the conflict's id.
    return fw::runSync(db->run([conflict](fw::Connection& c) { return conflict.insertInto(c); }));
  }

  // Sets up a refused edit: the local row holds the server's version 4 with the name "theirs", and
  // the conflict holds the refused body with the name "mine". The plate is in the server's row
  // only, so a merge can be told from a replacement.
  std::int64_t versionConflict() {
    // The engine left the server's row in place after the refusal.
    EXPECT_TRUE(fw::runSync(rows.applyServerRow("vehicles", Json{{"id", "v1"}, {"version", 4}, {"name", "theirs"},
                                                                 {"plate", "SRV"}})));
    auto c = ConflictsCompanion::insert("k-1", "vehicles", "v1", "version_conflict", "PATCH", "/vehicles/v1", 100);
    c.body = std::optional<std::string>(R"({"name":"mine"})");
    c.serverVersion = std::optional<std::int64_t>(4);
    return record(c);
  }

  // Takes only ids of stored conflicts, since the row is dereferenced without a test.
  SyncConflict conflict(std::int64_t id) {
    return fw::runSync(db->run([id](fw::Connection& c) {
      return SyncConflict::fromRow(*c.queryOne("SELECT * FROM conflicts WHERE id = ?", {id}));
    }));
  }

  // Sorted by seq, so the indexes used in the tests follow the order of the queue.
  std::vector<app::OutboxEntry> outbox() {
    return fw::runSync(db->run([](fw::Connection& c) {
      std::vector<app::OutboxEntry> entries;
      for (const auto& row : c.query("SELECT * FROM outbox ORDER BY seq")) entries.push_back(app::OutboxEntry::fromRow(row));
      return entries;
    }));
  }

  // The order of these members matters. They are built from top to bottom, so dir exists before
  // the store is opened in it and answers comes after all that it uses; they are destroyed in
  // reverse, so the directory goes last.
  TempDir dir;
  std::unique_ptr<app::AppDatabase> db;
  app::LocalRows rows;
  // Tests set this to move time. The starting value is the resolvedAt expected where a test leaves
  // it alone.
  std::atomic<std::int64_t> clock{5000};
  app::LocalWriter writer;
  std::vector<std::string> announced;
  int refreshes = 0;
  int wakes = 0;
  ConflictAnswers answers;
};

TEST_F(ConflictAnswersTest, KeepMineSendsMyChangeAgainOnTheServersVersion) {
  const std::int64_t id = versionConflict();
  fw::runSync(answers.keepMine(id));

  const auto row = fw::runSync(rows.localRow("vehicles", "v1"));
  // The conflict's body is laid over the server's row: the name comes from the refused change,
  // while version and plate stay the server's.
  EXPECT_EQ(row->data.dump(), R"({"id":"v1","version":4,"name":"mine","plate":"SRV"})");
  EXPECT_EQ(row->origin, "pending");
  const auto entries = outbox();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].op, "update");
  EXPECT_EQ(entries[0].method, "PATCH");
  // The change is now based on the version the server holds, not on the older one that led to the
  // refusal.
  EXPECT_EQ(entries[0].baseVersion, 4);
  EXPECT_EQ(entries[0].body, R"({"name":"mine"})");
  EXPECT_NE(entries[0].key, "k-1");  // a new idempotency key

  const SyncConflict answered = conflict(id);
  EXPECT_EQ(answered.resolution, "kept_mine");
  EXPECT_EQ(answered.resolvedAt, 5000);
  // One answer gives exactly one announcement, one refresh and one wake.
  EXPECT_EQ(announced, (std::vector<std::string>{"vehicles"}));
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(wakes, 1);
  EXPECT_TRUE(fw::runSync(answers.openConflicts()).empty());
}

TEST_F(ConflictAnswersTest, KeepBothSendsTheCreateAgainConfirmed) {
  auto c = ConflictsCompanion::insert("k-2", "customers", "c1", "possible_duplicate", "POST", "/customers", 100);
  c.body = std::optional<std::string>(R"({"id":"c1","name":"ACME"})");
  c.serverVersion = std::optional<std::int64_t>(7);
  c.message = std::optional<std::string>("ACME SARL");
  const std::int64_t id = record(c);
  fw::runSync(answers.keepBoth(id));

  const auto row = fw::runSync(rows.localRow("customers", "c1"));
  // No row was stored for this customer before, so the answer itself must have written it.
  ASSERT_TRUE(row);
  // The confirmation is added after the original fields, and the same body goes to the local row
  // and to the outbox.
  EXPECT_EQ(row->data.dump(), R"({"id":"c1","name":"ACME","confirmDuplicate":true})");
  const auto entries = outbox();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].op, "create");
  EXPECT_EQ(entries[0].body, R"({"id":"c1","name":"ACME","confirmDuplicate":true})");
  // A create has no version to build on, even though the conflict carries a server version of 7.
  EXPECT_EQ(entries[0].baseVersion, std::nullopt);
  EXPECT_EQ(conflict(id).resolution, "kept_both");
}

TEST_F(ConflictAnswersTest, KeepMineOfADeleteQueuesTheDeleteAgain) {
  ASSERT_TRUE(fw::runSync(rows.applyServerRow("pois", Json{{"id", "p1"}, {"version", 2}})));
  const std::int64_t id =
      record(ConflictsCompanion::insert("k-3", "pois", "p1", "version_conflict", "DELETE", "/pois/p1", 100));
  fw::runSync(answers.keepMine(id));
  const auto row = fw::runSync(rows.localRow("pois", "p1"));
  // The row is still there after the answer, marked as deleted rather than removed.
  EXPECT_TRUE(row->deletedAt);
  ASSERT_EQ(outbox().size(), 1u);
  EXPECT_EQ(outbox()[0].op, "delete");
  EXPECT_EQ(outbox()[0].body, std::nullopt);
}

TEST_F(ConflictAnswersTest, DismissAndTakeServerOnlyAnswer) {
  const std::int64_t deleted =
      record(ConflictsCompanion::insert("k-4", "pois", "gone", "deleted", "PATCH", "/pois/gone", 100));
  const std::int64_t won = versionConflict();
  fw::runSync(answers.dismiss(deleted));
  fw::runSync(answers.takeServer(won));
  // There was no local row for this conflict, and dismissing it must not create one.
  EXPECT_EQ(fw::runSync(rows.localRow("pois", "gone")), std::nullopt);
  EXPECT_EQ(fw::runSync(rows.localRow("vehicles", "v1"))->data["name"], "theirs");
  EXPECT_TRUE(outbox().empty());
  EXPECT_EQ(conflict(deleted).resolution, "dismissed");
  EXPECT_EQ(conflict(won).resolution, "took_server");
  // Each of the two answers refreshes once. Neither queues anything, so there is nothing to wake
  // the sender for.
  EXPECT_EQ(refreshes, 2);
  EXPECT_EQ(wakes, 0);
}

// An answered conflict keeps its first answer and time, whatever comes second.
TEST_F(ConflictAnswersTest, ASecondAnswerChangesNothing) {
  using Answer = fw::Task<void> (ConflictAnswers::*)(std::int64_t) const;
  // Pairs each answer with the text it must store, so that one loop can run them all through a
  // pointer to member.
  struct Named {
    const char* resolution;
    Answer answer;
  };
  const std::vector<Named> all = {{"dismissed", &ConflictAnswers::dismiss},
                                  {"took_server", &ConflictAnswers::takeServer},
                                  {"kept_mine", &ConflictAnswers::keepMine},
                                  {"kept_both", &ConflictAnswers::keepBoth}};
  for (const auto& first : all) {
    // Runs all 16 ordered pairs, including the same answer given twice.
    for (const auto& second : all) {
      SCOPED_TRACE(std::string(first.resolution) + " then " + second.resolution);
      // The store is shared by all rounds, so the outbox and row v1 may hold results of earlier
      // ones. This is why the checks compare with values taken after the first answer instead of
      // fixed counts.
      auto c = ConflictsCompanion::insert("k", "vehicles", "v1", "version_conflict", "PATCH", "/vehicles/v1", 100);
      c.body = std::optional<std::string>(R"({"name":"mine"})");
      const std::int64_t id = record(c);
      clock = 6000;
      fw::runSync((answers.*first.answer)(id));
      const SyncConflict afterFirst = conflict(id);
      const auto queued = outbox().size();
      const auto row = fw::runSync(rows.localRow("vehicles", "v1"));
      // Time moves on between the answers; a second answer that wrote its own time would show up
      // as 7000 instead of 6000.
      clock = 7000;
      fw::runSync((answers.*second.answer)(id));
      // Compares the conflict as a whole, so a change in a field not named below is caught too.
      EXPECT_EQ(conflict(id), afterFirst);
      EXPECT_EQ(conflict(id).resolution, first.resolution);
      EXPECT_EQ(conflict(id).resolvedAt, 6000);
      EXPECT_EQ(outbox().size(), queued);
      EXPECT_EQ(fw::runSync(rows.localRow("vehicles", "v1")), row);
    }
  }
}

TEST_F(ConflictAnswersTest, AMissingConflictOrABadBodyChangesNothing) {
  fw::runSync(answers.dismiss(999));
  EXPECT_EQ(refreshes, 1);  // dismiss still refreshes
  fw::runSync(answers.keepMine(999));
  fw::runSync(answers.keepBoth(999));
  // The two keep answers return quietly for an unknown id, without a refresh; the count is still
  // the one from dismiss.
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(wakes, 0);

  auto bad = ConflictsCompanion::insert("k-5", "vehicles", "v1", "version_conflict", "PATCH", "/vehicles/v1", 100);
  // This is valid JSON but an array, so it has no fields to lay over a row.
  bad.body = std::optional<std::string>("[1,2]");
  const std::int64_t badId = record(bad);
  EXPECT_ANY_THROW(fw::runSync(answers.keepMine(badId)));
  EXPECT_ANY_THROW(fw::runSync(answers.keepBoth(badId)));

  auto retired = ConflictsCompanion::insert("k-6", "orders", "o1", "rejected", "PATCH", "/orders/o1", 100);
  // The body is a proper object here, so the refusal has another cause than in the case before,
  // and it must arrive as this exact error type.
  retired.body = std::optional<std::string>(R"({"a":1})");
  const std::int64_t retiredId = record(retired);
  EXPECT_THROW(fw::runSync(answers.keepMine(retiredId)), app::ArgumentError);

  // A failed answer must leave no half-done work: nothing is queued or announced, and both
  // conflicts stay open and can be answered later.
  EXPECT_TRUE(outbox().empty());
  EXPECT_EQ(conflict(badId).resolvedAt, std::nullopt);
  EXPECT_EQ(conflict(retiredId).resolvedAt, std::nullopt);
  EXPECT_TRUE(announced.empty());
}

TEST_F(ConflictAnswersTest, OpenConflictsNewestFirst) {
  const std::int64_t a = record(ConflictsCompanion::insert("a", "pois", "1", "rejected", "PATCH", "/pois/1", 10));
  const std::int64_t b = record(ConflictsCompanion::insert("b", "pois", "2", "rejected", "PATCH", "/pois/2", 30));
  const std::int64_t c = record(ConflictsCompanion::insert("c", "pois", "3", "rejected", "PATCH", "/pois/3", 20));
  // Of the values 10, 30 and 20 given last in the inserts, this takes away the middle one. The
  // list must then run from 30 to 10, against the order of insertion.
  fw::runSync(answers.dismiss(c));
  const auto open = fw::runSync(answers.openConflicts());
  ASSERT_EQ(open.size(), 2u);
  EXPECT_EQ(open[0].id, b);
  EXPECT_EQ(open[1].id, a);
  EXPECT_EQ(open[0].resolvedAt, std::nullopt);
  EXPECT_EQ(open[0].resolution, std::nullopt);
}

}  // namespace
