#pragma once

#include <map/lat_lng.h>

#include <vector>

#include "data/production/stats_data.h"

// The statistics map's pins and their sizes, apart from the map widget.
namespace app::stats {

// Where the map opens without a pin.
inline constexpr fw::map::LatLng kMapHome{36.365, 6.6147};
inline constexpr double kMapStartZoom = 10;
inline constexpr double kMapFitMargin = 40;
inline constexpr double kMapFitMaxZoom = 14;

// The rows of `mapSites` that have both coordinates, in the answer's order.
std::vector<StatsItem> statsPins(const StatsData& data);

// The largest m³ among the pins, starting from 0.
double pinScaleMaximum(const std::vector<StatsItem>& pins);

// A pin's circle radius in screen pixels: 6 + 28 × √(m3 ÷ maximum), 6 when the maximum is
// not above 0. A share above 1 or below 0 is held to the ends.
double pinRadius(double m3, double maximum);

// The pins' indices in drawing order: the largest m³ first, equal volumes in the answer's
// order, so that small circles lie over large ones.
std::vector<std::size_t> pinDrawOrder(const std::vector<StatsItem>& pins);

}  // namespace app::stats
