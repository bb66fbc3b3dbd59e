/*
 * Checks how asynchronous work becomes a loading, data or error value, and what happens to work
 * that is replaced or no longer wanted. Most provider tests return a task from Gates, which stays
 * pending until the test completes that gate by index, so the test decides when a result arrives.
 * Each build takes the next gate, which makes the number of gates a count of builds. Results
 * arrive through the main loop, so tests run it with runLoopUntil or settle before they look at
 * the outcome.
 */
#include <async/broadcast.h>
#include <gtest/gtest.h>
#include <state/state.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "state_test_support.h"

using state_test::Gates;
using state_test::settle;

namespace {

using IntValue = fw::AsyncValue<int>;

// What a screen would show for a value.
std::string shown(const IntValue& value) {
  // Loading that still carries data is shown as that data, while an error that carries data is
  // shown as the error; the last two rows of the table below pin this down.
  return value.when([](int data) { return "data " + std::to_string(data); }, [] { return std::string("loading"); },
                    [](const std::exception_ptr&, const std::string& text) { return "error " + text; });
}

// The gate is a by-value parameter, so the coroutine frame owns it during the wait. The number it
// delivers is discarded, and the failure comes only after the gate completes.
fw::Task<int> failLater(fw::Task<int> gate) {
  co_await std::move(gate);
  throw std::runtime_error("server said no");
}

// The counter is shared between builds, so successive tasks return 1, 2, 3, and a result tells
// which build it came from.
fw::Task<int> countUp(std::shared_ptr<int> counter) { co_return ++*counter; }

}  // namespace

TEST(AsyncValue, HelpersForEveryState) {
  const auto failure = std::make_exception_ptr(std::runtime_error("offline"));
  struct Case {
    IntValue value;
    std::string shown;
    bool loading, hasValue, hasError, refreshing;
    std::optional<int> valueOrNull;
  };
  // The flags are not exclusive. Loading with a previous 3 has both isLoading and hasValue, and
  // that pair makes it refreshing; an error with a previous 3 keeps the value but is not
  // refreshing, since nothing is loading.
  const std::vector<Case> cases = {
      {IntValue::loading(), "loading", true, false, false, false, std::nullopt},
      {IntValue::data(3), "data 3", false, true, false, false, 3},
      {IntValue::error(failure), "error offline", false, false, true, false, std::nullopt},
      {IntValue::error(failure, "no network"), "error no network", false, false, true, false, std::nullopt},
      {IntValue::loading().withPrevious(IntValue::data(3)), "data 3", true, true, false, true, 3},
      {IntValue::error(failure).withPrevious(IntValue::data(3)), "error offline", false, true, true, false, 3},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE("case " + std::to_string(i));
    EXPECT_EQ(shown(c.value), c.shown);
    EXPECT_EQ(c.value.isLoading(), c.loading);
    EXPECT_EQ(c.value.hasValue(), c.hasValue);
    EXPECT_EQ(c.value.hasError(), c.hasError);
    EXPECT_EQ(c.value.isRefreshing(), c.refreshing);
    EXPECT_EQ(c.value.valueOrNull(), c.valueOrNull);
  }
  // The two exception types are unrelated, so these lines tell "no value yet" apart from a
  // failure, which surfaces as the kind of error that was stored.
  EXPECT_THROW(IntValue::loading().requireValue(), std::logic_error);
  EXPECT_THROW(IntValue::error(failure).requireValue(), std::runtime_error);
}

TEST(FutureProvider, LoadingThenDataForEveryListener) {
  Gates gates;
  const auto vehiclesProvider = fw::FutureProvider<int>([&gates](fw::Ref&) { return gates.next(); });
  fw::ProviderContainer container;
  std::vector<std::string> seen;
  // The final true makes the listener hear the current value at once, which is why seen starts
  // with "loading". Without it, only later changes are recorded.
  auto subscription = container.listen(
      vehiclesProvider, [&](const std::optional<IntValue>&, const IntValue& next) { seen.push_back(shown(next)); },
      true);
  EXPECT_EQ(shown(container.read(vehiclesProvider)), "loading");
  gates.gates.at(0).complete(12);
  ASSERT_TRUE(fw::runLoopUntil([&] { return seen.size() == 2; }));
  EXPECT_EQ(seen, (std::vector<std::string>{"loading", "data 12"}));
  EXPECT_EQ(gates.gates.size(), 1u);  // one task for every reader
}

