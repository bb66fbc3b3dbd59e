#pragma once

#include <cstdint>
#include <string>

namespace fw::ui {

// An sRGB colour with an opacity in whole percent, as the design tables give them.
// Its CSS text never depends on the process's locale.
class Color {
 public:
  constexpr Color() = default;
  // 0xRRGGBB, opaque.
  static constexpr Color rgb(std::uint32_t hex) {
    return Color(static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
                 static_cast<std::uint8_t>(hex), 100);
  }
  // The same colour at `percent` opacity (clamped to 0..100).
  constexpr Color withAlpha(int percent) const {
    return Color(red_, green_, blue_, percent < 0 ? 0 : percent > 100 ? 100 : percent);
  }

  constexpr std::uint8_t red() const { return red_; }
  constexpr std::uint8_t green() const { return green_; }
  constexpr std::uint8_t blue() const { return blue_; }
  constexpr int alphaPercent() const { return alpha_; }
  constexpr bool opaque() const { return alpha_ == 100; }

  // "#F79527", whatever the opacity.
  std::string hex() const;
  // "#F79527" when opaque, else "rgba(247,149,39,0.18)".
  std::string css() const;

  constexpr bool operator==(const Color&) const = default;

 private:
  constexpr Color(std::uint8_t r, std::uint8_t g, std::uint8_t b, int alpha)
      : red_(r), green_(g), blue_(b), alpha_(alpha) {}

  std::uint8_t red_ = 0;
  std::uint8_t green_ = 0;
  std::uint8_t blue_ = 0;
  int alpha_ = 100;
};

}  // namespace fw::ui
