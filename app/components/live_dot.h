#pragma once

#include <cairomm/context.h>

namespace app {

// The position dot of the mini map: a 22 px halo at 25 % around a 12 px dot with a 2 px
// white border, teal (#00B8A9) when live and grey (#6B7280) when stale.
struct LiveDot {
  static constexpr double kHaloDiameter = 22;
  static constexpr double kDotDiameter = 12;
  static constexpr double kBorder = 2;

  // Centred on (x, y).
  static void paint(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, bool live);
};

}  // namespace app
