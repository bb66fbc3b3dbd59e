#include "components/pulse_phase.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

double bezier(double t, double p1, double p2) {
  const double u = 1 - t;
  return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

}  // namespace

double easeInOut(double t) {
  t = std::clamp(t, 0.0, 1.0);
  // Solve x(s) = t for the curve's parameter s by bisection (x is increasing), then
  // take y(s).
  double lo = 0, hi = 1, s = t;
  for (int i = 0; i < 40; ++i) {
    s = (lo + hi) / 2;
    if (bezier(s, 0.42, 0.58) < t) lo = s;
    else hi = s;
  }
  return bezier(s, 0.0, 1.0);
}

PulsePhase PulsePhase::at(double elapsedMs) {
  const double period = 2 * kCycleMs;
  double t = std::fmod(std::max(0.0, elapsedMs), period);
  const double forward = t <= kCycleMs ? t / kCycleMs : (period - t) / kCycleMs;
  const double e = easeInOut(forward);
  return {kMinScale + (kMaxScale - kMinScale) * e, 0.6 + 0.4 * e};
}

}  // namespace app
