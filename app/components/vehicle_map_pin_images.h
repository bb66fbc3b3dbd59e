#pragma once

#include <glib.h>
#include <map/map_sprite.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "components/pulse_sprites.h"
#include "components/vehicle_map_pin.h"

namespace app {

// The pins of one map as sprites, each drawn once per look and display scale and then
// painted: a frame with a thousand pins lays out no text. Also the clock of the pins'
// pulse, so every pin of a map pulses in step.
//
// A drawn pin is cut in two at the top of its label chip (VehicleMapPin::chipTop): the
// badge above, the same for every pin of one type, staleness and selection, and the chip
// below with the foot of the badge's shadow, the same for every pin of one label and
// selection. The two parts cover different pixels, so painting both gives the pin's
// pixels exactly, and a fleet's many pins share a few badges.
class VehicleMapPinImages {
 public:
  // One part of one look, with its sprites, one per display scale the map has been shown
  // at. A marker holds the parts it shows: a frame finds them without a lookup by label.
  class Part {
   public:
    Part(const VehicleMapPin& pin, bool belowChipTop);
    const fw::map::MapSprite& at(double deviceScale) {
      return deviceScale == lastScale_ ? *last_ : drawnAt(deviceScale);
    }
    std::size_t spriteCount() const { return sprites_.size(); }

   private:
    const fw::map::MapSprite& drawnAt(double deviceScale);

    VehicleMapPin pin_;
    bool belowChipTop_;
    std::vector<std::pair<double, std::shared_ptr<const fw::map::MapSprite>>> sprites_;
    // The sprite last asked for, found without a search.
    double lastScale_ = 0;
    const fw::map::MapSprite* last_ = nullptr;
  };

  VehicleMapPinImages();

  // The badge of the pin's look and the chip of its label, drawn when first painted.
  const std::shared_ptr<Part>& badgeOf(const VehicleMapPin& pin);
  const std::shared_ptr<Part>& chipOf(const VehicleMapPin& pin);
  // The pulsing dot as it is now, centred on its placement point: the same for every pin
  // of the map. Its cycle is kept as a sprite per 16 ms, a frame of the display, each drawn
  // when first shown.
  const fw::map::MapSprite& pulseNow(double deviceScale);
  // Milliseconds since this map's pins first appeared.
  double elapsedMs() const;
  // The sprites of badges and chips drawn so far.
  std::size_t size() const;

 private:
  using BadgeKey = std::tuple<int, bool, bool>;
  using ChipKey = std::pair<std::string, bool>;
  // A fleet's labels churned far past its size: the parts are all dropped (markers keep
  // the ones they show).
  static constexpr std::size_t kLimit = 4096;

  std::map<BadgeKey, std::shared_ptr<Part>> badges_;
  std::map<ChipKey, std::shared_ptr<Part>> chips_;
  gint64 epoch_;
  PulseSprites pulse_;
};

}  // namespace app
