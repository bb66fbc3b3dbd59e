/*
 * Checks how widgets follow providers through a WidgetRef. WatchingLabel runs its first build in
 * its constructor; the build calls a render function with the label's own ref, and what that
 * function watches decides which changes rebuild the label. A change only schedules the rebuild on
 * the main loop, so tests call settle() before they look at the text or at the build counter they
 * lent to the label. Providers shared at namespace scope hold no state of their own, because each
 * test makes its own container.
 */
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <log/debug_log.h>
#include <state/state.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "state_test_support.h"

using state_test::settle;

namespace {

class RefCounter final : public fw::StateNotifier<int> {
 public:
  RefCounter() : StateNotifier(0) {}
  // Passes the value to setState, where one equal to the current state causes no rebuild. States
  // start at 0, which is why labels first show "0".
  void put(int value) { setState(value); }
};

struct Position {
  double lat = 0;
  double lng = 0;
  std::string label;
  // Includes the coordinates, so a move under the same label is a change of state that only a
  // selector can hide.
  bool operator==(const Position&) const = default;
};

// A label that shows what `render` makes of the providers it watches, counting its builds.
class WatchingLabel : public Gtk::Label {
 public:
  // The callback captures this, and the ref is the last member to be initialised. The first build
  // therefore waits for the constructor body, when render_ and builds_ are ready. The counter is
  // kept by reference and has to outlive the label.
  WatchingLabel(fw::ProviderContainer& container, std::function<std::string(fw::Ref&)> render, int& builds)
      : render_(std::move(render)), builds_(builds), ref_(container, [this] { build(); }) {
    ref_.rebuild();
  }

  fw::WidgetRef& ref() { return ref_; }

 private:
  void build() {
    // Counted before rendering, so a build that throws is counted too. In that case set_text is
    // not reached and the old text stays.
    ++builds_;
    set_text(render_(ref_));
  }

  std::function<std::string(fw::Ref&)> render_;
  int& builds_;
  fw::WidgetRef ref_;  // last: its watches end before anything else of the widget goes
};

class WidgetRefTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no widget is created without a
  // display.
  void SetUp() override { ASSERT_NE(gdk_display_get_default(), nullptr) << "needs a display: run under xvfb-run"; }
};

// Shared by the tests as keys only: each test's container makes its own RefCounter, so the
// counters start at 0 again.
const auto leftProvider = fw::StateNotifierProvider<RefCounter>([](fw::Ref&) { return std::make_shared<RefCounter>(); });
const auto rightProvider = fw::StateNotifierProvider<RefCounter>([](fw::Ref&) { return std::make_shared<RefCounter>(); });

// The watch is recorded on the ref passed in, so the calling widget depends on the provider and
// not this helper.
std::string showCounter(fw::Ref& ref, const fw::StateNotifierProvider<RefCounter>& provider) {
  return std::to_string(ref.watch(provider));
}

}  // namespace

TEST_F(WidgetRefTest, AChangeRebuildsOnlyTheWidgetsThatWatchIt) {
  fw::ProviderContainer container;
  int leftBuilds = 0;
  int rightBuilds = 0;
  WatchingLabel left(
      container, [](fw::Ref& ref) { return showCounter(ref, leftProvider); }, leftBuilds);
  WatchingLabel right(
      container, [](fw::Ref& ref) { return showCounter(ref, rightProvider); }, rightBuilds);
  ASSERT_EQ(leftBuilds, 1);
  ASSERT_EQ(rightBuilds, 1);

  container.read(leftProvider.notifier())->put(4);
  EXPECT_EQ(leftBuilds, 1);  // not inside the change: on a later turn
  ASSERT_TRUE(settle());
  EXPECT_EQ(left.get_text(), "4");
  EXPECT_EQ(leftBuilds, 2);
  EXPECT_EQ(rightBuilds, 1);

  container.read(rightProvider.notifier())->put(9);
  ASSERT_TRUE(settle());
  EXPECT_EQ(right.get_text(), "9");
  EXPECT_EQ(leftBuilds, 2);
  EXPECT_EQ(rightBuilds, 2);

  container.read(leftProvider.notifier())->put(4);  // equal value: nobody rebuilds
  ASSERT_TRUE(settle());
  EXPECT_EQ(leftBuilds, 2);
}

