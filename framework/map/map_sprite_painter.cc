#include "map/map_sprite_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace fw::map {

namespace {

#if defined(__x86_64__)

// Premultiplied `src` over `dst` in pixman's arithmetic: each channel becomes
// src + dst * (255 - src alpha) / 255, the product rounded as (t + 128 + (t + 128) / 256) / 256
// with t = dst * (255 - src alpha), and the sum saturated.
std::uint32_t overOne(std::uint32_t src, std::uint32_t dst) {
  const std::uint32_t keep = 255 - (src >> 24);
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t t = ((dst >> shift) & 0xFF) * keep + 0x80;
    const std::uint32_t sum = ((src >> shift) & 0xFF) + (((t >> 8) + t) >> 8);
    out |= std::min<std::uint32_t>(sum, 255) << shift;
  }
  return out;
}

// The same four pixels at a time, as pixman's SSE2 code does it ((t + 128) * 257 / 65536
// is the rounded division above); the pixels after the last group of four one by one.
void overRow(std::uint32_t* dst, const std::uint32_t* src, int n) {
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(0x80), scale = _mm_set1_epi16(0x101),
                full = _mm_set1_epi16(0xFF);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i sLow = _mm_unpacklo_epi8(s, zero), sHigh = _mm_unpackhi_epi8(s, zero);
    const __m128i keepLow = _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(sLow, 0xFF), 0xFF));
    const __m128i keepHigh = _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(sHigh, 0xFF), 0xFF));
    const __m128i low =
        _mm_mulhi_epu16(_mm_adds_epu16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keepLow), half), scale);
    const __m128i high =
        _mm_mulhi_epu16(_mm_adds_epu16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keepHigh), half), scale);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_adds_epu8(_mm_packus_epi16(low, high), s));
  }
  for (; i < n; ++i) dst[i] = overOne(src[i], dst[i]);
}

constexpr bool kCanBlend = true;

#else

// Elsewhere cairo's own code is the fast one.
constexpr bool kCanBlend = false;

#endif

// Rows ahead of the one being blended whose target pixels are fetched meanwhile: a
// sprite's rows lie a target row apart, too far for the processor to guess.
constexpr int kRowsAhead = 2;

bool whole(double v) { return std::abs(v - std::round(v)) < 1e-6; }

}  // namespace

MapSpritePainter::MapSpritePainter(const Cairo::RefPtr<Cairo::Context>& cr) : cr_(cr) {
  cr_->save();
  target_ = cairo_get_group_target(cr_->cobj());
  double sx = 1, sy = 1;
  cairo_surface_get_device_scale(target_, &sx, &sy);
  scale_ = std::max(sx, 1.0);
  cairo_matrix_t m;
  cairo_get_matrix(cr_->cobj(), &m);
  aligned_ = sx == sy && sx > 0 && m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0;
  if (!aligned_) return;
  deviceScale_ = sx;
  shiftX_ = m.x0, shiftY_ = m.y0;
  cairo_surface_get_device_offset(target_, &offsetX_, &offsetY_);

  if (!kCanBlend || cairo_status(cr_->cobj()) != CAIRO_STATUS_SUCCESS ||
      cairo_get_operator(cr_->cobj()) != CAIRO_OPERATOR_OVER || !whole(offsetX_) || !whole(offsetY_))
    return;
  pixels_ = cairo_image_surface_get_data(target_);
  const cairo_format_t format = cairo_image_surface_get_format(target_);
  if (!pixels_ || (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)) return;
  cairo_rectangle_list_t* rectangles = cairo_copy_clip_rectangle_list(cr_->cobj());
  bool wholePixels = rectangles->status == CAIRO_STATUS_SUCCESS;
  const int width = cairo_image_surface_get_width(target_), height = cairo_image_surface_get_height(target_);
  for (int i = 0; wholePixels && i < rectangles->num_rectangles; ++i) {
    const cairo_rectangle_t& r = rectangles->rectangles[i];
    const PixelPoint a = toPixels({r.x, r.y}), b = toPixels({r.x + r.width, r.y + r.height});
    wholePixels = whole(a.x) && whole(a.y) && whole(b.x) && whole(b.y);
    const Box box{std::max(0, static_cast<int>(std::lround(a.x))), std::max(0, static_cast<int>(std::lround(a.y))),
                  std::min(width, static_cast<int>(std::lround(b.x))),
                  std::min(height, static_cast<int>(std::lround(b.y)))};
    if (box.left < box.right && box.top < box.bottom) clip_.push_back(box);
  }
  cairo_rectangle_list_destroy(rectangles);
  // A clip with soft edges or corners is left to cairo.
  if (!wholePixels) {
    clip_.clear();
    return;
  }
  for (const Box& box : clip_)
    bounds_ = &box == &clip_.front() ? box
                                     : Box{std::min(bounds_.left, box.left), std::min(bounds_.top, box.top),
                                           std::max(bounds_.right, box.right), std::max(bounds_.bottom, box.bottom)};
  stride_ = cairo_image_surface_get_stride(target_);
  // What cairo has drawn is in the pixels before they are read.
  cairo_surface_flush(target_);
  direct_ = true;
}

