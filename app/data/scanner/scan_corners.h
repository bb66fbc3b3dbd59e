#pragma once

namespace app {

// A point of a searched picture, in pixels: x to the right, y downwards.
struct ScanPoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const ScanPoint&, const ScanPoint&) = default;
};

// The four corners of a sheet found in a picture.
struct ScanCorners {
  ScanPoint topLeft;
  ScanPoint topRight;
  ScanPoint bottomRight;
  ScanPoint bottomLeft;

  // The area of the triangle top left, top right, bottom right (half the quadrilateral
  // of a rectangle), in square pixels; never negative.
  double area() const;

  friend bool operator==(const ScanCorners&, const ScanCorners&) = default;
};

}  // namespace app