TEST_F(WidgetRefTest, SeveralChangesInOneTurnGiveOneRebuild) {
  fw::ProviderContainer container;
  int builds = 0;
  WatchingLabel both(
      container, [](fw::Ref& ref) { return showCounter(ref, leftProvider) + "/" + showCounter(ref, rightProvider); },
      builds);
  auto left = container.read(leftProvider.notifier());
  auto right = container.read(rightProvider.notifier());
  left->put(1);
  left->put(2);
  right->put(3);
  left->put(5);
  ASSERT_TRUE(settle());
  // The first build plus one for the four changes. The text shows the last value of each counter;
  // 1 and 2 are never displayed.
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(both.get_text(), "5/3");
}

// Held, a widget takes no rebuild from its watches however many changes come, and keeps
// them: released, it rebuilds once on the latest values; released without a change, never.
// A rebuild already scheduled when the hold begins waits too.
TEST_F(WidgetRefTest, AHeldWidgetRebuildsOnceOnReleaseAndOnlyAfterAChange) {
  fw::ProviderContainer container;
  int builds = 0;
  WatchingLabel label(
      container, [](fw::Ref& ref) { return showCounter(ref, leftProvider); }, builds);
  auto counter = container.read(leftProvider.notifier());

  label.ref().hold(true);
  counter->put(1);
  counter->put(2);
  // Runs the loop while the label is held, so a rebuild let through by mistake would show up in
  // the count.
  ASSERT_TRUE(settle());
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(label.get_text(), "0");
  label.ref().hold(false);
  EXPECT_EQ(builds, 1) << "on a later turn, not inside the release";
  ASSERT_TRUE(settle());
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(label.get_text(), "2");

  // A hold and release with nothing in between: the changes taken up by the previous release must
  // not count again.
  label.ref().hold(true);
  ASSERT_TRUE(settle());
  label.ref().hold(false);
  ASSERT_TRUE(settle());
  EXPECT_EQ(builds, 2) << "nothing changed while held";

  counter->put(3);
  // Here the change comes before the hold, so the rebuild is already waiting on the loop when the
  // hold begins.
  ASSERT_TRUE(label.ref().rebuildScheduled());
  label.ref().hold(true);
  ASSERT_TRUE(settle());
  EXPECT_EQ(builds, 2);
  counter->put(4);  // still watched while held
  label.ref().hold(false);
  ASSERT_TRUE(settle());
  // The rebuild scheduled for 3 and the change to 4 made during the hold merge into one build,
  // which shows 4.
  EXPECT_EQ(builds, 3);
  EXPECT_EQ(label.get_text(), "4");
}

TEST_F(WidgetRefTest, ADestroyedWidgetIsNotRebuiltAndLetsItsProvidersGo) {
  auto disposed = std::make_shared<int>(0);
  const auto draftProvider = fw::StateProvider<std::string>(
      [disposed](fw::Ref& ref) {
        ref.onDispose([disposed] { ++*disposed; });
        return std::string("draft");
      },
      fw::Lifespan::autoDispose);
  fw::ProviderContainer container;
  int builds = 0;
  // Held in an optional so that the test can destroy the label while its rebuild is pending.
  std::optional<WatchingLabel> label;
  label.emplace(
      container, [draftProvider](fw::Ref& ref) { return ref.watch(draftProvider); }, builds);
  auto controller = container.read(draftProvider.notifier());
  controller->set("changed");  // a rebuild is now scheduled
  ASSERT_TRUE(label->ref().rebuildScheduled());
  label.reset();
  // Would run the pending rebuild on a destroyed label if the label's end did not withdraw it. The
  // count staying at 1 shows that it did.
  ASSERT_TRUE(settle());
  EXPECT_EQ(builds, 1);
  // The label's watch was what held this autoDispose provider. The controller is still in scope
  // here, and holding it does not keep the provider.
  EXPECT_FALSE(container.exists(draftProvider));
  EXPECT_EQ(*disposed, 1);
}

