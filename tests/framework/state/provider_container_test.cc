/*
 * Exercises provider containers: a value is built on first read, cached in that container,
 * recomputed after something it watched changes, and disposed by its lifespan or with the
 * container. Builders report through shared counters and logs, captured by shared pointer so that
 * they can still be read once the container is gone. Tests change state through a notifier read
 * from the container, then read again, which brings a stale value up to date at once.
 * Recomputation for a listener of a derived provider and automatic disposal wait for a later turn
 * of the main loop, so tests that depend on them call settle() before they check.
 */
#include <async/timer.h>
#include <gtest/gtest.h>
#include <state/state.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "state_test_support.h"

using state_test::settle;

namespace {

struct Point {
  int x = 0;
  int y = 0;
  // Compares both coordinates, so a set that moves only y still counts as a change of state; only
  // the selector of a selective watch can filter it out.
  bool operator==(const Point&) const = default;
};

// A plain provider that counts its builds and logs its disposals.
struct Counted {
  int builds = 0;
  std::vector<std::string> log;
};

// There is nothing to await, so the task has its value as soon as it runs. It gives the
// FutureProvider in the overrides test a real builder, which that test expects never to be called.
fw::Task<int> immediately(int value) { co_return value; }

// The builder and its disposal hook each hold the shared Counted, so a hook that runs while a
// container is being destroyed still has a log to write to.
fw::Provider<int> countedProvider(std::shared_ptr<Counted> counted, std::string name, int value,
                                  fw::Lifespan lifespan = fw::Lifespan::keepAlive) {
  return fw::Provider<int>(
      [counted, name, value](fw::Ref& ref) {
        ++counted->builds;
        // Registered anew by each build, so the log gets one entry for each disposed computation,
        // not one for each provider.
        ref.onDispose([counted, name] { counted->log.push_back("dispose " + name); });
        return value;
      },
      lifespan);
}

}  // namespace

TEST(ProviderSharing, TwoReadsCreateOnceAndContainersDoNotShare) {
  auto counted = std::make_shared<Counted>();
  const auto answerProvider = countedProvider(counted, "answer", 42);
  // A copy keeps the identity of its provider: reading it finds the entry the first read made, and
  // the count stays at 1.
  const auto copyOfTheSameProvider = answerProvider;
  fw::ProviderContainer first;
  EXPECT_EQ(first.read(answerProvider), 42);
  EXPECT_EQ(first.read(copyOfTheSameProvider), 42);
  EXPECT_EQ(counted->builds, 1);
  // The cached value belongs to the container, not to the provider, so a second container builds
  // its own and the count goes from 1 to 2.
  fw::ProviderContainer second;
  EXPECT_EQ(second.read(answerProvider), 42);
  EXPECT_EQ(counted->builds, 2);
}

TEST(ProviderDependencies, RecomputedAfterTheOldComputationIsDisposed) {
  const auto counterProvider = fw::StateProvider<int>([](fw::Ref&) { return 1; });
  auto log = std::make_shared<std::vector<std::string>>();
  const auto doubledProvider = fw::Provider<int>([counterProvider, log](fw::Ref& ref) {
    const int value = ref.watch(counterProvider) * 2;
    log->push_back("build " + std::to_string(value));
    // The value is captured by copy, so the log names the computation that was disposed and not
    // the one that replaced it.
    ref.onDispose([log, value] { log->push_back("dispose " + std::to_string(value)); });
    return value;
  });
  fw::ProviderContainer container;
  EXPECT_EQ(container.read(doubledProvider), 2);
  container.read(counterProvider.notifier())->set(5);
  // This read finds the value stale: it disposes the computation that gave 2, then builds 5 * 2 =
  // 10. The order matters because a new computation may need a resource that the old one still
  // holds.
  EXPECT_EQ(container.read(doubledProvider), 10);
  EXPECT_EQ(*log, (std::vector<std::string>{"build 2", "dispose 2", "build 10"}));
}

