/*
 * Drives an asynchronous SQLite wrapper against real files in a temporary directory. Closures and
 * SQL run on a database worker thread, while the tasks that wait for them are driven from the
 * test's own thread. runSync waits for one task; StartedTask sets a task going without waiting, so
 * several can be in flight until runLoopUntil sees its condition hold. Ordering, errors, closing
 * and destruction are judged by what the tasks return and what a reopened file contains. The last
 * two tests run the same transaction in a forked child, once killed halfway and once left to
 * finish.
 */
#include <async/run_sync.h>
#include <db/connection.h>
#include <db/database.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/db/killed_child.h"
#include "framework/db/started_task.h"
#include "framework/db/temp_dir.h"

namespace {

using fw::Connection;
using fw::Database;
using fw::DbError;
using testsupport::StartedTask;
using testsupport::TempDir;
using namespace std::chrono_literals;

const std::string kDatabaseKey = "5b0e8c1f2a3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f6071829304152637";

// Preparation callback for a connection. Cipher and key come before the CREATE TABLE because that
// is the first statement to touch the file's pages. IF NOT EXISTS lets the same callback serve a
// reopening, where earlier rows must survive.
void keyed(Connection& c) {
  c.execute("PRAGMA cipher = 'chacha20'");
  c.execute("PRAGMA key = " + Connection::quoteLiteral(kDatabaseKey));
  c.execute("CREATE TABLE IF NOT EXISTS events (seq INTEGER PRIMARY KEY AUTOINCREMENT, who TEXT NOT NULL)");
}

std::vector<std::string> whoOf(const std::vector<fw::Row>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.getText("who"));
  return out;
}

// Ordering by seq returns the names in insertion order, so tests can compare whole lists. The
// coroutine keeps only a reference to db, which must outlive the task.
fw::Task<std::vector<std::string>> events(Database& db) {
  co_return whoOf(co_await db.query("SELECT who FROM events ORDER BY seq"));
}

// Runs fn and hands back the DbError it throws. If nothing is thrown the result has code 0, so a
// caller's comparison fails with a readable value; exceptions of other types pass through to the
// test.
template <class F>
DbError databaseErrorOf(F&& fn) {
  try {
    fn();
  } catch (const DbError& e) {
    return e;
  }
  return DbError(0, "no error");
}

class DatabaseTest : public ::testing::Test {
 protected:
  std::unique_ptr<Database> openKeyed() { return Database::open(path, keyed); }
  TempDir dir;
  // Must stay declared after dir, because members are initialised in declaration order and this
  // initialiser calls dir.
  std::string path = dir.file("store.db");
};

TEST_F(DatabaseTest, StatementsRunOnTheWorkerAndResultsResumeOnTheMainThread) {
  auto db = openKeyed();
  const auto mainThread = std::this_thread::get_id();
  struct Seen {
    std::thread::id body;
    std::thread::id afterRun;
    std::thread::id afterQuery;
    std::thread::id afterTransaction;
  };
  // The lambda captures nothing and takes pointers instead: parameters are copied into the
  // coroutine frame, whereas captures would live in the lambda object.
  auto work = [](Database* d, Seen* seen) -> fw::Task<void> {
    auto asking = d->run([](Connection&) { return std::this_thread::get_id(); });
    seen->body = co_await asking;
    seen->afterRun = std::this_thread::get_id();
    co_await d->query("SELECT 1");
    seen->afterQuery = std::this_thread::get_id();
    auto inserting = d->transaction([](Connection& c) { c.execute("INSERT INTO events (who) VALUES ('a')"); });
    co_await inserting;
    seen->afterTransaction = std::this_thread::get_id();
  };
  Seen seen;
  fw::runSync(work(db.get(), &seen));
  EXPECT_NE(seen.body, mainThread);
  EXPECT_EQ(seen.afterRun, mainThread);
  EXPECT_EQ(seen.afterQuery, mainThread);
  EXPECT_EQ(seen.afterTransaction, mainThread);
}