MapSpritePainter::~MapSpritePainter() {
  if (wrote_) cairo_surface_mark_dirty(target_);
  cr_->restore();
}

PixelPoint MapSpritePainter::toPixels(PixelPoint user) const {
  return {(user.x + shiftX_) * deviceScale_ + offsetX_, (user.y + shiftY_) * deviceScale_ + offsetY_};
}

PixelPoint MapSpritePainter::toUser(PixelPoint pixels) const {
  return {(pixels.x - offsetX_) / deviceScale_ - shiftX_, (pixels.y - offsetY_) / deviceScale_ - shiftY_};
}

void MapSpritePainter::paint(const MapSprite& sprite, PixelPoint at) {
  if (!aligned_) {
    paintThroughCairo(sprite, {at.x + sprite.offsetX() / sprite.scale(), at.y + sprite.offsetY() / sprite.scale()});
    return;
  }
  const PixelPoint p = toPixels(at);
  paint(sprite, static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
}

void MapSpritePainter::paint(const MapSprite& sprite, int x, int y) {
  if (sprite.empty()) return;
  const int left = x + sprite.offsetX(), top = y + sprite.offsetY();
  if (!direct_ || sprite.scale() != deviceScale_) {
    paintThroughCairo(sprite, toUser({static_cast<double>(left), static_cast<double>(top)}));
    return;
  }
  // Outside the clip: nothing to blend.
  if (left >= bounds_.right || top >= bounds_.bottom || left + sprite.width() <= bounds_.left ||
      top + sprite.height() <= bounds_.top)
    return;
  if (!wrote_) {
    // Before the first write: cairo forgets that the target was clear.
    cairo_surface_mark_dirty(target_);
    wrote_ = true;
  }
  for (const Box& box : clip_) blend(sprite, left, top, box);
}

void MapSpritePainter::paintThroughCairo(const MapSprite& sprite, PixelPoint userCorner) {
  cr_->set_source(sprite.image(), userCorner.x, userCorner.y);
  cr_->paint();
}

void MapSpritePainter::blend(const MapSprite& sprite, int left, int top, const Box& clip) {
#if defined(__x86_64__)
  const int firstRow = std::max(top, clip.top), endRow = std::min(top + sprite.height(), clip.bottom);
  if (firstRow >= endRow || left >= clip.right || left + sprite.width() <= clip.left) return;
  for (int y = firstRow; y < endRow; ++y) {
    const MapSprite::Span& span = sprite.span(y - top);
    // Whole groups of four where the clip allows: the sprite's clear padding blends to
    // nothing.
    const int groups = (span.end - span.begin + 3) / 4 * 4;
    const int from = std::max(left + span.begin, clip.left), to = std::min(left + span.begin + groups, clip.right);
    if (from >= to) continue;
    if (y + kRowsAhead < endRow) {
      const unsigned char* ahead =
          pixels_ + static_cast<std::ptrdiff_t>(y + kRowsAhead) * stride_ + static_cast<std::ptrdiff_t>(from) * 4;
      for (int byte = 0; byte < (to - from) * 4 + 63; byte += 64) _mm_prefetch(ahead + byte, _MM_HINT_T0);
    }
    auto* d = reinterpret_cast<std::uint32_t*>(pixels_ + static_cast<std::ptrdiff_t>(y) * stride_) + from;
    overRow(d, sprite.row(y - top) + (from - left), to - from);
  }
#else
  (void)sprite, (void)left, (void)top, (void)clip;
#endif
}

}  // namespace fw::map
