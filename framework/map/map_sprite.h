#pragma once

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "map/lat_lng.h"

namespace fw::map {

// A picture kept to be painted many times at whole pixels (see MapSpritePainter): the
// premultiplied pixels of a drawing at one display scale, cut down to those that are not
// clear, with where the inked pixels begin and end on each row.
//
// A sprite is painted at a placement point; its top-left pixel lies offsetX() by
// offsetY() target pixels from that point.
class MapSprite {
 public:
  // Inked pixels of one row, as columns of the sprite: [begin, end), empty when begin == end.
  struct Span {
    int begin = 0;
    int end = 0;
  };

  // The inked pixels of `image` (premultiplied, in 32-bit colour with alpha), drawn at the
  // display scale `scale` with its top-left corner `corner` logical pixels from the
  // placement point, and only those of its pixel rows from `firstRow` up to, not
  // including, `endRow` (clamped to the image).
  MapSprite(const Cairo::RefPtr<Cairo::ImageSurface>& image, double scale, PixelPoint corner, int firstRow = 0,
            int endRow = 1 << 30);

  // Draws `draw` into a clear image of `size` logical pixels at `scale` and keeps its
  // inked pixels; `corner` as above.
  static std::shared_ptr<const MapSprite> drawn(PixelSize size, double scale, PixelPoint corner,
                                                const std::function<void(const Cairo::RefPtr<Cairo::Context>&)>& draw);

  double scale() const { return scale_; }
  int offsetX() const { return offsetX_; }
  int offsetY() const { return offsetY_; }
  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0; }
  const Span& span(int row) const { return spans_[static_cast<std::size_t>(row)]; }
  // Row `row` of the pixels. Each row runs on for `padding` clear pixels past width().
  static constexpr int padding = 3;
  const std::uint32_t* row(int row) const { return pixels_ + static_cast<std::ptrdiff_t>(row) * rowLength_; }
  // The inked pixels at their scale (its device scale), without a device offset; none
  // when empty.
  const Cairo::RefPtr<Cairo::ImageSurface>& image() const { return image_; }

 private:
  Cairo::RefPtr<Cairo::ImageSurface> image_;
  std::vector<Span> spans_;
  const std::uint32_t* pixels_ = nullptr;
  int rowLength_ = 0;
  double scale_ = 1;
  int offsetX_ = 0;
  int offsetY_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace fw::map