TEST_F(DatabaseTest, ConvenienceCallsBindAndReturnTypedResults) {
  auto db = openKeyed();
  // The apostrophe and the non-ASCII letter would expose values spliced into the SQL or mangled on
  // the way. Two rows in one statement give a count of 2.
  EXPECT_EQ(fw::runSync(db->execute("INSERT INTO events (who) VALUES (?), (?)", {"o'brien", "Zoë"})), 2);
  EXPECT_EQ(fw::runSync(events(*db)), (std::vector<std::string>{"o'brien", "Zoë"}));
  const auto one =
      fw::runSync(db->queryOne("SELECT seq, who FROM events WHERE who = :w", fw::Params::named({{"w", "Zoë"}})));
  ASSERT_TRUE(one);
  EXPECT_EQ(one->getInt("seq"), 2);
  // No matching row is an empty result, not an error.
  EXPECT_FALSE(fw::runSync(db->queryOne("SELECT who FROM events WHERE who = ?", {"nobody"})));
  EXPECT_EQ(fw::runSync(db->scalar("SELECT count(*) FROM events")).asInt(), 2);
  // A move-only result travels back as well.
  auto owned = fw::runSync(db->run([](Connection& c) { return std::make_unique<std::int64_t>(c.userVersion()); }));
  ASSERT_TRUE(owned);
  // A new SQLite file has user version 0, and keyed leaves it alone.
  EXPECT_EQ(*owned, 0);
}

TEST_F(DatabaseTest, ErrorsReachTheAwaitingTask) {
  auto db = openKeyed();
  fw::runSync(db->execute("CREATE TABLE u (k TEXT UNIQUE)"));
  fw::runSync(db->execute("INSERT INTO u (k) VALUES ('a')"));
  // 2067 is SQLite's extended code for a UNIQUE violation, 19 + 8 * 256, so the test also pins
  // that the extended code is reported and not the plain 19.
  EXPECT_EQ(databaseErrorOf([&] { fw::runSync(db->execute("INSERT INTO u (k) VALUES ('a')")); }).code(), 2067);
  // An exception that is not a DbError must cross from the worker with its own type.
  EXPECT_THROW(fw::runSync(db->run([](Connection&) -> int { throw std::out_of_range("mine"); })), std::out_of_range);
  // The worker goes on after a failure.
  EXPECT_EQ(fw::runSync(db->scalar("SELECT count(*) FROM u")).asInt(), 1);
}

TEST_F(DatabaseTest, TransactionCommitsOrRollsBackAsOneUnit) {
  auto db = openKeyed();
  const int n = fw::runSync(db->transaction([](Connection& c) {
    c.execute("INSERT INTO events (who) VALUES ('a')");
    c.execute("INSERT INTO events (who) VALUES ('b')");
    return 2;
  }));
  EXPECT_EQ(n, 2);
  // The throw after the insert must undo 'c' and still reach the caller as the original
  // logic_error; the list below therefore holds just a and b.
  EXPECT_THROW(fw::runSync(db->transaction([](Connection& c) {
                 c.execute("INSERT INTO events (who) VALUES ('c')");
                 throw std::logic_error("abandon");
               })),
               std::logic_error);
  EXPECT_EQ(fw::runSync(events(*db)), (std::vector<std::string>{"a", "b"}));
  // The rollback must also leave the connection outside a transaction, ready for the next one.
  EXPECT_FALSE(fw::runSync(db->run([](Connection& c) { return c.inTransaction(); })));
}

// While one task's transaction is open on the worker, the statements of other tasks wait
// behind it: they see all of it or none of it.
TEST_F(DatabaseTest, StatementsOfOtherTasksNeverInterleaveInATransaction) {
  auto db = openKeyed();
  // Atomic because the worker sets it while the main thread polls it.
  std::atomic<bool> entered{false};
  std::promise<void> release;
  auto released = release.get_future().share();
  StartedTask<void> owner(db->transaction([&entered, released](Connection& c) {
    c.execute("INSERT INTO events (who) VALUES ('A1')");
    entered = true;
    // The bounded wait turns a missing release into a failed task, where an endless one would
    // block the worker and everything queued behind it.
    if (released.wait_for(10s) != std::future_status::ready) throw std::runtime_error("never released");
    c.execute("INSERT INTO events (who) VALUES ('A2')");
  }));
  ASSERT_TRUE(fw::runLoopUntil([&] { return entered.load(); }));
  // Both are queued now, while the transaction waits between its two statements.
  StartedTask<int> writer(db->execute("INSERT INTO events (who) VALUES ('B')"));
  StartedTask<std::vector<std::string>> reader(events(*db));
  // Has to be checked before the release: until then the worker is held inside the transaction and
  // cannot have reached this insert.
  EXPECT_FALSE(writer.done());
  release.set_value();
  ASSERT_TRUE(fw::runLoopUntil([&] { return owner.done() && writer.done() && reader.done(); }));
  owner.get();
  EXPECT_EQ(writer.get(), 1);
  EXPECT_EQ(reader.get(), (std::vector<std::string>{"A1", "A2", "B"}));
}

