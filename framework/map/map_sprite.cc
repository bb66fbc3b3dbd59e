/*
 * Cuts a drawing down to its inked pixels and records where the ink lies on each row. The
 * constructor scans for the bounding box first, then copies that box into a padded image of its
 * own; drawn() renders a fresh image and passes it through the same constructor.
 */
#include "map/map_sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace fw::map {

namespace {

// The stride counts bytes and can exceed the row's pixels, so the offset is applied before the
// cast.
const std::uint32_t* rowOf(const Cairo::RefPtr<Cairo::ImageSurface>& image, int y) {
  return reinterpret_cast<const std::uint32_t*>(image->get_data() +
                                                static_cast<std::ptrdiff_t>(y) * image->get_stride());
}

}  // namespace

MapSprite::MapSprite(const Cairo::RefPtr<Cairo::ImageSurface>& image, double scale, PixelPoint corner, int firstRow,
                     int endRow)
    : scale_(scale) {
  // Cairo must finish pending drawing before the pixels are read directly.
  image->flush();
  const int width = image->get_width();
  firstRow = std::clamp(firstRow, 0, image->get_height());
  endRow = std::clamp(endRow, firstRow, image->get_height());
  // The smallest box of the rows holding every pixel that is not fully clear.
  int left = width, right = 0, top = endRow, bottom = firstRow;
  for (int y = firstRow; y < endRow; ++y) {
    const std::uint32_t* row = rowOf(image, y);
    int first = 0;
    while (first < width && (row[first] >> 24) == 0) ++first;
    if (first == width) continue;
    // The row has ink by now, so the backward scan stops before it passes column 0.
    int last = width;
    while ((row[last - 1] >> 24) == 0) --last;
    left = std::min(left, first), right = std::max(right, last);
    top = std::min(top, y), bottom = y + 1;
  }
  // Without ink the sprite stays empty: image_ is null and there are no spans or rows to ask for.
  if (right <= left) return;
  width_ = right - left;
  height_ = bottom - top;
  // The corner is rounded to a whole pixel before the crop is added: -12.3 at scale 2 gives -25,
  // and with left = 3 the offset is -22.
  offsetX_ = static_cast<int>(std::lround(corner.x * scale)) + left;
  offsetY_ = static_cast<int>(std::lround(corner.y * scale)) + top;
  // Clear columns past the inked ones let a row be blended in whole groups of pixels.
  image_ = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width_ + padding, height_);
  auto* pixels = reinterpret_cast<std::uint32_t*>(image_->get_data());
  // This points into image_'s own buffer, so it is valid only while that surface lives.
  pixels_ = pixels;
  rowLength_ = image_->get_stride() / static_cast<int>(sizeof(std::uint32_t));
  spans_.resize(static_cast<std::size_t>(height_));
  for (int y = 0; y < height_; ++y) {
    const std::uint32_t* from = rowOf(image, top + y) + left;
    // Only the inked width is copied; the padding stays clear because Cairo creates images zeroed.
    std::memcpy(pixels + static_cast<std::ptrdiff_t>(y) * rowLength_, from,
                static_cast<std::size_t>(width_) * sizeof(std::uint32_t));
    Span& span = spans_[static_cast<std::size_t>(y)];
    // A clear row inside the box ends with begin == end == width_.
    span.begin = 0, span.end = width_;
    while (span.begin < span.end && (from[span.begin] >> 24) == 0) ++span.begin;
    while (span.end > span.begin && (from[span.end - 1] >> 24) == 0) --span.end;
  }
  // Tells Cairo that the pixels were changed behind its back.
  image_->mark_dirty();
  cairo_surface_set_device_scale(image_->cobj(), scale, scale);
}

std::shared_ptr<const MapSprite> MapSprite::drawn(
    PixelSize size, double scale, PixelPoint corner,
    const std::function<void(const Cairo::RefPtr<Cairo::Context>&)>& draw) {
  // Rounding up keeps a partly covered last pixel: 10.5 logical pixels at scale 1.5 are 15.75, so
  // 16 are made.
  auto image = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, static_cast<int>(std::ceil(size.width * scale)),
                                           static_cast<int>(std::ceil(size.height * scale)));
  // Set before the context is used, so that `draw` works in logical pixels.
  cairo_surface_set_device_scale(image->cobj(), scale, scale);
  draw(Cairo::Context::create(image));
  return std::make_shared<const MapSprite>(image, scale, corner);
}

}  // namespace fw::map
