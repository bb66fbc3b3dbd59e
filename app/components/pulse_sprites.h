#pragma once

#include <cairomm/context.h>
#include <map/map_sprite.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "components/pulse_phase.h"

namespace app {

// A pulsing dot's looks along its cycle (there and back) as sprites centred on their
// placement point, one per 16 ms, a frame of the display, and per display scale, each
// drawn when first shown: a frame with many pulsing dots draws none.
class PulseSprites {
 public:
  // Draws the dot at `phase` centred on (0, 0) of its context.
  using Paint = std::function<void(const Cairo::RefPtr<Cairo::Context>& cr, PulsePhase phase)>;

  // `side`: the logical side of the square that holds the dot at its largest.
  PulseSprites(double side, Paint paint);

  // The dot `elapsedMs` into its pulse.
  const fw::map::MapSprite& at(double deviceScale, double elapsedMs);

 private:
  double side_;
  Paint paint_;
  std::vector<std::pair<double, std::vector<std::shared_ptr<const fw::map::MapSprite>>>> steps_;
};

}  // namespace app
