/*
 * Checks that a timer handle owns its timer: cancelling or destroying the handle stops it, and
 * moving the handle carries it along. Callbacks run on the main loop, so the tests keep that
 * running to see them, or to see none.
 */
#include <async/run_sync.h>
#include <async/timer.h>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(Timer, OneShotFiresOnce) {
  int fired = 0;
  auto t = fw::Timer::oneShot(1ms, [&] { ++fired; });
  EXPECT_TRUE(t.active());
  ASSERT_TRUE(fw::runLoopUntil([&] { return fired > 0; }, 2s));
  // Another 20 ms, in which a repeating 1 ms timer would fire again.
  fw::runLoopUntil([] { return false; }, 20ms);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(t.active());
}

TEST(Timer, DestroyedHandleNeverFires) {
  int fired = 0;
  { auto t = fw::Timer::oneShot(1ms, [&] { ++fired; }); }
  {
    auto p = fw::Timer::periodic(1ms, [&] { ++fired; });
    p.cancel();
    EXPECT_FALSE(p.active());
  }
  fw::runLoopUntil([] { return false; }, 30ms);
  EXPECT_EQ(fired, 0);
}

TEST(Timer, PeriodicRepeatsUntilCancelledFromItsOwnCallback) {
  int fired = 0;
  fw::Timer t;
  t = fw::Timer::periodic(1ms, [&] {
    // Cancels from inside the running callback, so `fired` stays at 3.
    if (++fired == 3) t.cancel();
  });
  ASSERT_TRUE(fw::runLoopUntil([&] { return fired >= 3; }, 2s));
  fw::runLoopUntil([] { return false; }, 30ms);
  EXPECT_EQ(fired, 3);
}

TEST(Timer, MovedHandleKeepsOwnership) {
  int fired = 0;
  fw::Timer outer;
  {
    auto inner = fw::Timer::oneShot(1ms, [&] { ++fired; });
    // The moved-from `inner` dies at the brace and must not take the timer with it.
    outer = std::move(inner);
  }
  ASSERT_TRUE(fw::runLoopUntil([&] { return fired == 1; }, 2s));
}

TEST(Timer, CallbackMayReplaceItsOwnTimer) {
  int fired = 0;
  fw::Timer t;
  t = fw::Timer::oneShot(1ms, [&] {
    ++fired;
    // Replaces the handle while its own callback runs; the new timer brings `fired` from 1 to 2.
    if (fired < 2) t = fw::Timer::oneShot(1ms, [&] { ++fired; });
  });
  ASSERT_TRUE(fw::runLoopUntil([&] { return fired == 2; }, 2s));
}