TEST(ProviderDependencies, OnlyWhatTheLastComputationWatchedCounts) {
  const auto enabledProvider = fw::StateProvider<bool>([](fw::Ref&) { return true; });
  const auto userProvider = fw::StateProvider<std::string>([](fw::Ref&) { return std::string("ana"); });
  auto builds = std::make_shared<int>(0);
  const auto greetingProvider = fw::Provider<std::string>([=](fw::Ref& ref) {
    ++*builds;
    // Returning before the second watch is the point of the test: each computation records its own
    // set of dependencies, so a build that stops here depends on enabledProvider alone.
    if (!ref.watch(enabledProvider)) return std::string("off");
    return "hello " + ref.watch(userProvider);
  });
  fw::ProviderContainer container;
  EXPECT_EQ(container.read(greetingProvider), "hello ana");
  container.read(userProvider.notifier())->set("bo");
  EXPECT_EQ(container.read(greetingProvider), "hello bo");
  container.read(enabledProvider.notifier())->set(false);
  EXPECT_EQ(container.read(greetingProvider), "off");
  // One build each for "ana", "bo" and "off". The change to "cy" below must not add a fourth.
  EXPECT_EQ(*builds, 3);
  container.read(userProvider.notifier())->set("cy");  // no longer watched
  EXPECT_EQ(container.read(greetingProvider), "off");
  EXPECT_EQ(*builds, 3);
}

TEST(ProviderDependencies, AnEqualResultStopsThePropagation) {
  const auto numberProvider = fw::StateProvider<int>([](fw::Ref&) { return 1; });
  auto parityBuilds = std::make_shared<int>(0);
  auto labelBuilds = std::make_shared<int>(0);
  const auto parityProvider = fw::Provider<int>([=](fw::Ref& ref) {
    ++*parityBuilds;
    return ref.watch(numberProvider) % 2;
  });
  const auto labelProvider = fw::Provider<std::string>([=](fw::Ref& ref) {
    ++*labelBuilds;
    return ref.watch(parityProvider) ? std::string("odd") : std::string("even");
  });
  fw::ProviderContainer container;
  EXPECT_EQ(container.read(labelProvider), "odd");
  container.read(numberProvider.notifier())->set(3);
  // To answer this read the container recomputes parity first: 3 % 2 is 1, as 1 % 2 was. The equal
  // result leaves the label's cached value valid, so parity has two builds and the label one.
  EXPECT_EQ(container.read(labelProvider), "odd");
  EXPECT_EQ(*parityBuilds, 2);
  EXPECT_EQ(*labelBuilds, 1);
  // Now 4 % 2 is 0, which differs from 1, so the change passes through parity and the label is
  // built a second time.
  container.read(numberProvider.notifier())->set(4);
  EXPECT_EQ(container.read(labelProvider), "even");
  EXPECT_EQ(*labelBuilds, 2);
}

TEST(ProviderDependencies, SelectiveWatchRecomputesOnlyForTheSelectedPart) {
  const auto pointProvider = fw::StateProvider<Point>([](fw::Ref&) { return Point{1, 1}; });
  auto builds = std::make_shared<int>(0);
  const auto xProvider = fw::Provider<int>([=](fw::Ref& ref) {
    ++*builds;
    // The dependency is compared on what the selector returns, so a new Point with the same x
    // leaves this computation valid.
    return ref.watch(pointProvider, [](const Point& p) { return p.x; });
  });
  struct Case {
    Point next;
    int expectedX;
    int expectedBuilds;
  };
  // Each row starts from the state the previous one left, and the build counts are running totals
  // that include the first read, so the rows cannot be reordered. From (1, 1), the first two rows
  // change only y and stay at 1 build; x going to 4 makes 2, (4, 0) adds none, and x going to 5
  // makes 3.
  const std::vector<Case> cases = {{{1, 2}, 1, 1}, {{1, 9}, 1, 1}, {{4, 9}, 4, 2}, {{4, 0}, 4, 2}, {{5, 5}, 5, 3}};
  fw::ProviderContainer container;
  EXPECT_EQ(container.read(xProvider), 1);
  for (const auto& c : cases) {
    container.read(pointProvider.notifier())->set(c.next);
    // Read before the count is checked, so that a recomputation the change calls for has already
    // happened.
    EXPECT_EQ(container.read(xProvider), c.expectedX);
    EXPECT_EQ(*builds, c.expectedBuilds) << "after setting (" << c.next.x << ", " << c.next.y << ")";
  }
}

