/*
 * Splits a point into a whole target pixel and a phase within it, so that one image per phase and
 * scale can be painted at any whole pixel.
 */
#include "map/quarter_pixel_placement.h"

#include <cmath>

namespace fw::map {

std::optional<QuarterPixelPlacement> QuarterPixelPlacement::of(const MapSpritePainter& painter, PixelPoint point) {
  if (!painter.aligned()) return std::nullopt;
  QuarterPixelPlacement p;
  p.scale_ = painter.scale();
  const PixelPoint pixels = painter.toPixels(point);
  // Rounding comes before the split so a phase never reaches `steps`: with 4 steps, 10.9 becomes
  // 44, giving pixel 11 and phase 0. Flooring keeps phases positive left of zero: -0.3 gives pixel
  // -1 and phase 3.
  const double qx = std::round(pixels.x * steps), qy = std::round(pixels.y * steps);
  const double wholeX = std::floor(qx / steps), wholeY = std::floor(qy / steps);
  p.wholeX_ = static_cast<int>(wholeX);
  p.wholeY_ = static_cast<int>(wholeY);
  p.phaseX_ = static_cast<int>(qx - wholeX * steps);
  p.phaseY_ = static_cast<int>(qy - wholeY * steps);
  return p;
}

Cairo::RefPtr<Cairo::ImageSurface> QuarterPixelPlacement::newImage(PixelSize logical) const {
  auto image = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, static_cast<int>(std::ceil(logical.width * scale_)),
                                           static_cast<int>(std::ceil(logical.height * scale_)));
  cairo_surface_set_device_scale(image->cobj(), scale_, scale_);
  return image;
}

void QuarterPixelPlacement::paint(MapSpritePainter& painter, const MapSprite& sprite) const {
  painter.paint(sprite, wholeX_, wholeY_);
}

}  // namespace fw::map
