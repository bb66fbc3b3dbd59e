#pragma once

#include <cairomm/surface.h>

#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "components/vehicle_map_pin.h"

namespace app {

// The pins of one map, each drawn once per look and display scale and then painted: a
// frame with a thousand pins lays out no text. Also the clock of the pins' pulse, so
// every pin of a map pulses in step.
class VehicleMapPinImages {
 public:
  VehicleMapPinImages();

  Cairo::RefPtr<Cairo::ImageSurface> imageOf(const VehicleMapPin& pin, double deviceScale);
  // The pulsing dot as it is now, centred in its image, painted at the image's middle: the
  // same for every pin of the map in a frame, so it is drawn once per frame, not per pin.
  Cairo::RefPtr<Cairo::ImageSurface> pulseNow(double deviceScale);
  // The logical side of the pulse's image; the dot's centre lies at half of it.
  static constexpr double kPulseImageSide = 18;
  // Milliseconds since this map's pins first appeared.
  double elapsedMs() const;
  std::size_t size() const { return images_.size(); }

 private:
  using Key = std::tuple<int, std::string, bool, bool, double>;
  static constexpr std::size_t kLimit = 4096;

  std::map<Key, Cairo::RefPtr<Cairo::ImageSurface>> images_;
  gint64 epoch_;
  // Whole milliseconds and scale of the last pulse drawn, and its image.
  std::pair<gint64, double> pulseKey_{-1, 0};
  Cairo::RefPtr<Cairo::ImageSurface> pulse_;
};

}  // namespace app
