#pragma once

#include <cstdint>

namespace fw::map {

// A colour for cairo: sRGB channels and opacity, each 0 .. 1.
struct Rgba {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;

  // 0xRRGGBB at the given opacity.
  static constexpr Rgba hex(std::uint32_t rgb, double alpha = 1) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
  }
  constexpr Rgba withAlpha(double a) const { return {red, green, blue, a}; }

  friend constexpr bool operator==(const Rgba&, const Rgba&) = default;
};

}  // namespace fw::map
