/*
 * Exercises a completer, a one-time result that several coroutines can wait for, through success,
 * failure, cancellation and destruction of a waiter. Copies of a completer share one state: the
 * tests pass copies into coroutines and complete the original. Waiters resume on the main loop, so
 * each test runs the loop before it looks at the results.
 */
#include <async/completer.h>
#include <async/run_sync.h>
#include <async/sleep.h>
#include <async/spawn.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {
fw::Task<void> waitInto(fw::Completer<int> c, std::vector<int>* out) { out->push_back(co_await c.wait()); }
}  // namespace

TEST(Completer, EveryWaiterGetsTheOneValue) {
  fw::Completer<int> c;
  std::vector<int> got;
  fw::spawn(waitInto(c, &got), "w1: ");
  fw::spawn(waitInto(c, &got), "w2: ");
  // The condition is never true, so this just runs the loop for 5 ms, long enough to show that
  // neither waiter goes on without a value.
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
  // The completer is a parameter and not a capture: the lambda object dies with this statement,
  // while parameters live in the coroutine's frame.
  fw::spawn([](fw::Completer<void> cc) -> fw::Task<void> {
    co_await fw::sleepFor(1ms);
    cc.fail(std::make_exception_ptr(std::runtime_error("refused")));
  }(c), "f: ");
  // The first wait begins before the failure and the second after it; both must throw.
  EXPECT_THROW(fw::runSync(waiter(c)), std::runtime_error);
  EXPECT_THROW(fw::runSync(waiter(c)), std::runtime_error);
}

TEST(Completer, DestroyedWaiterIsForgotten) {
  fw::Completer<int> c;
  std::vector<int> got;
  {
    auto t = waitInto(c, &got);
    auto a = std::move(t).operator co_await();
    // Starts the coroutine by hand up to its wait, with nothing to return to. Leaving the block
    // destroys it there, so `complete` must not resume a dead frame.
    a.await_suspend(std::noop_coroutine()).resume();
  }
  c.complete(1);
  fw::runLoopUntil([] { return false; }, 20ms);
  EXPECT_TRUE(got.empty());
}

namespace {
fw::Task<void> waitCancellably(fw::Completer<int> c, fw::Cancellable cancellable, std::vector<std::string>* out) {
  try {
    out->push_back(std::to_string(co_await c.wait(std::move(cancellable))));
  } catch (const fw::CancelledError&) {
    out->push_back("cancelled");
  }
}
}  // namespace

TEST(Completer, ACancelledWaitEndsAloneAndTheOthersStillGetTheValue) {
  fw::Completer<int> c;
  auto cancellable = Gio::Cancellable::create();
  std::vector<std::string> cancelledOne, patientOne;
  fw::spawn(waitCancellably(c, cancellable, &cancelledOne), "cancelled waiter: ");
  fw::spawn(waitCancellably(c, {}, &patientOne), "patient waiter: ");
  cancellable->cancel();
  // The wait ends through the loop, and only for the waiter that was given the cancellable; the
  // completer itself stays open.
  ASSERT_TRUE(fw::runLoopUntil([&] { return !cancelledOne.empty(); }, 2s));
  EXPECT_EQ(cancelledOne, std::vector<std::string>{"cancelled"});
  EXPECT_TRUE(patientOne.empty());
  EXPECT_FALSE(c.isCompleted());

  c.complete(3);
  ASSERT_TRUE(fw::runLoopUntil([&] { return !patientOne.empty(); }, 2s));
  EXPECT_EQ(patientOne, std::vector<std::string>{"3"});
  EXPECT_EQ(cancelledOne, std::vector<std::string>{"cancelled"}) << "the cancelled waiter is not resumed twice";
  // Already cancelled: the wait ends at once, even on a completed completer.
  std::vector<std::string> late;
  fw::runSync(waitCancellably(c, cancellable, &late));
  EXPECT_EQ(late, std::vector<std::string>{"3"}) << "a value that is there wins";
  // This completer holds no value, so the cancellation decides and "cancelled" is added after the
  // "3".
  fw::runSync(waitCancellably(fw::Completer<int>(), cancellable, &late));
  EXPECT_EQ(late, (std::vector<std::string>{"3", "cancelled"}));
}

TEST(Completer, AWaiterDestroyedBeforeItsCancellationIsForgotten) {
  fw::Completer<int> c;
  auto cancellable = Gio::Cancellable::create();
  std::vector<std::string> got;
  {
    auto t = waitCancellably(c, cancellable, &got);
    auto a = std::move(t).operator co_await();
    a.await_suspend(std::noop_coroutine()).resume();
  }
  // Both wake-up paths, the cancellation and then the value, are tried on the destroyed waiter.
  cancellable->cancel();
  c.complete(1);
  fw::runLoopUntil([] { return false; }, 20ms);
  EXPECT_TRUE(got.empty());
}
