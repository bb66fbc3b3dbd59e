/*
 * Checks how tasks, spawned work, sleeps and callback awaiters behave on the main loop. A task
 * starts when it is awaited; `runSync` drives one to its end and returns its value or rethrows,
 * while `spawn` lets it run alone and sends a failure to the log. Several tests start a coroutine
 * by hand and drop it while it is suspended, to show that a late timer or answer does not reach a
 * destroyed frame.
 */
#include <async/callback_awaiter.h>
#include <async/run_sync.h>
#include <async/sleep.h>
#include <async/spawn.h>
#include <async/task.h>
#include <gtest/gtest.h>
#include <log/debug_log.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

fw::Task<int> answerAfter(std::chrono::milliseconds delay, int value, std::vector<int>* order) {
  co_await fw::sleepFor(delay);
  order->push_back(value);
  co_return value;
}

// Suspends before throwing, so the exception starts from a turn of the loop and not from the
// caller's first call.
fw::Task<int> failing() {
  co_await fw::sleepFor(1ms);
  throw std::runtime_error("boom");
}

// The first delay is the longer one. Were the two started together, the order would be 2, 1; the
// expected 1, 2 shows that the second starts after the first has ended.
fw::Task<int> sum(std::vector<int>* order) {
  int a = co_await answerAfter(5ms, 1, order);
  int b = co_await answerAfter(1ms, 2, order);
  co_return a + b;
}

// Redirects the log into `lines` while it lives. The sink holds `this`, so the destructor has to
// take it out again, and the object must stay where it was built.
class LogCapture {
 public:
  LogCapture() {
    fw::setLogSink([this](const std::string& l) { lines.push_back(l); });
  }
  ~LogCapture() { fw::setLogSink(nullptr); }
  std::vector<std::string> lines;
};

}  // namespace

TEST(Task, IsLazyAndRunsInOrderOnTheLoop) {
  std::vector<int> order;
  auto task = sum(&order);
  fw::runLoopUntil([] { return false; }, 10ms);
  EXPECT_TRUE(order.empty()) << "a task must not start before it is awaited";
  EXPECT_EQ(fw::runSync(std::move(task)), 3);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(Task, ExceptionCrossesCoAwait) {
  auto outer = []() -> fw::Task<std::string> {
    try {
      co_await failing();
    } catch (const std::runtime_error& e) {
      co_return std::string("caught ") + e.what();
    }
    co_return "not caught";
  };
  EXPECT_EQ(fw::runSync(outer()), "caught boom");
  EXPECT_THROW(fw::runSync(failing()), std::runtime_error);
}

TEST(Spawn, FailureIsLoggedWithPrefixAndTheLoopGoesOn) {
  LogCapture log;
  bool laterRan = false;
  fw::spawn(
      []() -> fw::Task<void> {
        co_await fw::sleepFor(1ms);
        throw std::runtime_error("disk full");
      }(),
      "print agent: ");
  // Ends after the failing task, so `laterRan` shows that the loop survived the exception.
  fw::spawn(
      [](bool* flag) -> fw::Task<void> {
        co_await fw::sleepFor(5ms);
        *flag = true;
      }(&laterRan),
      "later: ");
  ASSERT_TRUE(fw::runLoopUntil([&] { return laterRan; }, 2s));
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "print agent: disk full");
}

TEST(Spawn, CancellationIsNotAFailure) {
  LogCapture log;
  auto cancellable = Gio::Cancellable::create();
  bool finished = false;
  fw::spawn(
      [](fw::Cancellable c, bool* done) -> fw::Task<void> {
        // Its destructor runs when the frame unwinds, so `finished` turns true even though the
        // cancelled sleep throws and no later statement is reached.
        struct Mark {
          bool* d;
          ~Mark() { *d = true; }
        } mark{done};
        co_await fw::sleepFor(10s, c);
      }(cancellable, &finished),
      "sleeper: ");
  cancellable->cancel();
  ASSERT_TRUE(fw::runLoopUntil([&] { return finished; }, 2s));
  EXPECT_TRUE(log.lines.empty());
}

