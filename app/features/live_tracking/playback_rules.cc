/*
 * Works out route playback as plain functions that hold no state. Progress runs from 0 to 1 over
 * the n − 1 gaps between n points: one function interpolates along them, one rounds to the nearest
 * point and one goes back from a point to its progress. The rest advance the progress and make the
 * camera's key and padding and the period's bounds.
 */
#include "features/live_tracking/playback_rules.h"

#include <algorithm>
#include <cmath>

#include "base/time/iso_instant.h"
#include "base/time/org_time.h"

namespace app::playback {

std::optional<fw::map::LatLng> cursor(const std::vector<fw::map::LatLng>& points, double progress) {
  if (points.empty()) return std::nullopt;
  const std::size_t n = points.size();
  if (n == 1) return points.front();
  const double c = std::clamp(progress, 0.0, 1.0) * static_cast<double>(n - 1);
  // With 5 points, progress 0.6 gives c = 2.4, so i = 2 and t = 0.4. At progress 1, c = 4 is held
  // to i = 3 with t = 1, which lands on the last point without reading past it.
  const std::size_t i = std::min(static_cast<std::size_t>(std::floor(c)), n - 2);
  const double t = c - static_cast<double>(i);
  const fw::map::LatLng& a = points[i];
  const fw::map::LatLng& b = points[i + 1];
  return fw::map::LatLng{a.latitude + (b.latitude - a.latitude) * t, a.longitude + (b.longitude - a.longitude) * t};
}

std::size_t currentIndex(std::size_t count, double progress) {
  // The count is unsigned, so count − 1 would wrap round for 0.
  if (count <= 1) return 0;
  // std::round takes halves away from zero.
  const double rounded = std::round(std::clamp(progress, 0.0, 1.0) * static_cast<double>(count - 1));
  return std::min(static_cast<std::size_t>(rounded), count - 1);
}

double progressOf(std::size_t index, std::size_t count) {
  if (count <= 1) return 0;
  return static_cast<double>(std::min(index, count - 1)) / static_cast<double>(count - 1);
}

Tick tick(double progress, int speed) {
  Tick next;
  // From 0.98 at speed 4 the sum is 1.02, held to 1, and playing stops.
  next.progress = std::clamp(progress + speed * kTickStep, 0.0, 1.0);
  next.stop = next.progress >= 1;
  return next;
}

std::string fitKey(std::string_view vehicleId, std::string_view from) {
  return std::string(vehicleId) + "-" + std::string(from);
}

// A height of 800 gives 360 at the bottom; 200 gives 90, raised to 140.
fw::map::EdgeInsets fitPad(double height) { return {40, 96, 40, std::clamp(0.45 * height, 140.0, 480.0)}; }

namespace {

std::string isoOf(const Glib::DateTime& instant) {
  return isoInstant(std::chrono::system_clock::time_point(std::chrono::seconds(instant.to_unix())));
}

}  // namespace

std::string dayStart(std::chrono::year_month_day day, std::string_view zone) {
  return isoOf(orgDayStartUtc(static_cast<int>(day.year()), static_cast<int>(static_cast<unsigned>(day.month())),
                              static_cast<int>(static_cast<unsigned>(day.day())), zone));
}

std::string dayAfter(std::chrono::year_month_day lastDay, std::string_view zone) {
  // Adding the day as sys_days carries over month and year ends: 31 January becomes 1 February.
  // The zone is applied afterwards, so a day of 23 or 25 hours still ends at the next day's start.
  return dayStart(std::chrono::year_month_day(std::chrono::sys_days(lastDay) + std::chrono::days(1)), zone);
}

}  // namespace app::playback
