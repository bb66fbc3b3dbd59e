#pragma once

namespace fw::map {

// A geographic position in decimal degrees on WGS 84.
struct LatLng {
  double latitude = 0;
  double longitude = 0;

  friend bool operator==(const LatLng&, const LatLng&) = default;
};

// A point on the screen, or on the projected world plane at some zoom, in pixels: x to
// the right, y downwards.
struct PixelPoint {
  double x = 0;
  double y = 0;

  friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// The size of a view in pixels.
struct PixelSize {
  double width = 0;
  double height = 0;

  bool empty() const { return width <= 0 || height <= 0; }
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

}  // namespace fw::map
