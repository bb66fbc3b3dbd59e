/*
 * Checks that a provider family gives one shared state for equal arguments and separate states for
 * different ones, and how lifespan, invalidation and overrides act on a family or on a single
 * member. Calling a family with an argument names a member, and repeated calls with equal
 * arguments lead to the same state in a container. The tests count builds in shared objects
 * captured by the builders, because a rebuilt member is otherwise hard to tell from a cached one.
 */
#include <gtest/gtest.h>
#include <state/state.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "state_test_support.h"

using state_test::settle;

namespace {

// A key with a hash, as most struct keys will have.
struct ScopeKey {
  std::string orgId;
  std::string scope;
  bool operator==(const ScopeKey&) const = default;
};

// A key with == only: still told apart correctly, only lookups are slower.
struct PageKey {
  int page = 0;
  int size = 0;
  bool operator==(const PageKey&) const = default;
};

}  // namespace

// The specialization has to stand outside the unnamed namespace and before the first family keyed
// by ScopeKey. It hashes the same two fields that == compares, so equal keys get equal hashes; a
// field added to the struct should be added here too.
template <>
struct std::hash<ScopeKey> {
  std::size_t operator()(const ScopeKey& key) const { return fw::hashValues(key.orgId, key.scope); }
};

namespace {

// Builds a family that counts its builds per argument and returns a description of it.
template <class Arg>
struct CountingFamily {
  // Must stay declared before family, since members are initialized in declaration order and the
  // builder copies this pointer. The copy lets the test see builds made inside the container.
  std::shared_ptr<std::vector<Arg>> built = std::make_shared<std::vector<Arg>>();
  fw::ProviderFamily<int, Arg> family;

  explicit CountingFamily(fw::Lifespan lifespan = fw::Lifespan::autoDispose)
      : family(
            [built = built](fw::Ref&, const Arg& arg) {
              built->push_back(arg);
              // The result is the running build count, so two members never return the same number
              // and equal results mean a shared state.
              return static_cast<int>(built->size());
            },
            lifespan) {}
};

// Reading a builds and gives 1, reading equalToA must give 1 again with no second build, and
// reading other builds and gives 2.
template <class Arg>
void expectSharingByValue(const Arg& a, const Arg& equalToA, const Arg& other) {
  CountingFamily<Arg> counting;
  fw::ProviderContainer container;
  const int first = container.read(counting.family(a));
  EXPECT_EQ(container.read(counting.family(equalToA)), first);
  EXPECT_EQ(counting.built->size(), 1u);
  EXPECT_NE(container.read(counting.family(other)), first);
  EXPECT_EQ(counting.built->size(), 2u);
}

}  // namespace

TEST(Family, EqualArgumentsShareAndOthersAreSeparate) {
  expectSharingByValue<int>(7, 7, 8);
  // The second string is joined at run time, so it is a separate object with equal text and
  // sharing must go by value. The two PageKey rows below vary one field each, so both must count.
  expectSharingByValue<std::string>("vehicles", std::string("vehi") + "cles", "drivers");
  expectSharingByValue<ScopeKey>({"o1", "missions"}, {"o1", "missions"}, {"o2", "missions"});
  expectSharingByValue<PageKey>({1, 50}, {1, 50}, {2, 50});
  expectSharingByValue<PageKey>({1, 50}, {1, 50}, {1, 20});
}

