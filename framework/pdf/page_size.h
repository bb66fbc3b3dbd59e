#pragma once

namespace fw::pdf {

// PDF measures in points, 72 to the inch; paper is given in millimetres.
inline constexpr double kPointsPerMillimetre = 72.0 / 25.4;

constexpr double millimetres(double length) { return length * kPointsPerMillimetre; }

// A sheet of paper in points, upright.
struct PageSize {
  double width = 0;
  double height = 0;

  constexpr PageSize landscape() const { return {height, width}; }
};

inline constexpr PageSize kA4{millimetres(210), millimetres(297)};
inline constexpr PageSize kA5{millimetres(148), millimetres(210)};

}  // namespace fw::pdf
