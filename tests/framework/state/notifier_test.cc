/*
 * Checks notifier objects that hold changing state, first on their own and then through the
 * providers that create, expose, replace and dispose them. Reading a provider gives the state,
 * while reading its notifier() gives the object that changes it. Tests change state through that
 * object and then read dependents, whose build counters show whether the change got through.
 * Several tests keep a shared pointer to a notifier beyond its disposal, so that they can inspect
 * it afterwards.
 */
#include <gtest/gtest.h>
#include <state/state.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "state_test_support.h"

using state_test::settle;

namespace {

// put sets any value, including one equal to the current state, which lets tests check that an
// equal set stays silent.
class Counter final : public fw::StateNotifier<int> {
 public:
  explicit Counter(int start) : StateNotifier(start) {}
  void increment() { setState(state() + 1); }
  void put(int value) { setState(value); }
};

// A value type without ==: every set counts as a change.
struct Blob {
  int size = 0;
};

class BlobHolder final : public fw::StateNotifier<Blob> {
 public:
  BlobHolder() : StateNotifier(Blob{}) {}
  void put(int size) { setState(Blob{size}); }
};

// add changes the count and notifies, while touch notifies with nothing changed. The difference
// lets a test separate a notification from a change in a selected value.
class Cart final : public fw::ChangeNotifier {
 public:
  void add(std::string item) {
    items_.push_back(std::move(item));
    notifyListeners();
  }
  std::size_t count() const { return items_.size(); }
  void touch() { notifyListeners(); }

 private:
  std::vector<std::string> items_;
};

}  // namespace

TEST(StateNotifier, EmitsOnlyWhenTheValueChanges) {
  struct Case {
    std::vector<int> sets;
    std::vector<int> emitted;
  };
  // Each set is compared with the current value only, not with all earlier ones: from 0, the sets
  // 1, 1, 2, 2, 1 emit 1, 2, 1. Subscribing emits nothing by itself, so {0} gives an empty list.
  const std::vector<Case> cases = {
      {{0}, {}},
      {{1, 1, 2, 2, 1}, {1, 2, 1}},
      {{0, 3, 0}, {3, 0}},
  };
  for (const auto& c : cases) {
    Counter counter(0);
    std::vector<int> emitted;
    auto subscription = counter.subscribe([&](const int& value) { emitted.push_back(value); });
    for (int value : c.sets) counter.put(value);
    EXPECT_EQ(emitted, c.emitted);
  }
  BlobHolder holder;
  int blobChanges = 0;
  auto subscription = holder.subscribe([&](const Blob&) { ++blobChanges; });
  // Both sets equal the starting size of 0, yet both are reported, because Blob cannot be
  // compared.
  holder.put(0);
  holder.put(0);
  EXPECT_EQ(blobChanges, 2);
}

TEST(StateNotifierProvider, AnEqualValueReachesNoListenerAndNoDependent) {
  const auto counterProvider =
      fw::StateNotifierProvider<Counter>([](fw::Ref&) { return std::make_shared<Counter>(5); });
  auto labelBuilds = std::make_shared<int>(0);
  const auto labelProvider = fw::Provider<std::string>([=](fw::Ref& ref) {
    ++*labelBuilds;
    return "count " + std::to_string(ref.watch(counterProvider));
  });
  fw::ProviderContainer container;
  std::vector<int> seen;
  auto subscription =
      container.listen(counterProvider, [&](const std::optional<int>&, int next) { seen.push_back(next); });
  EXPECT_EQ(container.read(labelProvider), "count 5");
  auto counter = container.read(counterProvider.notifier());
  // Setting 5 over 5 must leave the label cached, so its build count stays at 1. The increment to
  // 6 is the first change, and the only one the listener records.
  counter->put(5);
  EXPECT_EQ(container.read(labelProvider), "count 5");
  EXPECT_EQ(*labelBuilds, 1);
  counter->increment();
  EXPECT_EQ(container.read(labelProvider), "count 6");
  EXPECT_EQ(seen, (std::vector<int>{6}));
}

TEST(StateNotifierProvider, ARebuildDisposesTheOldNotifierAndMakesANewOne) {
  const auto startProvider = fw::StateProvider<int>([](fw::Ref&) { return 1; });
  const auto counterProvider = fw::StateNotifierProvider<Counter>(
      [startProvider](fw::Ref& ref) { return std::make_shared<Counter>(ref.watch(startProvider)); });
  auto notifierBuilds = std::make_shared<int>(0);
  const auto holderProvider = fw::Provider<std::shared_ptr<Counter>>([=](fw::Ref& ref) {
    ++*notifierBuilds;
    // Watching the notifier depends on the object and not on its state, so the two increments from
    // 1 to 3 do not rebuild this provider.
    return ref.watch(counterProvider.notifier());
  });
  fw::ProviderContainer container;
  auto first = container.read(holderProvider);
  first->increment();
  first->increment();
  EXPECT_EQ(container.read(counterProvider), 3);
  EXPECT_EQ(container.read(holderProvider), first);
  EXPECT_EQ(*notifierBuilds, 1);  // the value changed, the notifier did not
  // Counter's builder watches this value, so setting it replaces the whole notifier. The new one
  // starts at 10, and the old one's increments are gone.
  container.read(startProvider.notifier())->set(10);
  auto second = container.read(holderProvider);
  EXPECT_NE(second, first);
  EXPECT_EQ(*notifierBuilds, 2);
  // first still points to the old object, so it can be examined after disposal. It is unmounted,
  // and changing its state throws instead of being silently ignored.
  EXPECT_FALSE(first->mounted());
  EXPECT_THROW(first->increment(), std::logic_error);
  EXPECT_EQ(container.read(counterProvider), 10);
}