TEST(FutureProvider, AFailureBecomesAnErrorValue) {
  Gates gates;
  const auto reportProvider = fw::FutureProvider<int>([&gates](fw::Ref&) { return failLater(gates.next()); });
  // This lambda is not a coroutine, so it throws during the build itself, before any task exists.
  // The other provider fails inside its task; both must end as error values.
  const auto brokenBuilderProvider =
      fw::FutureProvider<int>([](fw::Ref&) -> fw::Task<int> { throw std::invalid_argument("bad id"); });
  fw::ProviderContainer container;
  auto a = container.listen(reportProvider, [](const auto&, const auto&) {});
  auto b = container.listen(brokenBuilderProvider, [](const auto&, const auto&) {});
  gates.gates.at(0).complete(0);
  ASSERT_TRUE(fw::runLoopUntil([&] { return !container.read(reportProvider).isLoading(); }));
  const auto report = container.read(reportProvider);
  EXPECT_EQ(shown(report), "error server said no");
  EXPECT_THROW(std::rethrow_exception(report.exception()), std::runtime_error);
  EXPECT_EQ(shown(container.read(brokenBuilderProvider)), "error bad id");
}

// The counter gives 1 for the first build, 2 for the refresh and 3 for the build after invalidate.
// Refresh carries the old 1 along while loading, whereas invalidate drops the 2, so the listener
// sees a bare "loading" before "data 3".
TEST(FutureProvider, RefreshKeepsThePreviousDataWhileReloadShowsLoading) {
  auto counter = std::make_shared<int>(0);
  const auto countProvider = fw::FutureProvider<int>([counter](fw::Ref&) { return countUp(counter); });
  fw::ProviderContainer container;
  std::vector<std::string> seen;
  auto subscription = container.listen(countProvider, [&](const std::optional<IntValue>&, const IntValue& next) {
    seen.push_back(next.isRefreshing() ? "refreshing " + shown(next) : shown(next));
  });
  ASSERT_TRUE(fw::runLoopUntil([&] { return container.read(countProvider).hasValue(); }));

  const auto refreshing = container.refresh(countProvider);
  EXPECT_TRUE(refreshing.isRefreshing());
  EXPECT_EQ(refreshing.valueOrNull(), std::optional<int>(1));
  ASSERT_TRUE(fw::runLoopUntil([&] { return container.read(countProvider).valueOrNull() == 2; }));

  container.invalidate(countProvider);
  const auto reloading = container.read(countProvider);
  EXPECT_TRUE(reloading.isLoading());
  EXPECT_FALSE(reloading.hasValue());
  ASSERT_TRUE(fw::runLoopUntil([&] { return container.read(countProvider).valueOrNull() == 3; }));
  EXPECT_EQ(seen, (std::vector<std::string>{"data 1", "refreshing data 1", "data 2", "loading", "data 3"}));
}

// Both orders of completing and invalidating must lose the first result. The value 1 belongs to
// the old task and 2 to its replacement, so a 1 in seen would mean that a stale result got
// through.
TEST(FutureProvider, ALateResultOfASupersededTaskIsDropped) {
  struct Case {
    const char* name;
    bool completeBeforeInvalidate;
  };
  for (const Case c : {Case{"completed, then invalidated", true}, Case{"invalidated, then completed", false}}) {
    SCOPED_TRACE(c.name);
    Gates gates;
    const auto quoteProvider = fw::FutureProvider<int>([&gates](fw::Ref&) { return gates.next(); });
    fw::ProviderContainer container;
    std::vector<std::string> seen;
    auto subscription = container.listen(
        quoteProvider, [&](const std::optional<IntValue>&, const IntValue& next) { seen.push_back(shown(next)); });
    // The loop does not run between this completion and the invalidation, so the result is ready
    // but not yet delivered when its task is replaced.
    if (c.completeBeforeInvalidate) gates.gates.at(0).complete(1);
    container.invalidate(quoteProvider);
    if (!c.completeBeforeInvalidate) {
      ASSERT_TRUE(settle());
      EXPECT_TRUE(*gates.destroyed.at(0));  // the superseded task was destroyed, not left running
      gates.gates.at(0).complete(1);
    }
    ASSERT_TRUE(settle());
    ASSERT_EQ(gates.gates.size(), 2u);
    EXPECT_EQ(shown(container.read(quoteProvider)), "loading");
    gates.gates.at(1).complete(2);
    ASSERT_TRUE(fw::runLoopUntil([&] { return container.read(quoteProvider).hasValue(); }));
    // One more settle after the new data gives a stale 1 its chance to appear before seen is
    // compared.
    ASSERT_TRUE(settle());
    EXPECT_EQ(seen, (std::vector<std::string>{"data 2"}));
  }
}

