#pragma once

#include <cairomm/surface.h>

#include <optional>

#include "map/lat_lng.h"
#include "map/map_sprite.h"
#include "map/map_sprite_painter.h"

namespace fw::map {

// Where a shape's kept image goes on a target: a point of user space split into a whole
// pixel of the target and the offset from it in quarters of a pixel. An image drawn with
// its point that far into a pixel then lands pixel for pixel (painted, not resampled),
// at most an eighth of a pixel from where the shape itself would be drawn.
class QuarterPixelPlacement {
 public:
  static constexpr double steps = 4;

  // None when the painter is not aligned (user space scaled or turned, or the target's
  // scale differing across its axes): whole pixels are then not whole in user space.
  static std::optional<QuarterPixelPlacement> of(const MapSpritePainter& painter, PixelPoint point);

  int phaseX() const { return phaseX_; }
  int phaseY() const { return phaseY_; }
  double scale() const { return scale_; }
  // The point's offset from its whole pixel, in the target's logical pixels.
  PixelPoint offset() const { return {phaseX_ / steps / scale_, phaseY_ / steps / scale_}; }

  // A new image of `logical` size at the target's scale.
  Cairo::RefPtr<Cairo::ImageSurface> newImage(PixelSize logical) const;
  // Paints `sprite`, whose placement point is the point's whole pixel, over the point.
  void paint(MapSpritePainter& painter, const MapSprite& sprite) const;

 private:
  QuarterPixelPlacement() = default;

  int wholeX_ = 0;
  int wholeY_ = 0;
  int phaseX_ = 0;
  int phaseY_ = 0;
  double scale_ = 1;
};

}  // namespace fw::map
