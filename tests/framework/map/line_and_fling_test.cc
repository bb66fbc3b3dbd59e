/*
 * Checks a line simplifier against hand-worked points and drives a fling tracker through its
 * sequence of calls. Simplified lines are compared with their input for surviving corners, ends
 * and size. A fling takes timed positions through track, becomes a glide in start, and is stepped
 * until step yields no offset.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "map/fling_motion.h"
#include "map/line_simplify.h"

namespace {

using fw::map::FlingMotion;
using fw::map::PixelPoint;
using fw::map::simplifyLine;

TEST(SimplifyLine, DropsPointsWithinToleranceAndKeepsCorners) {
  const std::vector<PixelPoint> line{{0, 0}, {10, 0.2}, {20, -0.25}, {30, 0}, {30, 10}, {30.1, 20}, {30, 30}};
  // The corner at (30, 0) lies about 21 pixels from the straight line between the ends, while the
  // dropped points stray at most 0.25, under the 0.3 allowed.
  const std::vector<PixelPoint> kept = simplifyLine(line, 0.3);
  const std::vector<PixelPoint> expected{{0, 0}, {30, 0}, {30, 30}};
  EXPECT_EQ(kept, expected);
  // A wiggle larger than the tolerance stays.
  const std::vector<PixelPoint> wiggle{{0, 0}, {10, 0.5}, {20, 0}};
  EXPECT_EQ(simplifyLine(wiggle, 0.3).size(), 3u);
  EXPECT_EQ(simplifyLine(wiggle, 0.6).size(), 2u);
}

TEST(SimplifyLine, ZeroToleranceAndShortLinesKeepEveryPoint) {
  const std::vector<PixelPoint> line{{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  EXPECT_EQ(simplifyLine(line, 0), line);
  const std::vector<PixelPoint> two{{0, 0}, {5, 5}};
  EXPECT_EQ(simplifyLine(two, 10), two);
}

TEST(SimplifyLine, LongTrailKeepsItsEnds) {
  std::vector<PixelPoint> trail;
  for (int i = 0; i < 20000; ++i) trail.push_back({i * 0.5, std::sin(i * 0.01) * 40});
  const auto kept = simplifyLine(trail, 0.3);
  // Fatal on failure, because front and back on an empty vector are undefined.
  ASSERT_GE(kept.size(), 2u);
  EXPECT_LT(kept.size(), trail.size() / 10);
  EXPECT_EQ(kept.front(), trail.front());
  EXPECT_EQ(kept.back(), trail.back());
}

TEST(FlingMotion, VelocityComesFromTheLastTenthOfASecond) {
  FlingMotion fling;
  fling.track({0, 0}, 1.00);
  fling.track({500, 0}, 1.52);  // the slow start before it falls out of the window
  fling.track({520, 10}, 1.56);
  fling.track({560, 30}, 1.60);
  // The sample at 1.52 is the oldest one used, so the speed is 60 / 0.08 = 750 px/s across and 30
  // / 0.08 = 375 px/s down.
  const PixelPoint v = fling.velocity();
  EXPECT_NEAR(v.x, (560.0 - 500) / 0.08, 1e-6);
  EXPECT_NEAR(v.y, (30.0 - 0) / 0.08, 1e-6);
}

TEST(FlingMotion, SlowReleaseDoesNotGlide) {
  FlingMotion fling;
  fling.track({0, 0}, 0);
  fling.track({5, 0}, 0.05);  // 100 px/s
  EXPECT_FALSE(fling.start());
  EXPECT_FALSE(fling.step(0.016).has_value());
}

TEST(FlingMotion, GlideCoversSpeedOverFrictionAndStops) {
  FlingMotion fling;
  fling.track({0, 0}, 0);
  fling.track({100, -50}, 0.1);  // 1000, -500 px/s
  ASSERT_TRUE(fling.start());
  PixelPoint total;
  int frames = 0;
  while (auto offset = fling.step(1.0 / 60)) {
    total.x += offset->x;
    total.y += offset->y;
    // Caps the loop at ten seconds of glide, so a decay that never ends fails instead of hanging.
    ASSERT_LT(++frames, 600) << "the glide never stopped";
  }
  EXPECT_FALSE(fling.moving());
  // The whole glide of an exponential decay is v / k; it stops a little short of that.
  EXPECT_LT(total.x, 1000 / FlingMotion::friction);
  EXPECT_GT(total.x, 0.97 * 1000 / FlingMotion::friction);
  EXPECT_NEAR(total.y / total.x, -0.5, 1e-9);
}

}  // namespace
