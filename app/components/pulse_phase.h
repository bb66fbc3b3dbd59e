#pragma once

namespace app {

// The state of a pulsing dot at a moment: one cycle of 1200 ms, then the same backwards,
// and so on; along an ease-in-out curve the dot grows from 0.8 to 1.2 times its size and
// its opacity from 0.6 to 1.0.
struct PulsePhase {
  static constexpr double kCycleMs = 1200;
  static constexpr double kMinScale = 0.8;
  static constexpr double kMaxScale = 1.2;

  double scale = 0.8;
  double opacity = 0.6;

  // At `elapsedMs` since the dot appeared.
  static PulsePhase at(double elapsedMs);
};

// The standard ease-in-out curve, the cubic Bézier (0.42, 0) (0.58, 1), at t in 0..1.
double easeInOut(double t);

}  // namespace app
