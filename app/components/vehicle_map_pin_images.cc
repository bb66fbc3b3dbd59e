#include "components/vehicle_map_pin_images.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// The side of the pulse's image, logical pixels; the dot's centre lies at its middle.
constexpr double kPulseImageSide = 18;

}  // namespace

VehicleMapPinImages::Part::Part(const VehicleMapPin& pin, bool belowChipTop)
    : pin_(pin.type(), pin.label(), pin.stale(), pin.selected(), false), belowChipTop_(belowChipTop) {}

const fw::map::MapSprite& VehicleMapPinImages::Part::drawnAt(double deviceScale) {
  lastScale_ = deviceScale;
  for (const auto& [scale, sprite] : sprites_)
    if (scale == deviceScale) return *(last_ = sprite.get());
  const auto size = VehicleMapPin::kBoxSize;
  auto image = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, static_cast<int>(std::ceil(size.width * deviceScale)),
                                           static_cast<int>(std::ceil(size.height * deviceScale)));
  cairo_surface_set_device_scale(image->cobj(), deviceScale, deviceScale);
  pin_.paint(Cairo::Context::create(image));
  const int cut = static_cast<int>(std::floor(pin_.chipTop() * deviceScale));
  auto sprite = belowChipTop_
                    ? std::make_shared<const fw::map::MapSprite>(image, deviceScale, fw::map::PixelPoint{}, cut)
                    : std::make_shared<const fw::map::MapSprite>(image, deviceScale, fw::map::PixelPoint{}, 0, cut);
  sprites_.emplace_back(deviceScale, std::move(sprite));
  return *(last_ = sprites_.back().second.get());
}

// The pin's own drawing of the dot, moved so that its centre is the image's middle.
VehicleMapPinImages::VehicleMapPinImages()
    : epoch_(g_get_monotonic_time()),
      pulse_(kPulseImageSide, [](const Cairo::RefPtr<Cairo::Context>& cr, PulsePhase phase) {
        const VehicleMapPin live(VehicleType::car, {}, false, false, true);
        const fw::map::PixelPoint centre = live.pulseCentre();
        cr->translate(-centre.x, -centre.y);
        live.paintPulse(cr, phase);
      }) {}

const std::shared_ptr<VehicleMapPinImages::Part>& VehicleMapPinImages::badgeOf(const VehicleMapPin& pin) {
  BadgeKey key{static_cast<int>(pin.type()), pin.stale(), pin.selected()};
  if (auto it = badges_.find(key); it != badges_.end()) return it->second;
  if (badges_.size() >= kLimit) badges_.clear();
  // Drawn without a label: above the chip's top a pin is the same whatever its label.
  const VehicleMapPin badge(pin.type(), {}, pin.stale(), pin.selected(), false);
  return badges_.emplace(std::move(key), std::make_shared<Part>(badge, false)).first->second;
}

const std::shared_ptr<VehicleMapPinImages::Part>& VehicleMapPinImages::chipOf(const VehicleMapPin& pin) {
  ChipKey key{pin.label(), pin.selected()};
  if (auto it = chips_.find(key); it != chips_.end()) return it->second;
  if (chips_.size() >= kLimit) chips_.clear();
  // Below the chip's top a pin is the same whatever its type and staleness.
  const VehicleMapPin chip(VehicleType::car, pin.label(), false, pin.selected(), false);
  return chips_.emplace(std::move(key), std::make_shared<Part>(chip, true)).first->second;
}

const fw::map::MapSprite& VehicleMapPinImages::pulseNow(double deviceScale) {
  return pulse_.at(deviceScale, elapsedMs());
}

double VehicleMapPinImages::elapsedMs() const { return (g_get_monotonic_time() - epoch_) / 1000.0; }

std::size_t VehicleMapPinImages::size() const {
  std::size_t n = 0;
  for (const auto& [key, part] : badges_) n += part->spriteCount();
  for (const auto& [key, part] : chips_) n += part->spriteCount();
  return n;
}

}  // namespace app
