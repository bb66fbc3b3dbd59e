#pragma once

#include <map/lat_lng.h>
#include <map/map_camera.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The route playback's rules, apart from its widgets: where the pin stands for a
// progress, which point the dock shows, what one tick does, when the camera refits, and
// the period of a range of organisation days.
namespace app::playback {

inline constexpr double kTickStep = 0.01;  // of the route, per tick and per speed unit

// The pin for a progress over `points`: the first point for one; otherwise between
// points i and i + 1 by the fraction of progress × (n − 1) past i, progress clamped to
// 0..1. Nothing without points.
std::optional<fw::map::LatLng> cursor(const std::vector<fw::map::LatLng>& points, double progress);

// The dock's point: 0 for one point or none; otherwise progress × (n − 1) rounded, halves
// away from zero, clamped to 0..n − 1.
std::size_t currentIndex(std::size_t count, double progress);

// The progress that lands on point `index` of `count` (0 for one point or none).
double progressOf(std::size_t index, std::size_t count);

// One playback tick at `speed`: the new progress, and whether playing stops there.
struct Tick {
  double progress = 0;
  bool stop = false;
};
Tick tick(double progress, int speed);

// The key of an automatic camera fit: once per vehicle and start of the period.
std::string fitKey(std::string_view vehicleId, std::string_view from);

// The padding of every camera fit on a screen `height` high: room for the dock below.
fw::map::EdgeInsets fitPad(double height);

// The start of day `day` in the zone, and the start of the day after `lastDay`, as ISO
// 8601 UTC; UTC days for an unknown zone.
std::string dayStart(std::chrono::year_month_day day, std::string_view zone);
std::string dayAfter(std::chrono::year_month_day lastDay, std::string_view zone);

}  // namespace app::playback