TEST(FutureProvider, ADependencyChangeReloadsAndDestroysTheOldTask) {
  Gates gates;
  const auto orgProvider = fw::StateProvider<std::string>([](fw::Ref&) { return std::string("o1"); });
  auto orgsAsked = std::make_shared<std::vector<std::string>>();
  // Watching the org inside the builder ties each build to it: o1 takes gate 0, o2 gate 1 and o3
  // gate 2. Recording the org shows that each value caused exactly one build.
  const auto sitesProvider = fw::FutureProvider<int>([&gates, orgProvider, orgsAsked](fw::Ref& ref) {
    orgsAsked->push_back(ref.watch(orgProvider));
    return gates.next();
  });
  fw::ProviderContainer container;
  auto subscription = container.listen(sitesProvider, [](const auto&, const auto&) {});
  gates.gates.at(0).complete(5);
  ASSERT_TRUE(fw::runLoopUntil([&] { return container.read(sitesProvider).hasValue(); }));
  container.read(orgProvider.notifier())->set("o2");
  ASSERT_TRUE(settle());
  EXPECT_EQ(shown(container.read(sitesProvider)), "loading");
  container.read(orgProvider.notifier())->set("o3");
  ASSERT_TRUE(settle());
  // Gate 1 was never completed, so its task was still waiting when o3 replaced it. Gate 0 had
  // already delivered its 5 and would prove nothing here.
  EXPECT_TRUE(*gates.destroyed.at(1));
  gates.gates.at(2).complete(7);
  ASSERT_TRUE(fw::runLoopUntil([&] { return container.read(sitesProvider).hasValue(); }));
  EXPECT_EQ(shown(container.read(sitesProvider)), "data 7");
  EXPECT_EQ(*orgsAsked, (std::vector<std::string>{"o1", "o2", "o3"}));
}

TEST(FutureProvider, DisposalWhileLoadingDestroysTheTask) {
  Gates gates;
  const auto lookupProvider =
      fw::FutureProvider<int>([&gates](fw::Ref&) { return gates.next(); }, fw::Lifespan::autoDispose);
  fw::ProviderContainer container;
  {
    // The subscription is the only listener, and leaving this block ends it while the task still
    // waits on its gate. Disposal shows after the loop has settled.
    auto subscription = container.listen(lookupProvider, [](const auto&, const auto&) {});
  }
  ASSERT_TRUE(settle());
  // exists asks without creating, whereas a read here would build the provider again and hide the
  // disposal.
  EXPECT_FALSE(container.exists(lookupProvider));
  EXPECT_TRUE(*gates.destroyed.at(0));
  gates.gates.at(0).complete(1);  // nobody waits any more
  ASSERT_TRUE(settle());
  EXPECT_FALSE(container.exists(lookupProvider));
}

TEST(StreamProvider, LoadingThenEachNewEvent) {
  const auto changesProvider = fw::Provider<fw::Broadcast<int>>([](fw::Ref&) { return fw::Broadcast<int>(); });
  const auto latestProvider =
      fw::StreamProvider<int>([changesProvider](fw::Ref& ref) { return ref.watch(changesProvider); });
  fw::ProviderContainer container;
  std::vector<std::pair<std::string, std::string>> seen;
  auto subscription =
      container.listen(latestProvider, [&](const std::optional<IntValue>& previous, const IntValue& next) {
        seen.emplace_back(previous ? shown(*previous) : "none", shown(next));
      });
  EXPECT_EQ(shown(container.read(latestProvider)), "loading");
  // This is a copy of the broadcast, yet its events reach latestProvider, so copies must share
  // their subscribers. Events are handled inside emit, and the checks need no loop run.
  auto changes = container.read(changesProvider);
  changes.emit(1);
  changes.emit(1);  // equal: no change
  changes.emit(2);
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{{"loading", "data 1"}, {"data 1", "data 2"}}));
}

TEST(StreamProvider, AnOverrideFixesTheState) {
  // The builder throws if it ever runs, so reading 9 proves that the override bypasses it. The
  // second container has no override and shows that the throw is real and ends as an error value.
  const auto feedProvider =
      fw::StreamProvider<int>([](fw::Ref&) -> fw::Broadcast<int> { throw std::logic_error("never built"); });
  fw::ProviderContainer container({feedProvider.overrideWithValue(IntValue::data(9))});
  EXPECT_EQ(shown(container.read(feedProvider)), "data 9");
  fw::ProviderContainer real;
  EXPECT_EQ(shown(real.read(feedProvider)), "error never built");
}
