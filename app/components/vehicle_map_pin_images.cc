#include "components/vehicle_map_pin_images.h"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace app {

namespace {

// The smallest rectangle of device pixels holding every pixel that is not fully clear.
Cairo::RectangleInt inkOf(const Cairo::RefPtr<Cairo::ImageSurface>& image) {
  const int width = image->get_width(), height = image->get_height(), stride = image->get_stride();
  int left = width, top = height, right = -1, bottom = -1;
  const unsigned char* data = image->get_data();
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      if ((row[x] >> 24) == 0) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {0, 0, 1, 1};
  return {left, top, right - left + 1, bottom - top + 1};
}

// The inked part of a drawn pin alone, placed by its device offset where it lay in the
// box: most of the box is clear, and painting clear pixels a thousand times a frame is
// most of a frame's cost.
Cairo::RefPtr<Cairo::ImageSurface> croppedToInk(const Cairo::RefPtr<Cairo::ImageSurface>& image, double deviceScale) {
  const Cairo::RectangleInt ink = inkOf(image);
  auto cropped = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, ink.width, ink.height);
  auto cr = Cairo::Context::create(cropped);
  cr->set_operator(Cairo::OPERATOR_SOURCE);
  cairo_surface_set_device_scale(image->cobj(), 1, 1);
  cr->set_source(image, -ink.x, -ink.y);
  cr->paint();
  cropped->flush();
  cairo_surface_set_device_scale(cropped->cobj(), deviceScale, deviceScale);
  cairo_surface_set_device_offset(cropped->cobj(), -ink.x, -ink.y);
  return cropped;
}

}  // namespace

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
  auto cropped = croppedToInk(image, deviceScale);
  images_.emplace(std::move(key), cropped);
  return cropped;
}

Cairo::RefPtr<Cairo::ImageSurface> VehicleMapPinImages::pulseNow(double deviceScale) {
  // To the millisecond: the dot's size moves by far less than a pixel's hundredth in one.
  const auto ms = static_cast<gint64>(std::floor(elapsedMs()));
  const std::pair<gint64, double> key{ms, deviceScale};
  if (pulse_ && key == pulseKey_) return pulse_;
  const int side = static_cast<int>(std::ceil(kPulseImageSide * deviceScale));
  pulse_ = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, side, side);
  cairo_surface_set_device_scale(pulse_->cobj(), deviceScale, deviceScale);
  auto cr = Cairo::Context::create(pulse_);
  // The pin's own drawing of the dot, moved so that its centre is the image's middle.
  const VehicleMapPin live(VehicleType::car, {}, false, false, true);
  const fw::map::PixelPoint centre = live.pulseCentre();
  cr->translate(kPulseImageSide / 2 - centre.x, kPulseImageSide / 2 - centre.y);
  live.paintPulse(cr, PulsePhase::at(static_cast<double>(ms)));
  pulse_->flush();
  pulseKey_ = key;
  return pulse_;
}

double VehicleMapPinImages::elapsedMs() const { return (g_get_monotonic_time() - epoch_) / 1000.0; }

}  // namespace app