TEST(Sleep, CancelWakesAtOnceWithCancelledError) {
  auto cancellable = Gio::Cancellable::create();
  auto start = g_get_monotonic_time();
  // The cancel comes from a second coroutine because `runSync` below holds this thread in the
  // loop.
  fw::spawn(
      [](fw::Cancellable c) -> fw::Task<void> {
        co_await fw::sleepFor(1ms);
        c->cancel();
      }(cancellable),
      "cancel: ");
  EXPECT_THROW(fw::runSync(fw::sleepFor(30s, cancellable)), fw::CancelledError);
  // Monotonic time is in microseconds. The limit of 5 s leaves room for a slow machine and is
  // still far below the 30 s sleep.
  EXPECT_LT(g_get_monotonic_time() - start, G_USEC_PER_SEC * 5);
  // An already cancelled token does not even start the timer.
  EXPECT_THROW(fw::runSync(fw::sleepFor(30s, cancellable)), fw::CancelledError);
}

TEST(Sleep, DroppingTheTaskRemovesItsTimer) {
  bool resumed = false;
  {
    auto t = [](bool* r) -> fw::Task<void> {
      co_await fw::sleepFor(5ms);
      *r = true;
    }(&resumed);
    // Start it through a holder, then drop the holder while it sleeps.
    auto holder = [](fw::Task<void> inner) -> fw::Task<void> { co_await std::move(inner); }(std::move(t));
    auto awaiter = std::move(holder).operator co_await();
    // Resumes the holder, which in turn starts the inner task up to its sleep. The end of the
    // block then destroys both, and 30 ms of loop would be enough for the 5 ms timer to fire.
    awaiter.await_suspend(std::noop_coroutine()).resume();
  }
  fw::runLoopUntil([] { return false; }, 30ms);
  EXPECT_FALSE(resumed);
}

TEST(CallbackAwaiter, ResolvesRejectsAndResumesOnTheLoop) {
  int result = fw::runSync([]() -> fw::Task<int> {
    auto answering = fw::awaitCallback<int>([](fw::Resolver<int> r) {
      // GLib takes a heap copy of the resolver, which the destroy notify deletes once the source
      // is removed.
      g_timeout_add_full(
          G_PRIORITY_DEFAULT, 1,
          [](gpointer d) -> gboolean {
            static_cast<fw::Resolver<int>*>(d)->resolve(42);
            return G_SOURCE_REMOVE;
          },
          new fw::Resolver<int>(r), [](gpointer d) { delete static_cast<fw::Resolver<int>*>(d); });
    });
    co_return co_await answering;
  }());
  EXPECT_EQ(result, 42);

  auto rejecting = []() -> fw::Task<void> {
    // Rejects from within the starting callback, before any turn of the loop.
    auto refusing = fw::awaitCallback<void>([](fw::Resolver<void> r) { r.reject(std::invalid_argument("bad")); });
    co_await refusing;
  };
  EXPECT_THROW(fw::runSync(rejecting()), std::invalid_argument);
}

TEST(CallbackAwaiter, LateAnswerAfterTheFrameIsGoneIsDropped) {
  std::optional<fw::Resolver<int>> keep;
  bool resumed = false;
  {
    auto t = [](std::optional<fw::Resolver<int>>* k, bool* r) -> fw::Task<void> {
      // Keeps a copy of the resolver outside the frame, so that it can answer after the coroutine
      // is gone.
      auto kept = fw::awaitCallback<int>([k](fw::Resolver<int> res) { k->emplace(res); });
      co_await kept;
      *r = true;
    }(&keep, &resumed);
    auto awaiter = std::move(t).operator co_await();
    awaiter.await_suspend(std::noop_coroutine()).resume();
    ASSERT_TRUE(keep.has_value());
  }
  keep->resolve(1);
  fw::runLoopUntil([] { return false; }, 20ms);
  EXPECT_FALSE(resumed);
}
