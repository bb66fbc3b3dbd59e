#pragma once

#include <cairomm/context.h>

#include <vector>

#include "map/lat_lng.h"
#include "map/map_sprite.h"

namespace fw::map {

// Paints sprites onto one context at whole pixels of its target, for the span of one
// layer's drawing: the context's transformation and clip stay as they are meanwhile, and
// the rest of its state is restored when the painter goes.
//
// Where cairo itself would only blend the sprite's pixels over the target's one for one
// (an image surface in 32-bit colour, user space only moved from the target's pixels, the
// over operator, a clip of whole-pixel rectangles, the sprite at the target's scale), the
// painter blends them itself with the same arithmetic as cairo's (pixman's), giving the
// same pixels. It then skips what cairo spends on each paint (a pattern, the clip, the
// composite's set-up) and the clear pixels on either side of each row, which is most of
// the cost of a thousand small pictures. Anywhere else it paints through cairo.
class MapSpritePainter {
 public:
  explicit MapSpritePainter(const Cairo::RefPtr<Cairo::Context>& cr);
  ~MapSpritePainter();
  MapSpritePainter(const MapSpritePainter&) = delete;
  MapSpritePainter& operator=(const MapSpritePainter&) = delete;

  // The target's display scale, at least 1: the scale to keep sprites at.
  double scale() const { return scale_; }
  // True when user space only moves from the target's pixels (no scaling or turning, the
  // same display scale across and down): whole pixels are then whole in user space.
  bool aligned() const { return aligned_; }
  // True when the painter writes the target's pixels itself.
  bool direct() const { return direct_; }

  // A point of user space in the target's pixels (device space at the display scale),
  // and back; meaningful when aligned().
  PixelPoint toPixels(PixelPoint user) const;
  PixelPoint toUser(PixelPoint pixels) const;

  // Paints `sprite` with its placement point on the target's pixel (x, y); for an aligned
  // painter.
  void paint(const MapSprite& sprite, int x, int y);
  // Paints `sprite` with its placement point on the target's pixel nearest to `at` in
  // user space; when not aligned, at `at` itself, through cairo.
  void paint(const MapSprite& sprite, PixelPoint at);

 private:
  struct Box {
    int left, top, right, bottom;
  };

  void paintThroughCairo(const MapSprite& sprite, PixelPoint userCorner);
  void blend(const MapSprite& sprite, int left, int top, const Box& clip);

  Cairo::RefPtr<Cairo::Context> cr_;
  cairo_surface_t* target_ = nullptr;
  double scale_ = 1;
  double deviceScale_ = 1;
  bool aligned_ = false;
  bool direct_ = false;
  bool wrote_ = false;
  // User space to the target's pixels: pixels = (user + shift) * scale + offset.
  double shiftX_ = 0, shiftY_ = 0, offsetX_ = 0, offsetY_ = 0;
  unsigned char* pixels_ = nullptr;
  int stride_ = 0;
  // The clip in the target's pixels, and the box round it.
  std::vector<Box> clip_;
  Box bounds_{0, 0, 0, 0};
};

}  // namespace fw::map
