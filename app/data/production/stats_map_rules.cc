/*
 * Picks the statistics rows that can stand on the map, then sizes and orders their circles. The
 * pins' largest volume is the scale that each radius is measured against.
 */
#include "data/production/stats_map_rules.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace app::stats {

std::vector<StatsItem> statsPins(const StatsData& data) {
  std::vector<StatsItem> pins;
  for (const StatsItem& site : data.mapSites)
    if (site.latitude && site.longitude) pins.push_back(site);
  return pins;
}

double pinScaleMaximum(const std::vector<StatsItem>& pins) {
  double maximum = 0;
  for (const StatsItem& pin : pins) maximum = std::max(maximum, pin.m3);
  return maximum;
}

double pinRadius(double m3, double maximum) {
  // Written as a negated test so that a NaN maximum also takes this branch, before the division.
  if (!(maximum > 0)) return 6;
  const double share = std::clamp(m3 / maximum, 0.0, 1.0);
  // The root tempers the differences: a quarter of the maximum gives 6 + 28 × 0.5 = 20 pixels, not
  // 13.
  return 6 + 28 * std::sqrt(share);
}

std::vector<std::size_t> pinDrawOrder(const std::vector<StatsItem>& pins) {
  std::vector<std::size_t> order(pins.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return pins[a].m3 > pins[b].m3; });
  return order;
}

}  // namespace app::stats
