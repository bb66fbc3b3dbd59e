/*
 * Checks the rules behind the map's circles as plain functions, with no window or server: a radius
 * from a volume and the largest volume, and the choice, scale and order of the pins. The pin test
 * chains them, as the filtered list from statsPins feeds both the scale and the draw order.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/production/stats_map_rules.h"

namespace {

app::StatsItem mapPin(std::string id, double m3, std::optional<double> latitude = 36.3,
                      std::optional<double> longitude = 6.6) {
  app::StatsItem item;
  item.id = std::move(id);
  item.label = item.id;
  item.m3 = m3;
  item.latitude = latitude;
  item.longitude = longitude;
  return item;
}

TEST(StatsMapRules, RadiusGrowsWithTheRootOfTheShare) {
  // The last row traced: 36 / 400 = 0.09, its root is 0.3, and 6 + 28 × 0.3 = 14.4.
  const std::tuple<double, double, double> cases[] = {
      {400, 400, 34},  // the largest
      {100, 400, 20},  // a quarter: 6 + 28 × ½
      {0, 400, 6},
      {0, 0, 6},  // every pin at 0 m³
      {36, 400, 6 + 28 * 0.3},
  };
  for (const auto& [m3, maximum, radius] : cases) {
    SCOPED_TRACE(std::to_string(m3) + " of " + std::to_string(maximum));
    EXPECT_DOUBLE_EQ(app::stats::pinRadius(m3, maximum), radius);
  }
}

TEST(StatsMapRules, PinsAreTheSitesWithBothCoordinatesAndDrawFromTheLargest) {
  app::StatsData data;
  // The two incomplete sites are the largest, so a maximum taken before filtering would be 90
  // instead of 50.
  data.mapSites = {mapPin("a", 10), mapPin("lat-only", 90, 36.0, std::nullopt),
                   mapPin("b", 50), mapPin("lng-only", 80, std::nullopt, 6.0),
                   mapPin("c", 10), mapPin("d", 30)};
  const std::vector<app::StatsItem> pins = app::stats::statsPins(data);
  std::vector<std::string> ids;
  for (const auto& pin : pins) ids.push_back(pin.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_DOUBLE_EQ(app::stats::pinScaleMaximum(pins), 50);  // the sites off the map do not count
  EXPECT_EQ(app::stats::pinDrawOrder(pins), (std::vector<std::size_t>{1, 3, 0, 2}));  // equal volumes keep their order
  EXPECT_DOUBLE_EQ(app::stats::pinScaleMaximum({}), 0);
}

}  // namespace
