#include <async/completer.h>
#include <async/run_sync.h>
#include <async/sleep.h>
#include <async/spawn.h>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace std::chrono_literals;

namespace {
fw::Task<void> waitInto(fw::Completer<int> c, std::vector<int>* out) { out->push_back(co_await c.wait()); }
}  // namespace

TEST(Completer, EveryWaiterGetsTheOneValue) {
  fw::Completer<int> c;
  std::vector<int> got;
  fw::spawn(waitInto(c, &got), "w1: ");
  fw::spawn(waitInto(c, &got), "w2: ");
  fw::runLoopUntil([] { return false; }, 5ms);
  EXPECT_TRUE(got.empty());
  c.complete(7);
  ASSERT_TRUE(fw::runLoopUntil([&] { return got.size() == 2; }, 2s));
  EXPECT_EQ(got, (std::vector<int>{7, 7}));
  // A late waiter gets the value at once.
  EXPECT_EQ(fw::runSync([](fw::Completer<int> cc) -> fw::Task<int> { co_return co_await cc.wait(); }(c)), 7);
  EXPECT_THROW(c.complete(8), std::logic_error);
}

TEST(Completer, FailureReachesEveryWaiter) {
  fw::Completer<void> c;
  auto waiter = [](fw::Completer<void> cc) -> fw::Task<void> { co_await cc.wait(); };
  fw::spawn([](fw::Completer<void> cc) -> fw::Task<void> {
    co_await fw::sleepFor(1ms);
    cc.fail(std::make_exception_ptr(std::runtime_error("refused")));
  }(c), "f: ");
  EXPECT_THROW(fw::runSync(waiter(c)), std::runtime_error);
  EXPECT_THROW(fw::runSync(waiter(c)), std::runtime_error);
}

TEST(Completer, DestroyedWaiterIsForgotten) {
  fw::Completer<int> c;
  std::vector<int> got;
  {
    auto t = waitInto(c, &got);
    auto a = std::move(t).operator co_await();
    a.await_suspend(std::noop_coroutine()).resume();
  }
  c.complete(1);
  fw::runLoopUntil([] { return false; }, 20ms);
  EXPECT_TRUE(got.empty());
}