TEST(Family, MembersGetTheirArgumentAndAutoDisposeByDefault) {
  auto disposed = std::make_shared<std::vector<std::string>>();
  const auto labelProvider =
      fw::ProviderFamily<std::string, std::string>([disposed](fw::Ref& ref, const std::string& id) {
        // The callback copies id because it runs at disposal, long after the builder's reference
        // argument.
        ref.onDispose([disposed, id] { disposed->push_back(id); });
        return "vehicle " + id;
      });
  fw::ProviderContainer container;
  // Both members have a listener, so cancelling one shows that each member is disposed on its own.
  auto a = container.listen(labelProvider("a"), [](const auto&, const auto&) {});
  auto b = container.listen(labelProvider("b"), [](const auto&, const auto&) {});
  EXPECT_EQ(container.read(labelProvider("a")), "vehicle a");
  EXPECT_EQ(container.read(labelProvider("b")), "vehicle b");
  a.cancel();
  ASSERT_TRUE(settle());
  EXPECT_EQ(*disposed, (std::vector<std::string>{"a"}));
  EXPECT_FALSE(container.exists(labelProvider("a")));
  EXPECT_TRUE(container.exists(labelProvider("b")));
}

TEST(Family, AKeepAliveFamilyKeepsItsMembers) {
  CountingFamily<int> counting(fw::Lifespan::keepAlive);
  fw::ProviderContainer container;
  // Read without a listener, this member would be disposed by the settle below under the default
  // lifespan.
  container.read(counting.family(1));
  ASSERT_TRUE(settle());
  EXPECT_TRUE(container.exists(counting.family(1)));
}

TEST(Family, InvalidatingTheFamilyRecomputesEveryMember) {
  auto builds = std::make_shared<std::map<int, int>>();
  // Each id has its own count, starting from the map's zero. Invalidating the family takes both
  // from 1 to 2; invalidating member 1 takes only that one to 3. Keep-alive matters because the
  // members have no listeners.
  const auto versionProvider = fw::ProviderFamily<int, int>(
      [builds](fw::Ref&, const int& id) { return ++(*builds)[id]; }, fw::Lifespan::keepAlive);
  fw::ProviderContainer container;
  container.read(versionProvider(1));
  container.read(versionProvider(2));
  container.invalidate(versionProvider);
  EXPECT_EQ(container.read(versionProvider(1)), 2);
  EXPECT_EQ(container.read(versionProvider(2)), 2);
  container.invalidate(versionProvider(1));
  EXPECT_EQ(container.read(versionProvider(1)), 3);
  EXPECT_EQ(container.read(versionProvider(2)), 2);
}

TEST(Family, AMembersOwnOverrideWinsOverTheFamilysOverride) {
  auto originalRuns = std::make_shared<int>(0);
  const auto nameProvider = fw::ProviderFamily<std::string, int>([originalRuns](fw::Ref&, const int&) {
    ++*originalRuns;
    return std::string("real");
  });
  fw::ProviderContainer container({
      nameProvider.overrideWith([](fw::Ref&, const int& id) { return "fake " + std::to_string(id); }),
      nameProvider(3).overrideWithValue("three"),
  });
  EXPECT_EQ(container.read(nameProvider(1)), "fake 1");
  EXPECT_EQ(container.read(nameProvider(3)), "three");
  EXPECT_EQ(*originalRuns, 0);
}

namespace {
// Both parameters are by value because the coroutine outlives the builder call, and the frame then
// holds its own id when it resumes. Gate value 4 with id "v-9" gives "v-9:4".
fw::Task<std::string> describeLater(fw::Task<int> gate, std::string id) {
  const int count = co_await std::move(gate);
  co_return id + ":" + std::to_string(count);
}
}  // namespace

TEST(Family, AFutureFamilyMemberSeesItsArgumentAfterAWait) {
  state_test::Gates gates;
  const auto detailProvider = fw::FutureProviderFamily<std::string, std::string>(
      [&gates](fw::Ref&, const std::string& id) { return describeLater(gates.next(), id); });
  fw::ProviderContainer container;
  auto subscription = container.listen(detailProvider("v-9"), [](const auto&, const auto&) {});
  ASSERT_EQ(gates.gates.size(), 1u);
  gates.gates[0].complete(4);
  ASSERT_TRUE(fw::runLoopUntil([&] { return container.read(detailProvider("v-9")).hasValue(); }));
  EXPECT_EQ(container.read(detailProvider("v-9")).requireValue(), "v-9:4");
}
