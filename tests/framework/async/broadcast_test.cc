/*
 * Checks that a broadcast calls its subscribers in the order they joined, and that the handle
 * returned by `subscribe` decides how long each one goes on receiving.
 */
#include <async/broadcast.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Broadcast, DeliversInOrderUntilTheSubscriptionDies) {
  fw::Broadcast<std::string> events;
  std::vector<std::string> a, b;
  auto subA = events.subscribe([&](const std::string& e) { a.push_back(e); });
  {
    auto subB = events.subscribe([&](const std::string& e) { b.push_back(e); });
    events.emit("one");
  }
  events.emit("two");
  EXPECT_EQ(a, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(b, (std::vector<std::string>{"one"}));
  EXPECT_EQ(events.subscriberCount(), 1u);
}

TEST(Broadcast, UnsubscribingDuringEmitStopsThatSubscriberOnly) {
  fw::Broadcast<int> events;
  std::vector<int> seen;
  fw::Subscription second;
  auto first = events.subscribe([&](int v) {
    seen.push_back(v);
    // `second` is still empty here and is filled before the first emit. The first subscriber runs
    // earlier, so 1 and 2 arrive while 101 and 102 never do.
    second.cancel();
  });
  second = events.subscribe([&](int v) { seen.push_back(100 + v); });
  events.emit(1);
  events.emit(2);
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST(Broadcast, SubscriptionOutlivingTheStreamIsHarmless) {
  fw::Subscription sub;
  {
    fw::Broadcast<int> events;
    sub = events.subscribe([](int) {});
  }
  sub.cancel();
  EXPECT_FALSE(sub);
}