TEST(ProviderDependencies, AProviderThatDependsOnItselfIsAnError) {
  // Each provider's builder refers to the other, so neither can be complete first. The optionals
  // give both a place that the builders look into only when they run.
  struct Cycle {
    std::optional<fw::Provider<int>> a;
    std::optional<fw::Provider<int>> b;
  };
  auto cycle = std::make_shared<Cycle>();
  // The builder owns the struct that owns the builder, a loop of shared pointers that would never
  // be freed without the resets at the end of the test.
  cycle->a.emplace([cycle](fw::Ref& ref) { return ref.watch(*cycle->b) + 1; });
  cycle->b.emplace([cycle](fw::Ref& ref) { return ref.watch(*cycle->a) + 1; });
  fw::ProviderContainer container;
  // Building the first provider watches the second, which watches the first while it is still
  // being built. The container has to notice this and throw, where plain recursion would never
  // end.
  EXPECT_THROW(container.read(*cycle->a), std::logic_error);
  cycle->a.reset();  // breaks the cycle of shared pointers
  cycle->b.reset();
}

TEST(ProviderDependencies, ABuilderFailureReachesTheReader) {
  // The return type is spelled out because a lambda that only throws would be deduced to return
  // void.
  const auto failingProvider = fw::Provider<int>([](fw::Ref&) -> int { throw std::runtime_error("no config"); });
  const auto dependentProvider =
      fw::Provider<int>([failingProvider](fw::Ref& ref) { return ref.watch(failingProvider); });
  fw::ProviderContainer container;
  // Caught by hand instead of with EXPECT_THROW so that the message can be checked too: the
  // original exception has to pass through the dependent's watch with its type and text unchanged.
  try {
    container.read(dependentProvider);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "no config");
  }
}

TEST(ProviderListen, PreviousAndNextWithAndWithoutFireImmediately) {
  struct Case {
    bool fireImmediately;
    std::vector<std::pair<std::optional<int>, int>> expected;
  };
  // The previous value is empty only in the immediate call, which reports the current state and
  // not a change. The later pairs are the same in both cases.
  const std::vector<Case> cases = {
      {false, {{0, 1}, {1, 2}}},
      {true, {{std::nullopt, 0}, {0, 1}, {1, 2}}},
  };
  for (const auto& c : cases) {
    const auto counterProvider = fw::StateProvider<int>([](fw::Ref&) { return 0; });
    fw::ProviderContainer container;
    std::vector<std::pair<std::optional<int>, int>> calls;
    // The callback writes to a local by reference. The subscription is declared after that local
    // and so is destroyed before it.
    auto subscription = container.listen(
        counterProvider, [&](const std::optional<int>& previous, int next) { calls.emplace_back(previous, next); },
        c.fireImmediately);
    auto controller = container.read(counterProvider.notifier());
    controller->set(1);
    controller->set(1);  // equal: no call
    controller->set(2);
    subscription.cancel();
    // Comes after the cancel, so no pair (2, 3) may appear.
    controller->set(3);
    // Checked without running the loop: a listener on a StateProvider is called inside set, unlike
    // the listener of a derived provider in the next test.
    EXPECT_EQ(calls, c.expected) << "fireImmediately " << c.fireImmediately;
  }
}

TEST(ProviderListen, ADerivedProviderIsRecomputedForItsListener) {
  const auto counterProvider = fw::StateProvider<int>([](fw::Ref&) { return 1; });
  const auto doubledProvider =
      fw::Provider<int>([counterProvider](fw::Ref& ref) { return ref.watch(counterProvider) * 2; });
  fw::ProviderContainer container;
  std::vector<std::pair<std::optional<int>, int>> calls;
  auto subscription = container.listen(
      doubledProvider, [&](const std::optional<int>& previous, int next) { calls.emplace_back(previous, next); });
  auto controller = container.read(counterProvider.notifier());
  controller->set(2);
  controller->set(3);  // both changes in one turn: one recomputation
  // Nothing reads the derived provider after the changes, so its listener alone has to bring about
  // the recomputation, and that happens on the loop.
  ASSERT_TRUE(settle());
  // The previous value is 1 * 2 = 2 and the next is 3 * 2 = 6. The 4 that belongs to the
  // intermediate state is never delivered.
  EXPECT_EQ(calls, (std::vector<std::pair<std::optional<int>, int>>{{2, 6}}));
}

