#include "components/vehicle_map_pin_images.h"

#include <glib.h>

#include <cmath>

namespace app {

VehicleMapPinImages::VehicleMapPinImages() : epoch_(g_get_monotonic_time()) {}

Cairo::RefPtr<Cairo::ImageSurface> VehicleMapPinImages::imageOf(const VehicleMapPin& pin, double deviceScale) {
  Key key{static_cast<int>(pin.type()), pin.label(), pin.stale(), pin.selected(), deviceScale};
  if (auto it = images_.find(key); it != images_.end()) return it->second;
  if (images_.size() >= kLimit) images_.clear();  // a fleet's labels churned far past its size
  const auto size = VehicleMapPin::kBoxSize;
  auto image = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, static_cast<int>(std::ceil(size.width * deviceScale)),
                                           static_cast<int>(std::ceil(size.height * deviceScale)));
  cairo_surface_set_device_scale(image->cobj(), deviceScale, deviceScale);
  pin.paint(Cairo::Context::create(image));
  image->flush();
  images_.emplace(std::move(key), image);
  return image;
}

double VehicleMapPinImages::elapsedMs() const { return (g_get_monotonic_time() - epoch_) / 1000.0; }

}  // namespace app
