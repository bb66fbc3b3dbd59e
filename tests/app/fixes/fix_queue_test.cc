// Both fix queues under one suite: the stored one on a real encrypted store in a
// temporary directory, the memory one.
#include <async/run_sync.h>
#include <db/connection.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/data/local_store_fixture.h"
#include "data/fixes/fix_queue.h"

namespace {

// Holds both fix queues to one contract by running the same typed tests through the FixQueue
// interface. Each test gets a fresh holder, fills its queue with fixes built from bare times and
// waits for the queue's tasks with runSync. The last test goes past the interface and reads and
// edits the stored row in SQL.
app::PendingFix pendingAt(std::int64_t at, const char* tag = "a") {
  fw::Json payload = fw::Json::object();
  payload["fixAt"] = at;
  payload["tag"] = tag;
  return app::PendingFix{at, payload};
}

std::vector<app::PendingFix> pendingRange(std::int64_t from, int n) {
  std::vector<app::PendingFix> fixes;
  for (int i = 0; i < n; ++i) fixes.push_back(pendingAt(from + i));
  return fixes;
}

// The destructor body runs before the members are destroyed, so the database is closed while its
// directory still exists; dir stands first because members go in reverse order. The queue's clock
// is fixed at 1000, the insert time the row test looks for.
struct StoredQueue {
  store_testing::TempDir dir;
  std::shared_ptr<app::AppDatabase> db{store_testing::openStore(dir.path())};
  std::shared_ptr<app::FixQueue> queue = std::make_shared<app::DriftFixQueue>(db, [] { return 1'000; });
  ~StoredQueue() { fw::runSync(db->close()); }
};

struct MemoryQueue {
  std::shared_ptr<app::FixQueue> queue = std::make_shared<app::MemoryFixQueue>();
};

template <class Q>
class FixQueueTest : public ::testing::Test {
 protected:
  app::FixQueue& queue() { return *holder.queue; }
  std::vector<std::int64_t> times(int n) {
    std::vector<std::int64_t> out;
    for (const auto& fix : fw::runSync(queue().oldest(n))) out.push_back(fix.fixAt);
    return out;
  }
  Q holder;
};

using Queues = ::testing::Types<StoredQueue, MemoryQueue>;
TYPED_TEST_SUITE(FixQueueTest, Queues);

TYPED_TEST(FixQueueTest, AFixTimeIsQueuedOnceAndTheFirstPayloadKept) {
  // The time alone decides what a duplicate is: two fixes at 10 in one call count as one added,
  // and a later call with 10 adds none.
  EXPECT_EQ(fw::runSync(this->queue().add({pendingAt(10, "first"), pendingAt(10, "second")})), 1);
  EXPECT_EQ(fw::runSync(this->queue().add({pendingAt(10, "third")})), 0);
  const auto queued = fw::runSync(this->queue().oldest(5));
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].payload["tag"], "first");
  EXPECT_EQ(fw::runSync(this->queue().count()), 1);
}

TYPED_TEST(FixQueueTest, TrimKeepsTheNewest) {
  struct Case {
    int queued;
    int deleted;
  };
  for (const auto& c : std::vector<Case>{{5003, 3}, {5000, 0}}) {
    // Both cases use one queue, so the 5000 fixes left by the first are cleared here. With 5003
    // queued from time 100, trimming takes 100, 101 and 102, and 103 becomes the oldest.
    fw::runSync(this->queue().remove(this->times(6000)));
    ASSERT_EQ(fw::runSync(this->queue().add(pendingRange(100, c.queued))), c.queued);
    EXPECT_EQ(fw::runSync(this->queue().trimTo(5000)), c.deleted) << c.queued;
    EXPECT_EQ(fw::runSync(this->queue().count()), 5000) << c.queued;
    EXPECT_EQ(this->times(1), std::vector<std::int64_t>{100 + c.deleted}) << c.queued;
  }
}

TYPED_TEST(FixQueueTest, DroppingKeepsAFixOfExactlyTheLimit) {
  fw::runSync(this->queue().add({pendingAt(10), pendingAt(20), pendingAt(30)}));
  EXPECT_EQ(fw::runSync(this->queue().dropOlderThan(20)), 1);
  EXPECT_EQ(this->times(5), (std::vector<std::int64_t>{20, 30}));
}

TYPED_TEST(FixQueueTest, OldestGivesAscendingTimesAndRemoveTakesThemOut) {
  std::vector<app::PendingFix> fixes;
  // Added from 140 down to 7, so ascending output cannot be mere insertion order.
  for (int i = 20; i >= 1; --i) fixes.push_back(pendingAt(i * 7));
  ASSERT_EQ(fw::runSync(this->queue().add(fixes)), 20);
  const auto oldest = fw::runSync(this->queue().oldest(500));
  ASSERT_EQ(oldest.size(), 20u);
  for (std::size_t i = 0; i < oldest.size(); ++i) {
    EXPECT_EQ(oldest[i].fixAt, static_cast<std::int64_t>((i + 1) * 7));
    EXPECT_EQ(oldest[i].payload, pendingAt(oldest[i].fixAt).payload);
  }
  // 999 was not queued and the empty list names nothing, so only 7 and 14 go: 18 stay and 21
  // leads.
  fw::runSync(this->queue().remove({7, 14, 999}));
  fw::runSync(this->queue().remove({}));
  EXPECT_EQ(fw::runSync(this->queue().count()), 18);
  EXPECT_EQ(this->times(1), std::vector<std::int64_t>{21});
}

TEST(StoredFixQueue, RowsCarryTheirInsertTimeAndAPayloadThatIsNoObjectFails) {
  StoredQueue stored;
  fw::runSync(stored.queue->add({pendingAt(10)}));
  const auto row = fw::runSync(stored.db->run([](fw::Connection& c) {
    auto r = c.queryOne("SELECT attempts, created_at FROM gps_fix_queue WHERE fix_at = 10");
    return std::make_pair(r->getInt("attempts"), r->getInt("created_at"));
  }));
  EXPECT_EQ(row, std::make_pair(std::int64_t{0}, std::int64_t{1'000}));
  // An array is valid JSON, so the row still parses and fails for not being an object.
  fw::runSync(stored.db->run(
      [](fw::Connection& c) { c.execute("UPDATE gps_fix_queue SET payload = '[1]' WHERE fix_at = 10"); }));
  EXPECT_ANY_THROW(fw::runSync(stored.queue->oldest(5)));
}

}  // namespace