TEST(ProviderInvalidate, RebuildsFromScratchAndRefreshReturnsTheNewValue) {
  auto builds = std::make_shared<int>(0);
  auto disposals = std::make_shared<int>(0);
  const auto ticketProvider = fw::Provider<int>([=](fw::Ref& ref) {
    ref.onDispose([disposals] { ++*disposals; });
    // The build number is the value, so each read tells which computation it came from.
    return ++*builds;
  });
  fw::ProviderContainer container;
  container.invalidate(ticketProvider);  // not created yet: stays so
  EXPECT_FALSE(container.exists(ticketProvider));
  EXPECT_EQ(container.read(ticketProvider), 1);
  container.invalidate(ticketProvider);
  EXPECT_EQ(*disposals, 0);  // disposed when recomputed, not before
  EXPECT_EQ(container.read(ticketProvider), 2);
  EXPECT_EQ(*disposals, 1);
  // Invalidates and reads in one step: the third build runs at once and the second computation is
  // disposed, which makes two disposals.
  EXPECT_EQ(container.refresh(ticketProvider), 3);
  EXPECT_EQ(*disposals, 2);
}

TEST(ProviderLifecycle, AutoDisposeRunsHooksInReverseOrderWhenTheLastListenerGoes) {
  auto log = std::make_shared<std::vector<std::string>>();
  auto builds = std::make_shared<int>(0);
  // A weak pointer lets the test watch the timer's lifetime without prolonging it. The builder
  // writes to it by reference, so it has to be declared before the container.
  std::weak_ptr<fw::Timer> timerSeen;
  const auto pollingProvider = fw::Provider<int>(
      [&timerSeen, log, builds](fw::Ref& ref) {
        ++*builds;
        // With a period of one hour it does not fire during the test; it stands for a resource
        // that a provider must release.
        auto timer = std::make_shared<fw::Timer>(fw::Timer::periodic(std::chrono::hours(1), [] {}));
        timerSeen = timer;
        ref.onDispose([log] { log->push_back("first"); });
        // This hook holds the last strong reference once the builder has returned. The timer
        // therefore expires only when the container drops the hook itself, not merely when it has
        // run it.
        ref.onDispose([log, timer] {
          log->push_back("timer");
          timer->cancel();
        });
        ref.onDispose([log] { log->push_back("last"); });
        return 7;
      },
      fw::Lifespan::autoDispose);
  fw::ProviderContainer container;
  auto one = container.listen(pollingProvider, [](const std::optional<int>&, int) {});
  auto two = container.listen(pollingProvider, [](const std::optional<int>&, int) {});
  ASSERT_TRUE(timerSeen.lock() && timerSeen.lock()->active());
  one.cancel();
  // Gives the container the chance to dispose too early: one listener is left, so the provider has
  // to survive this turn.
  ASSERT_TRUE(settle());
  EXPECT_TRUE(container.exists(pollingProvider));
  EXPECT_TRUE(log->empty());
  two.cancel();
  EXPECT_TRUE(container.exists(pollingProvider));  // disposed on a later turn, not inside cancel
  ASSERT_TRUE(settle());
  EXPECT_FALSE(container.exists(pollingProvider));
  // Hooks run in the reverse of their registration, so what was set up last is taken down first.
  EXPECT_EQ(*log, (std::vector<std::string>{"last", "timer", "first"}));
  EXPECT_TRUE(timerSeen.expired());
  // Reading after the disposal starts over with a new computation, hence the second build.
  EXPECT_EQ(container.read(pollingProvider), 7);
  EXPECT_EQ(*builds, 2);
}

TEST(ProviderLifecycle, AReadAloneDoesNotKeepAnAutoDisposeProvider) {
  auto counted = std::make_shared<Counted>();
  const auto onceProvider = countedProvider(counted, "once", 1, fw::Lifespan::autoDispose);
  fw::ProviderContainer container;
  EXPECT_EQ(container.read(onceProvider), 1);
  // The read returned its value before anything was disposed. With no listener to hold the
  // provider, the next turns of the loop remove it.
  ASSERT_TRUE(settle());
  EXPECT_FALSE(container.exists(onceProvider));
  EXPECT_EQ(counted->log, (std::vector<std::string>{"dispose once"}));
}

TEST(ProviderLifecycle, KeepAliveAndKeepAliveProvidersStay) {
  auto counted = std::make_shared<Counted>();
  // Stays because of the helper's default lifespan, while the provider below is autoDispose and
  // stays because its computation asks for it.
  const auto keptProvider = countedProvider(counted, "kept", 1);
  const auto askedProvider = fw::Provider<int>(
      [counted](fw::Ref& ref) {
        ref.keepAlive();
        ref.onDispose([counted] { counted->log.push_back("dispose asked"); });
        return 2;
      },
      fw::Lifespan::autoDispose);
  {
    fw::ProviderContainer container;
    {
      // Leaving the inner scope destroys both subscriptions, so the settle below runs with neither
      // provider held by one.
      auto a = container.listen(keptProvider, [](const std::optional<int>&, int) {});
      auto b = container.listen(askedProvider, [](const std::optional<int>&, int) {});
    }
    ASSERT_TRUE(settle());
    EXPECT_TRUE(container.exists(keptProvider));
    EXPECT_TRUE(container.exists(askedProvider));
    EXPECT_TRUE(counted->log.empty());
  }
  // Staying alive lasts only as long as the container, whose destruction still runs the hooks, the
  // later created provider first.
  EXPECT_EQ(counted->log, (std::vector<std::string>{"dispose asked", "dispose kept"}));
}

