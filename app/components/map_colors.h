#pragma once

#include <map/rgba.h>

#include "components/theme/kavri_colors.h"

namespace app {

// A theme colour as cairo draws it.
constexpr fw::map::Rgba mapColorOf(fw::ui::Color c) {
  return {c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alphaPercent() / 100.0};
}

// The meaning colours of the theme as the maps draw them.
struct MapColors {
  static constexpr fw::map::Rgba brandBlue = mapColorOf(KavriColors::brandBlue);
  static constexpr fw::map::Rgba navy = mapColorOf(KavriColors::navy);
  static constexpr fw::map::Rgba teal = mapColorOf(KavriColors::teal);
  static constexpr fw::map::Rgba grey = mapColorOf(KavriColors::grey);
  static constexpr fw::map::Rgba accentOrange = mapColorOf(KavriColors::accentOrange);
  static constexpr fw::map::Rgba white = mapColorOf(KavriColors::white);
};

}  // namespace app