TEST_F(WidgetRefTest, ASelectiveWatchRebuildsOnlyForTheSelectedPart) {
  const auto positionProvider = fw::StateProvider<Position>([](fw::Ref&) { return Position{36.8, 10.2, "depot"}; });
  fw::ProviderContainer container;
  int builds = 0;
  WatchingLabel label(
      container,
      [positionProvider](fw::Ref& ref) {
        return ref.watch(positionProvider, [](const Position& p) { return p.label; });
      },
      builds);
  auto controller = container.read(positionProvider.notifier());
  // Only the coordinates differ, so the selected label is equal and no rebuild follows.
  controller->set(Position{36.9, 10.3, "depot"});
  ASSERT_TRUE(settle());
  EXPECT_EQ(builds, 1);
  controller->set(Position{36.9, 10.3, "site 4"});
  ASSERT_TRUE(settle());
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(label.get_text(), "site 4");
}

TEST_F(WidgetRefTest, EachRebuildWatchesWhatItReadsAndDerivedValuesArrive) {
  const auto detailedProvider = fw::StateProvider<bool>([](fw::Ref&) { return false; });
  const auto doubledProvider =
      fw::Provider<int>([](fw::Ref& ref) { return ref.watch(leftProvider) * 2; }, fw::Lifespan::autoDispose);
  fw::ProviderContainer container;
  int builds = 0;
  WatchingLabel label(
      container,
      [=](fw::Ref& ref) { return ref.watch(detailedProvider) ? std::to_string(ref.watch(doubledProvider)) : "-"; },
      builds);
  // The first build stops at the false flag and never reaches the second watch, so the derived
  // provider has not been created.
  EXPECT_FALSE(container.exists(doubledProvider));
  container.read(detailedProvider.notifier())->set(true);
  ASSERT_TRUE(settle());
  EXPECT_EQ(label.get_text(), "0");
  // Reaches the label through the derived provider: 21 * 2 = 42.
  container.read(leftProvider.notifier())->put(21);
  ASSERT_TRUE(settle());
  EXPECT_EQ(label.get_text(), "42");
  container.read(detailedProvider.notifier())->set(false);
  ASSERT_TRUE(settle());
  EXPECT_EQ(label.get_text(), "-");
  EXPECT_FALSE(container.exists(doubledProvider));  // no longer watched: disposed
  const int before = builds;
  // The counter still changes, but since the last build nothing links it to the label.
  container.read(leftProvider.notifier())->put(1);
  ASSERT_TRUE(settle());
  EXPECT_EQ(builds, before);
}

TEST_F(WidgetRefTest, AFailingRebuildIsLoggedAndKeepsItsWatches) {
  const auto modeProvider = fw::StateProvider<int>([](fw::Ref&) { return 0; });
  const auto suffixProvider = fw::StateProvider<std::string>([](fw::Ref&) { return std::string("a"); });
  fw::ProviderContainer container;
  int builds = 0;
  WatchingLabel label(
      container,
      [=](fw::Ref& ref) {
        // Watched before the throw, so even a failing build depends on the mode and a later change
        // of it can repair the label.
        const int mode = ref.watch(modeProvider);
        if (mode == 1) throw std::runtime_error("cannot show mode 1");
        return std::to_string(mode) + ref.watch(suffixProvider);  // not reached by a failing build
      },
      builds);
  std::vector<std::string> logged;
  // The sink writes to a local by reference, so it has to be removed before that local goes out of
  // scope.
  fw::setLogSink([&](const std::string& line) { logged.push_back(line); });
  container.read(modeProvider.notifier())->set(1);
  ASSERT_TRUE(settle());
  // The build for mode 1 threw before it watched the suffix, so this watch is left from the last
  // successful build. It triggers another build, which fails again and gives the second log line.
  container.read(suffixProvider.notifier())->set("b");  // still watched after the failure
  ASSERT_TRUE(settle());
  container.read(modeProvider.notifier())->set(2);
  ASSERT_TRUE(settle());
  fw::setLogSink(nullptr);
  EXPECT_EQ(label.get_text(), "2b");
  // The first build, the failure on mode 1, the failure after the suffix change, and the success
  // on mode 2.
  EXPECT_EQ(builds, 4);
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(logged[0], "widget rebuild failed: cannot show mode 1");
  // Keeping alive applies to a provider's computation; a widget's ref refuses it.
  EXPECT_THROW(label.ref().keepAlive(), std::logic_error);
}