TEST(ProviderLifecycle, AnUnwatchedDependencyGoesWithItsLastDependent) {
  auto log = std::make_shared<std::vector<std::string>>();
  const auto sourceProvider = fw::Provider<int>(
      [log](fw::Ref& ref) {
        ref.onDispose([log] { log->push_back("source"); });
        return 1;
      },
      fw::Lifespan::autoDispose);
  const auto viewProvider = fw::Provider<int>(
      [log, sourceProvider](fw::Ref& ref) {
        // Registered before the watch creates the source, yet the expected order depends on which
        // provider goes first, not on when the hooks were registered.
        ref.onDispose([log] { log->push_back("view"); });
        return ref.watch(sourceProvider) + 1;
      },
      fw::Lifespan::autoDispose);
  fw::ProviderContainer container;
  auto subscription = container.listen(viewProvider, [](const std::optional<int>&, int) {});
  ASSERT_TRUE(settle());
  // Nobody listens to the source directly; the view's watch is what holds it.
  EXPECT_TRUE(container.exists(sourceProvider));
  subscription.cancel();
  ASSERT_TRUE(settle());
  EXPECT_FALSE(container.exists(viewProvider));
  EXPECT_FALSE(container.exists(sourceProvider));
  // The dependent goes first, so its hooks run before the value it was built from is disposed.
  EXPECT_EQ(*log, (std::vector<std::string>{"view", "source"}));
}

TEST(ProviderLifecycle, ContainerDisposesInReverseOrderOfCreation) {
  auto counted = std::make_shared<Counted>();
  const auto configProvider = countedProvider(counted, "config", 1);
  const auto clientProvider = fw::Provider<int>([counted, configProvider](fw::Ref& ref) {
    ref.onDispose([counted] { counted->log.push_back("dispose client"); });
    return ref.watch(configProvider) + 1;  // created inside the client's build, complete before it
  });
  const auto clockProvider = countedProvider(counted, "clock", 3);
  {
    fw::ProviderContainer container;
    // This read starts the client, but the config it watches is complete before it. Together with
    // the clock read next, the order is config, client, clock, and disposal runs it backwards.
    container.read(clientProvider);
    container.read(clockProvider);
  }
  EXPECT_EQ(counted->log, (std::vector<std::string>{"dispose clock", "dispose client", "dispose config"}));
}

TEST(ProviderLifecycle, AComputationsCancellableEndsWithItAndTheContainersWithTheContainer) {
  const auto pageProvider = fw::StateProvider<int>([](fw::Ref&) { return 1; });
  // Each computation adds two entries: 0 and 1 come from page 1, 2 and 3 from page 2. Holding them
  // here lets the test look at a cancellable after its computation has ended.
  auto handedOut = std::make_shared<std::vector<fw::Cancellable>>();
  const auto requestProvider = fw::Provider<int>([pageProvider, handedOut](fw::Ref& ref) {
    const int page = ref.watch(pageProvider);
    handedOut->push_back(ref.cancellable());
    EXPECT_EQ(ref.cancellable(), handedOut->back()) << "one cancellable for each computation";
    handedOut->push_back(ref.cancellable(fw::Cancellable()));
    return page;
  });
  fw::Cancellable containerGone;
  {
    fw::ProviderContainer container;
    // Fetched while the container lives and kept outside its scope, so that its state can be
    // checked after the destruction.
    containerGone = container.lifetimeToken().cancellable();
    container.read(requestProvider);
    ASSERT_EQ(handedOut->size(), 2u);
    EXPECT_EQ((*handedOut)[1], (*handedOut)[0]) << "an empty one given stands for the computation's";
    EXPECT_FALSE((*handedOut)[0]->is_cancelled());

    const fw::Cancellable given = Gio::Cancellable::create();
    // The optional lets the test end the widget's reference at a chosen moment while the container
    // goes on.
    std::optional<fw::WidgetRef> widget;
    widget.emplace(container, [] {});
    // A cancellable passed in comes back as it is and stays the caller's: the end of the widget
    // must not cancel it.
    EXPECT_EQ(widget->cancellable(given), given);
    const fw::Cancellable widgets = widget->cancellable();
    widget.reset();
    EXPECT_TRUE(widgets->is_cancelled()) << "a widget's requests end with it";
    EXPECT_FALSE(given->is_cancelled());

    container.read(pageProvider.notifier())->set(2);
    // The set only makes the value stale; this read runs the second computation, and the first
    // one's cancellable has to be cancelled by then.
    container.read(requestProvider);
    ASSERT_EQ(handedOut->size(), 4u);
    EXPECT_TRUE((*handedOut)[0]->is_cancelled()) << "the replaced computation's requests end";
    EXPECT_NE((*handedOut)[2], (*handedOut)[0]);
    EXPECT_FALSE((*handedOut)[2]->is_cancelled());
    EXPECT_FALSE(containerGone->is_cancelled());
  }
  EXPECT_TRUE((*handedOut)[2]->is_cancelled()) << "the disposal ends the last computation's requests";
  EXPECT_TRUE(containerGone->is_cancelled());
}