TEST_F(DatabaseTest, PreparationRunsBeforeOpeningAndBeforeAnyQueuedStatement) {
  // Declared before db, so it outlives the worker whose callbacks hold a reference to it.
  std::vector<std::string> order;  // touched on the worker only until the results are back
  fw::DatabaseOptions options;
  options.beforeOpen = [&order, p = path] {
    order.push_back(std::filesystem::exists(p) ? "beforeOpen: file exists" : "beforeOpen: no file yet");
  };
  options.prepare = [&order](Connection& c) {
    keyed(c);
    c.setUserVersion(7);
    order.push_back("prepare");
  };
  Database db(path, std::move(options));
  StartedTask<std::int64_t> first(db.run([&order](Connection& c) {
    order.push_back("statement");
    return c.userVersion();
  }));
  ASSERT_TRUE(fw::runLoopUntil([&] { return first.done(); }));
  // The 7 was set in prepare, so the statement ran on the connection that had been prepared.
  EXPECT_EQ(first.get(), 7);
  EXPECT_EQ(order, (std::vector<std::string>{"beforeOpen: no file yet", "prepare", "statement"}));
}

TEST_F(DatabaseTest, AFailedOpeningFailsEveryStatementWithItsError) {
  struct Case {
    const char* name;
    std::string path;
    std::function<void(Connection&)> prepare;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"missing directory", dir.file("absent/store.db"), {}, "cannot open database " + dir.file("absent/store.db")},
      {"preparation fails", path, [](Connection& c) { c.execute("CREATE TABLE t (x"); }, "incomplete input"},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    auto db = Database::open(tc.path, tc.prepare);
    const DbError atReady = databaseErrorOf([&] { fw::runSync(db->ready()); });
    const DbError atQuery = databaseErrorOf([&] { fw::runSync(db->scalar("SELECT 1")); });
    // A nonzero code rules out the "no error" result of databaseErrorOf.
    EXPECT_NE(atReady.code(), 0);
    EXPECT_NE(std::string(atReady.what()).find(tc.message), std::string::npos) << atReady.what();
    // The later statement must report the stored opening error, not one of its own.
    EXPECT_EQ(std::string(atQuery.what()), std::string(atReady.what()));
    EXPECT_EQ(atQuery.code(), atReady.code());
    // Closing must succeed even though opening failed; an exception here would fail the test.
    fw::runSync(db->close());
  }
}

TEST_F(DatabaseTest, CloseFinishesTheQueuedWorkFirst) {
  auto db = openKeyed();
  std::vector<std::unique_ptr<StartedTask<int>>> inserts;
  for (int i = 0; i < 20; ++i)
    inserts.push_back(std::make_unique<StartedTask<int>>(db->execute("INSERT INTO events (who) VALUES (?)", {i})));
  // The order matters: twenty inserts are already queued, a second close must complete as well,
  // and the last insert arrives after closing has begun.
  StartedTask<void> closing(db->close());
  StartedTask<void> closingAgain(db->close());
  StartedTask<int> late(db->execute("INSERT INTO events (who) VALUES ('late')"));
  ASSERT_TRUE(fw::runLoopUntil([&] { return closing.done() && closingAgain.done() && late.done(); }));
  closing.get();
  closingAgain.get();
  for (auto& insert : inserts) {
    ASSERT_TRUE(insert->done());
    EXPECT_EQ(insert->get(), 1);
  }
  const DbError e = databaseErrorOf([&] { late.get(); });
  EXPECT_EQ(e.code(), DbError::kMisuse);
  EXPECT_STREQ(e.what(), "database is closed");
  db.reset();
  auto reopened = openKeyed();
  // 20 and not 21: the refused insert left no row.
  EXPECT_EQ(fw::runSync(reopened->scalar("SELECT count(*) FROM events")).asInt(), 20);
}

