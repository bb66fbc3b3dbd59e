#pragma once

#include <deque>
#include <optional>

#include "map/lat_lng.h"

namespace fw::map {

// The glide of the map after a quick drag: the pointer's speed over the last moments of
// the drag, then a motion that slows down exponentially until it is too slow to see.
class FlingMotion {
 public:
  // Pixels per second below which a release starts no glide, and at which one stops.
  static constexpr double startSpeed = 200;
  static constexpr double stopSpeed = 20;
  // The share of speed lost per second is 1 - exp(-friction).
  static constexpr double friction = 4;

  // One pointer position of the drag, at `seconds` on a monotonic clock.
  void track(PixelPoint position, double seconds);
  void resetTracking() { samples_.clear(); }
  // The pointer's speed in pixels per second over the last tenth of a second of samples.
  PixelPoint velocity() const;

  // Starts gliding from the tracked velocity; false when the pointer was too slow.
  bool start();
  void stop() { speed_ = {}; moving_ = false; }
  bool moving() const { return moving_; }

  // Advances the glide by `seconds`: the offset to pan by, or none once it has stopped.
  std::optional<PixelPoint> step(double seconds);

 private:
  struct Sample {
    PixelPoint position;
    double seconds;
  };
  std::deque<Sample> samples_;
  PixelPoint speed_;
  bool moving_ = false;
};

}  // namespace fw::map
