/*
 * Turns the pointer samples of a drag into a speed, then plays that speed out as a decaying
 * motion. track() fills the samples, start() consumes them at release, and step() is then called
 * until it returns none.
 */
#include "map/fling_motion.h"

#include <cmath>

namespace fw::map {

namespace {
constexpr double window = 0.1;
}

void FlingMotion::track(PixelPoint position, double seconds) {
  // The trimming below leaves at least two samples however old they are, so velocity() still has a
  // pair to compare.
  samples_.push_back({position, seconds});
  while (samples_.size() > 2 && seconds - samples_.front().seconds > window) samples_.pop_front();
}

PixelPoint FlingMotion::velocity() const {
  if (samples_.size() < 2) return {};
  const Sample& first = samples_.front();
  const Sample& last = samples_.back();
  const double dt = last.seconds - first.seconds;
  if (dt <= 0) return {};
  return {(last.position.x - first.position.x) / dt, (last.position.y - first.position.y) / dt};
}

bool FlingMotion::start() {
  speed_ = velocity();
  samples_.clear();
  moving_ = std::hypot(speed_.x, speed_.y) >= startSpeed;
  if (!moving_) speed_ = {};
  return moving_;
}

std::optional<PixelPoint> FlingMotion::step(double seconds) {
  if (!moving_) return std::nullopt;
  if (seconds <= 0) return PixelPoint{};
  // The distance covered while the speed decays from v to v * exp(-k t) is v (1 - e^-kt) / k.
  const double decay = std::exp(-friction * seconds);
  // At 400 px/s a step of 0.1 s has a decay of about 0.67 and covers about 33 px.
  const PixelPoint offset{speed_.x * (1 - decay) / friction, speed_.y * (1 - decay) / friction};
  speed_ = {speed_.x * decay, speed_.y * decay};
  // The offset of this last step is still returned; the next call gives none.
  if (std::hypot(speed_.x, speed_.y) < stopSpeed) moving_ = false;
  return offset;
}

}  // namespace fw::map
