#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "data/production/order_progress.h"

namespace app {

// The motion of an order's progress bar, driven by frame times in microseconds (the
// widget feeds its frame clock's; tests feed their own). Growth: the first frame after
// the bar is shown starts a rise of every segment from 0 to its width over 900 ms; new
// progress moves the segments from where they stand to the new widths over 700 ms; both
// along an ease-out cubic. The sweep loops 0 to 1 every 1600 ms exactly while the shown
// progress is moving (trucks loading or on the road). The growth and the slides want
// every frame; the sweep alone is a soft band that ten steps a loop (kSweepStepUs) carry
// as well: each step draws the whole window again, so a step at every frame would keep
// the processor busy while the board only sits there.
class ProgressMotion {
 public:
  static constexpr std::int64_t kGrowthUs = 900'000;
  static constexpr std::int64_t kMoveUs = 700'000;
  static constexpr std::int64_t kSweepUs = 1'600'000;
  static constexpr std::int64_t kSweepStepUs = kSweepUs / 10;

  explicit ProgressMotion(const OrderProgress& progress);

  // New progress from the board. Equal progress changes nothing (no growth again).
  void setProgress(const OrderProgress& progress);
  // A frame at `nowUs`; gives whether another frame is wanted.
  bool advance(std::int64_t nowUs);
  // Whether frames are wanted: growing, moving or sweeping.
  bool animating() const;
  // Whether the frames wanted are every frame (growing or sliding); while only the sweep
  // runs, one each kSweepStepUs is enough.
  bool gliding() const;

  const OrderProgress& progress() const { return target_; }
  // The four segment values (delivered, on the road, at the plant, planned) as drawn.
  std::array<double, 4> shown() const;
  double scale() const;
  double growth() const { return growth_; }
  bool sweeping() const { return target_.moving(); }
  double sweep() const { return sweep_; }

 private:
  static std::array<double, 4> valuesOf(const OrderProgress& progress);

  OrderProgress target_;
  std::array<double, 4> from_{};
  std::array<double, 4> to_{};
  double moveT_ = 1;
  std::optional<std::int64_t> growthStartUs_;
  std::optional<std::int64_t> moveStartUs_;
  bool moveRequested_ = false;
  std::optional<std::int64_t> sweepStartUs_;
  double growth_ = 0;
  double sweep_ = 0;
};

// 1 - (1 - t)³ for t in 0..1 (clamped).
double easeOutCubic(double t);

}  // namespace app
