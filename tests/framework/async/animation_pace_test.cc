#include <async/animation_pace.h>
#include <async/run_sync.h>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

// Two animations joined at different times step in the same turns, and the timer stops
// once the last one has left.
TEST(AnimationPace, JoinedAnimationsStepTogetherAndTheLastToLeaveStopsTheTimer) {
  fw::AnimationPace pace;
  int first = 0;
  int second = 0;
  std::vector<int> secondSeenByFirst;
  sigc::connection a = pace.join([&] {
    ++first;
    secondSeenByFirst.push_back(second);
  });
  ASSERT_TRUE(pace.running());
  ASSERT_TRUE(fw::runLoopUntil([&] { return first >= 1; }, 2s));
  sigc::connection b = pace.join([&] { ++second; });
  ASSERT_TRUE(fw::runLoopUntil([&] { return second >= 3; }, 3s));
  // Each step calls the first, then the second, in one emission: the first never sees the
  // second run twice between two of its own steps, nor miss one.
  for (std::size_t i = 1; i < secondSeenByFirst.size(); ++i)
    EXPECT_EQ(secondSeenByFirst[i] - secondSeenByFirst[i - 1], i == 1 ? 0 : 1) << i;
  a.disconnect();
  EXPECT_TRUE(pace.running()) << "the second still steps";
  b.disconnect();
  const int stoppedAt = second;
  ASSERT_TRUE(fw::runLoopUntil([&] { return !pace.running(); }, 2s));
  fw::runLoopUntil([] { return false; }, 2 * std::chrono::milliseconds(fw::AnimationPace::kStepMs));
  EXPECT_EQ(second, stoppedAt);
  EXPECT_FALSE(pace.running());
}
