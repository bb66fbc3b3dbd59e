#include "map/quarter_pixel_placement.h"

#include <algorithm>
#include <cmath>

namespace fw::map {

std::optional<QuarterPixelPlacement> QuarterPixelPlacement::of(const Cairo::RefPtr<Cairo::Context>& cr,
                                                               PixelPoint point) {
  double sx = 1, sy = 1;
  cairo_surface_get_device_scale(cairo_get_target(cr->cobj()), &sx, &sy);
  Cairo::Matrix m;
  cr->get_matrix(m);
  if (sx != sy || sx <= 0 || m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0) return std::nullopt;
  QuarterPixelPlacement p;
  p.scale_ = sx;
  cr->user_to_device(point.x, point.y);
  const double qx = std::round(point.x * p.scale_ * steps), qy = std::round(point.y * p.scale_ * steps);
  p.wholeX_ = std::floor(qx / steps);
  p.wholeY_ = std::floor(qy / steps);
  p.phaseX_ = static_cast<int>(qx - p.wholeX_ * steps);
  p.phaseY_ = static_cast<int>(qy - p.wholeY_ * steps);
  return p;
}

Cairo::RefPtr<Cairo::ImageSurface> QuarterPixelPlacement::newImage(PixelSize logical) const {
  auto image = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, static_cast<int>(std::ceil(logical.width * scale_)),
                                           static_cast<int>(std::ceil(logical.height * scale_)));
  cairo_surface_set_device_scale(image->cobj(), scale_, scale_);
  return image;
}

void QuarterPixelPlacement::paint(const Cairo::RefPtr<Cairo::Context>& cr,
                                  const Cairo::RefPtr<Cairo::ImageSurface>& image, PixelPoint margin) const {
  // Back from the whole pixel to user space, which only moves by whole pixels.
  double x = wholeX_ / scale_ - margin.x, y = wholeY_ / scale_ - margin.y;
  cr->device_to_user(x, y);
  cr->set_source(image, x, y);
  cr->paint();
}

}  // namespace fw::map
