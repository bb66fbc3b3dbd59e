/*
 * Keeps one table of sprites per display scale and fills it on demand: a lookup turns the elapsed
 * time into a step of the cycle and draws that step through the paint function if it is still
 * missing.
 */
#include "components/pulse_sprites.h"

#include <algorithm>

namespace app {

namespace {

// The dot's size moves by about three hundredths of a pixel in one step.
constexpr int kStepMs = 16;
// There and back takes 2400 ms, which makes 150 steps.
constexpr auto kSteps = static_cast<std::size_t>(2 * PulsePhase::kCycleMs / kStepMs);

}  // namespace

PulseSprites::PulseSprites(double side, Paint paint) : side_(side), paint_(std::move(paint)) {}

const fw::map::MapSprite& PulseSprites::at(double deviceScale, double elapsedMs) {
  auto scale = std::find_if(steps_.begin(), steps_.end(), [&](const auto& s) { return s.first == deviceScale; });
  if (scale == steps_.end())
    scale = steps_.emplace(steps_.end(), deviceScale, std::vector<std::shared_ptr<const fw::map::MapSprite>>(kSteps));
  // Times past the cycle wrap and negative ones count as 0: 2450 ms is step 153, which wraps to 3
  // and is drawn for 48 ms.
  const auto step = static_cast<std::size_t>(std::max(0.0, elapsedMs) / kStepMs) % kSteps;
  auto& sprite = scale->second[step];
  if (!sprite) {
    const double half = side_ / 2;
    sprite = fw::map::MapSprite::drawn({side_, side_}, deviceScale, {-half, -half},
                                       [&](const Cairo::RefPtr<Cairo::Context>& cr) {
                                         cr->translate(half, half);
                                         paint_(cr, PulsePhase::at(static_cast<double>(step) * kStepMs));
                                       });
  }
  return *sprite;
}

}  // namespace app