TEST(StateNotifierProvider, AnOverrideSuppliesATestNotifier) {
  auto realBuilds = std::make_shared<int>(0);
  const auto counterProvider = fw::StateNotifierProvider<Counter>([realBuilds](fw::Ref&) {
    ++*realBuilds;
    return std::make_shared<Counter>(0);
  });
  fw::ProviderContainer container(
      {counterProvider.overrideWith([](fw::Ref&) { return std::make_shared<Counter>(40); })});
  // The notifier comes from the override and starts at 40, so one increment gives 41. The real
  // builder would have given 1.
  container.read(counterProvider.notifier())->increment();
  EXPECT_EQ(container.read(counterProvider), 41);
  EXPECT_EQ(*realBuilds, 0);
}

TEST(StateNotifierProvider, TheNotifierIsDisposedWithTheContainer) {
  const auto counterProvider =
      fw::StateNotifierProvider<Counter>([](fw::Ref&) { return std::make_shared<Counter>(0); });
  std::shared_ptr<Counter> kept;
  {
    fw::ProviderContainer container;
    // kept is declared outside the block, so the object survives the container. Unmounting must
    // therefore come from the container's disposal and not from the object's destruction.
    kept = container.read(counterProvider.notifier());
    EXPECT_TRUE(kept->mounted());
  }
  EXPECT_FALSE(kept->mounted());
  EXPECT_FALSE(static_cast<bool>(kept->lifetimeToken()));
}

TEST(StateNotifierProvider, TheDisposalEndsTheRequestsOfTheNotifier) {
  const auto counterProvider =
      fw::StateNotifierProvider<Counter>([](fw::Ref&) { return std::make_shared<Counter>(0); });
  fw::Cancellable requests;
  {
    fw::ProviderContainer container;
    // The cancellable is taken while the container is alive, because the token of a disposed
    // notifier tests false. Requests that hold it are cancelled when the container goes.
    requests = container.read(counterProvider.notifier())->lifetimeToken().cancellable();
    EXPECT_FALSE(requests->is_cancelled());
  }
  EXPECT_TRUE(requests->is_cancelled());
}

TEST(StateProvider, SetAndUpdateThroughItsController) {
  const auto filterProvider = fw::StateProvider<std::string>([](fw::Ref&) { return std::string(); });
  fw::ProviderContainer container;
  auto controller = container.read(filterProvider.notifier());
  controller->set("tr");
  // update receives the current state, so "tr" becomes "truck".
  controller->update([](const std::string& text) { return text + "uck"; });
  EXPECT_EQ(container.read(filterProvider), "truck");
  EXPECT_EQ(controller->state(), "truck");
}

TEST(ChangeNotifierProvider, EveryNotificationIsAChangeAndSelectionsFilterThem) {
  const auto cartProvider = fw::ChangeNotifierProvider<Cart>([](fw::Ref&) { return std::make_shared<Cart>(); });
  auto countBuilds = std::make_shared<int>(0);
  const auto countProvider = fw::Provider<std::size_t>([=](fw::Ref& ref) {
    ++*countBuilds;
    // Only a change in the selected count rebuilds this provider. It builds once for 0 and once
    // for 1 after add, and the touches leave it alone, so two builds remain although the cart
    // notifies three times.
    return ref.watch(cartProvider, [](const std::shared_ptr<Cart>& cart) { return cart->count(); });
  });
  fw::ProviderContainer container;
  int notified = 0;
  auto subscription = container.listen(cartProvider, [&](const auto& previous, const auto& next) {
    ++notified;
    EXPECT_EQ(previous.value(), next);  // the same notifier, told that it changed
  });
  EXPECT_EQ(container.read(countProvider), 0u);
  auto cart = container.read(cartProvider);
  cart->add("cement");
  cart->touch();
  EXPECT_EQ(notified, 2);
  EXPECT_EQ(container.read(countProvider), 1u);
  EXPECT_EQ(*countBuilds, 2);
  cart->touch();
  EXPECT_EQ(container.read(countProvider), 1u);
  EXPECT_EQ(*countBuilds, 2);
  ASSERT_TRUE(settle());
}