TEST_F(DatabaseTest, DestroyingTheDatabaseFinishesItsQueueAndLaterTasksFail) {
  auto db = openKeyed();
  std::vector<std::unique_ptr<StartedTask<int>>> inserts;
  for (int i = 0; i < 10; ++i)
    inserts.push_back(std::make_unique<StartedTask<int>>(db->execute("INSERT INTO events (who) VALUES ('x')")));
  // Held without being started, so nothing of it is queued when the database goes away.
  fw::Task<int> notStarted = db->execute("INSERT INTO events (who) VALUES ('never')");
  db.reset();  // joins the worker: the queued inserts are done now
  // The inserts are finished, but their tasks resume on the main thread, so the loop still has to
  // turn.
  ASSERT_TRUE(fw::runLoopUntil([&] {
    for (auto& insert : inserts)
      if (!insert->done()) return false;
    return true;
  }));
  for (auto& insert : inserts) EXPECT_EQ(insert->get(), 1);
  EXPECT_EQ(databaseErrorOf([&] { fw::runSync(std::move(notStarted)); }).code(), DbError::kMisuse);
  auto reopened = openKeyed();
  EXPECT_EQ(fw::runSync(reopened->scalar("SELECT count(*) FROM events")).asInt(), 10);
}

// A crash between two statements of a transaction leaves neither on disk: the child is
// killed by SIGKILL right after its first insert, so no rollback of ours runs; SQLite's
// journal does the rest when the file is opened again.
TEST_F(DatabaseTest, AKillBetweenTwoStatementsOfATransactionLeavesNeither) {
  for (const char* journal : {"WAL", "DELETE"}) {
    SCOPED_TRACE(journal);
    TempDir here;
    const std::string file = here.file("store.db");
    {
      auto db = Database::open(file, keyed);
      // WAL mode is recorded in the database file, so the child's own connection picks it up
      // without setting it. The enclosing scope ends before the fork, so this Database is gone by
      // then.
      fw::runSync(db->execute(std::string("PRAGMA journal_mode = ") + journal));
      fw::runSync(db->execute("INSERT INTO events (who) VALUES ('before')"));
    }
    const auto crash = testsupport::killChildAtCrashPoint([&](std::function<void()> crashPoint) -> fw::Task<void> {
      // Built inside the body, which runs after the fork, so the worker thread belongs to the
      // child.
      auto db = std::make_shared<Database>(file, fw::DatabaseOptions{{}, keyed});
      return [](std::shared_ptr<Database> d, std::function<void()> point) -> fw::Task<void> {
        auto hooking = d->run([point](Connection& c) {
          c.setAfterStatementHookForTesting([point](std::string_view sql) {
            // The quotes in the pattern pick out the first insert alone. point() does not return,
            // which holds the worker inside the open transaction until the kill.
            if (sql.find("'first'") != std::string_view::npos) point();
          });
        });
        co_await hooking;
        auto inserting = d->transaction([](Connection& c) {
          c.execute("INSERT INTO events (who) VALUES ('first')");
          c.execute("INSERT INTO events (who) VALUES ('second')");
        });
        co_await inserting;
      }(db, crashPoint);
    });
    ASSERT_TRUE(crash.reachedCrashPoint) << "exit code " << crash.exitCode;
    EXPECT_TRUE(crash.killed);
    auto db = Database::open(file, keyed);
    // The row committed earlier survives, while 'first' is gone although its insert had completed.
    EXPECT_EQ(fw::runSync(events(*db)), (std::vector<std::string>{"before"}));
    // The file is whole and writable again.
    EXPECT_EQ(fw::runSync(db->scalar("PRAGMA quick_check")).asText(), "ok");
    fw::runSync(db->execute("INSERT INTO events (who) VALUES ('after')"));
  }
}

// The same child without the kill commits both: the crash test above is not passing
// because the transaction never wrote anything.
TEST_F(DatabaseTest, TheSameTransactionInAChildThatIsNotKilledCommitsBoth) {
  {
    auto db = Database::open(path, keyed);
    // Waits until the table exists, then the scope closes this database before the fork.
    fw::runSync(db->ready());
  }
  const auto outcome = testsupport::killChildAtCrashPoint([&](std::function<void()>) -> fw::Task<void> {
    auto db = std::make_shared<Database>(path, fw::DatabaseOptions{{}, keyed});
    return [](std::shared_ptr<Database> d) -> fw::Task<void> {
      auto inserting = d->transaction([](Connection& c) {
        c.execute("INSERT INTO events (who) VALUES ('first')");
        c.execute("INSERT INTO events (who) VALUES ('second')");
      });
      co_await inserting;
      // Awaited so that a failure while closing ends the child with exit code 2 instead of 0.
      co_await d->close();
    }(db);
  });
  EXPECT_FALSE(outcome.reachedCrashPoint);
  EXPECT_EQ(outcome.exitCode, 0);
  auto db = Database::open(path, keyed);
  EXPECT_EQ(fw::runSync(events(*db)), (std::vector<std::string>{"first", "second"}));
}

}  // namespace