TEST(ProviderOverrides, ValueAndBuilderOverridesNeverRunTheOriginal) {
  auto originalRuns = std::make_shared<int>(0);
  const auto baseUrlProvider = fw::Provider<std::string>([originalRuns](fw::Ref&) {
    ++*originalRuns;
    return std::string("https://real.example");
  });
  const auto portProvider = fw::Provider<int>([originalRuns](fw::Ref&) { return ++*originalRuns; });
  const auto endpointProvider = fw::Provider<std::string>([=](fw::Ref& ref) {
    const std::string base = ref.watch(baseUrlProvider);
    return base + ":" + std::to_string(ref.watch(portProvider));
  });
  const auto startProvider = fw::StateProvider<int>([originalRuns](fw::Ref&) { return ++*originalRuns; });
  const auto slowProvider = fw::FutureProvider<int>([originalRuns](fw::Ref&) {
    ++*originalRuns;
    return immediately(1);
  });
  // An override's builder gets a Ref like any other, so it can watch a provider that the original
  // knows nothing about.
  const auto testPortProvider = fw::Provider<int>([](fw::Ref&) { return 8080; });
  fw::ProviderContainer container({
      baseUrlProvider.overrideWithValue("http://127.0.0.1"),
      portProvider.overrideWith([testPortProvider](fw::Ref& ref) { return ref.watch(testPortProvider); }),
      startProvider.overrideWithValue(10),
      slowProvider.overrideWithValue(fw::AsyncValue<int>::data(5)),
  });
  EXPECT_EQ(container.read(endpointProvider), "http://127.0.0.1:8080");
  EXPECT_EQ(container.read(startProvider), 10);
  // For a StateProvider the override replaces only the starting value; its notifier still works.
  container.read(startProvider.notifier())->set(11);
  EXPECT_EQ(container.read(startProvider), 11);
  // The override supplies a finished AsyncValue, so the data is there on the first read, with no
  // turn of the loop.
  const auto slow = container.read(slowProvider);
  EXPECT_FALSE(slow.isLoading());
  EXPECT_EQ(slow.valueOrNull(), std::optional<int>(5));
  // Invalidating an overridden provider has to lead back to the override, not to the original
  // builder.
  container.invalidate(baseUrlProvider);
  EXPECT_EQ(container.read(endpointProvider), "http://127.0.0.1:8080");
  EXPECT_EQ(*originalRuns, 0);
  // Overrides belong to the container they were given to. Here the originals run: the base URL
  // takes the shared counter to 1, then the port returns 2, which explains the ":2" and relies on
  // the order of the two watches.
  fw::ProviderContainer plain;
  EXPECT_EQ(plain.read(endpointProvider), "https://real.example:2");
}

TEST(ProviderOverrides, OverridingOneProviderTwiceIsRefused) {
  const auto nameProvider = fw::Provider<std::string>([](fw::Ref&) { return std::string("a"); });
  // Refused while the container is being constructed, before any read would have to choose between
  // "b" and "c".
  EXPECT_THROW(fw::ProviderContainer({nameProvider.overrideWithValue("b"), nameProvider.overrideWithValue("c")}),
               std::logic_error);
}
