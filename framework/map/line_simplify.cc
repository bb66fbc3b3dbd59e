/*
 * Marks the points to keep by splitting spans at their farthest point, then copies the marked ones
 * in their original order. Distances stay squared throughout, which avoids square roots.
 */
#include "map/line_simplify.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace fw::map {

namespace {

// Clamping t measures to the nearer end when p projects beyond the segment. When a and b coincide,
// as in a closed line, t stays 0 and the distance is that to a.
double squaredDistanceToSegment(PixelPoint p, PixelPoint a, PixelPoint b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double t = 0;
  const double length = dx * dx + dy * dy;
  if (length > 0) t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0);
  dx = a.x + t * dx - p.x;
  dy = a.y + t * dy - p.y;
  return dx * dx + dy * dy;
}

}  // namespace

std::vector<PixelPoint> simplifyLine(const std::vector<PixelPoint>& points, double tolerance) {
  if (tolerance <= 0 || points.size() < 3) return points;
  const double limit = tolerance * tolerance;
  std::vector<bool> keep(points.size(), false);
  keep.front() = keep.back() = true;
  // An explicit stack: a trail of thousands of points must not recurse that deep.
  std::vector<std::pair<std::size_t, std::size_t>> spans{{0, points.size() - 1}};
  while (!spans.empty()) {
    auto [first, last] = spans.back();
    spans.pop_back();
    double farthest = 0;
    std::size_t index = first;
    for (std::size_t i = first + 1; i < last; ++i) {
      const double d = squaredDistanceToSegment(points[i], points[first], points[last]);
      if (d > farthest) {
        farthest = d;
        index = i;
      }
    }
    // A split index always lies strictly between first and last, so both new spans are shorter and
    // the loop ends. With a tolerance of 2, a point at squared distance 4 is dropped and one at 5
    // splits the span.
    if (farthest > limit) {
      keep[index] = true;
      spans.emplace_back(first, index);
      spans.emplace_back(index, last);
    }
  }
  std::vector<PixelPoint> out;
  for (std::size_t i = 0; i < points.size(); ++i)
    if (keep[i]) out.push_back(points[i]);
  return out;
}

}  // namespace fw::map
