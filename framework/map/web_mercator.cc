/*
 * Converts between latitude/longitude and world pixels, and derives tile numbers and ground
 * resolution from the same world size. Within the clamped latitudes project and unproject undo
 * each other; tileAt divides project's result by the tile size.
 */
#include "map/web_mercator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fw::map::mercator {

namespace {

constexpr double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }
constexpr double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// The % operator keeps the sign of its left side: with 4 columns, -1 % 4 is -1 and becomes 3.
int wrap(int value, int count) {
  int r = value % count;
  return r < 0 ? r + count : r;
}

}  // namespace

double clampLatitude(double latitude) { return std::clamp(latitude, -maxLatitude, maxLatitude); }

double worldSize(double zoom) { return tileSize * std::exp2(zoom); }

PixelPoint project(LatLng position, double zoom) {
  const double size = worldSize(zoom);
  // The clamp keeps sinLat short of 1 and -1, where the logarithm below has no finite value.
  const double sinLat = std::sin(radians(clampLatitude(position.latitude)));
  const double x = (position.longitude + 180.0) / 360.0;
  const double y = 0.5 - std::log((1 + sinLat) / (1 - sinLat)) / (4 * std::numbers::pi);
  return {x * size, y * size};
}

LatLng unproject(PixelPoint pixel, double zoom) {
  const double size = worldSize(zoom);
  const double x = pixel.x / size;
  const double y = std::clamp(pixel.y / size, 0.0, 1.0);
  const double latitude = 90.0 - degrees(2 * std::atan(std::exp((y - 0.5) * 2 * std::numbers::pi)));
  return {clampLatitude(latitude), x * 360.0 - 180.0};
}

TileId tileAt(LatLng position, int z) {
  const int count = 1 << z;
  const PixelPoint p = project(position, z);
  const int column = static_cast<int>(std::floor(p.x / tileSize));
  // At z = 1, longitude 180 projects to x = 512, so column 2, which wraps to 0; rows do not go
  // round and stop at the edge.
  const int row = std::clamp(static_cast<int>(std::floor(p.y / tileSize)), 0, count - 1);
  return {z, wrap(column, count), row};
}

double metersPerPixel(double latitude, double zoom) {
  return std::cos(radians(clampLatitude(latitude))) * 2 * std::numbers::pi * sphereRadius / worldSize(zoom);
}

}  // namespace fw::map::mercator
