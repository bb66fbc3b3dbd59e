/*
 * Draws many ids from app::newUuidV4 and checks first the fixed layout of each, then, over all
 * draws together, that none repeats and that the random positions really vary.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "data/sync/ids.h"

namespace {

// At a uniformly random position a given hex digit stays unseen with a chance of (15/16)^5000,
// practically nil, so the second test does not fail by luck.
constexpr int kDraws = 5000;

bool isLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

TEST(NewUuidV4, LayoutVersionAndVariantOfEveryDraw) {
  for (int i = 0; i < kDraws; ++i) {
    const std::string id = app::newUuidV4();
    ASSERT_EQ(id.size(), 36u) << id;
    for (std::size_t p = 0; p < id.size(); ++p) {
      if (p == 8 || p == 13 || p == 18 || p == 23)
        ASSERT_EQ(id[p], '-') << id;
      else
        ASSERT_TRUE(isLowerHex(id[p])) << id << " at " << p;
    }
    ASSERT_EQ(id[14], '4') << id;
    // The variant's two top bits are 10, which leaves 8 to b.
    ASSERT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
  }
}

TEST(NewUuidV4, DrawsAreDistinctAndEveryRandomDigitVaries) {
  std::set<std::string> seen;
  std::array<std::set<char>, 36> digitsAt;
  for (int i = 0; i < kDraws; ++i) {
    const std::string id = app::newUuidV4();
    seen.insert(id);
    for (std::size_t p = 0; p < id.size(); ++p) digitsAt[p].insert(id[p]);
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kDraws));
  EXPECT_EQ(digitsAt[19], (std::set<char>{'8', '9', 'a', 'b'})) << "the variant keeps two random bits";
  for (std::size_t p = 0; p < 36; ++p) {
    // Dashes and the version digit are constant, and the variant digit was checked above.
    if (p == 8 || p == 13 || p == 18 || p == 23 || p == 14 || p == 19) continue;
    // Thousands of uniform draws leave no hex digit unseen at a random position.
    EXPECT_EQ(digitsAt[p].size(), 16u) << "position " << p;
  }
}

}  // namespace
