/*
 * Works out the progress bar's animation purely from the microsecond times passed to advance.
 * Growth runs once from the first call, a glide follows each changed progress, and the sweep
 * repeats while the target is moving. setProgress only requests a glide; the next advance stamps
 * its start.
 */
#include "features/production/progress_motion.h"

#include <algorithm>

namespace app {

// Fast first, then slowing: 0.5 gives 1 - 0.125 = 0.875.
double easeOutCubic(double t) {
  t = std::clamp(t, 0.0, 1.0);
  const double rest = 1 - t;
  return 1 - rest * rest * rest;
}

std::array<double, 4> ProgressMotion::valuesOf(const OrderProgress& progress) {
  return {progress.delivered, progress.onRoad, progress.atPlant, progress.planned};
}

ProgressMotion::ProgressMotion(const OrderProgress& progress)
    : target_(progress), from_(valuesOf(progress)), to_(valuesOf(progress)) {}

void ProgressMotion::setProgress(const OrderProgress& progress) {
  // Equal figures return early, so they do not restart a glide.
  if (progress == target_) return;
  // Must precede the changes below: interrupted halfway from 2 to 6, the next glide starts at 4.
  from_ = shown();
  to_ = valuesOf(progress);
  target_ = progress;
  moveT_ = 0;
  moveRequested_ = true;
  moveStartUs_.reset();
  if (!target_.moving()) sweepStartUs_.reset();
}

bool ProgressMotion::advance(std::int64_t nowUs) {
  if (!growthStartUs_) growthStartUs_ = nowUs;
  growth_ = easeOutCubic(static_cast<double>(nowUs - *growthStartUs_) / kGrowthUs);
  if (moveRequested_) {
    if (!moveStartUs_) moveStartUs_ = nowUs;
    moveT_ = easeOutCubic(static_cast<double>(nowUs - *moveStartUs_) / kMoveUs);
    if (moveT_ >= 1) moveRequested_ = false;
  }
  if (target_.moving()) {
    if (!sweepStartUs_) sweepStartUs_ = nowUs;
    // The remainder keeps the sweep from 0 to just under 1.
    sweep_ = static_cast<double>((nowUs - *sweepStartUs_) % kSweepUs) / kSweepUs;
  } else {
    sweepStartUs_.reset();
    sweep_ = 0;
  }
  return animating();
}

bool ProgressMotion::animating() const { return gliding() || target_.moving(); }

bool ProgressMotion::gliding() const { return growth_ < 1 || moveRequested_; }

std::array<double, 4> ProgressMotion::shown() const {
  std::array<double, 4> values{};
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = from_[i] + (to_[i] - from_[i]) * moveT_;
  return values;
}

// Requested 10 with a sum of 12 gives 12; the 0.1 floor keeps an empty order above zero.
double ProgressMotion::scale() const {
  const std::array<double, 4> values = valuesOf(target_);
  const double sum = values[0] + values[1] + values[2] + values[3];
  return std::max({target_.requested, sum, 0.1});
}

}  // namespace app
