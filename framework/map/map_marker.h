#pragma once

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "map/lat_lng.h"
#include "map/rgba.h"

namespace fw::map {

class MapSpritePainter;

// A marker: a box of fixed screen size pinned to a position. What it shows is, in this
// order of preference, its sprites, its draw callback, its image, or one glyph of an icon
// font.
struct MapMarker {
  using PaintSprites = std::function<void(MapSpritePainter& painter, PixelPoint corner)>;
  using Draw = std::function<void(const Cairo::RefPtr<Cairo::Context>& cr, PixelSize box)>;

  std::string id;
  LatLng position;
  PixelSize size{24, 24};
  // Where the position lies in the box, as fractions of its width and height: (0.5, 0.5)
  // centres the box on it, (0.5, 1) stands the box's bottom middle on it.
  PixelPoint anchor{0.5, 0.5};

  // Paints pictures kept between frames through `painter`, with `corner` the box's
  // top-left corner in user space, on a whole pixel when the painter is aligned: the
  // cheapest way to show many markers, as nothing is drawn in a frame.
  PaintSprites sprites;
  // Draws in the box's own coordinates, (0, 0) at its top-left corner.
  Draw draw;
  // Painted at the box's top-left corner at its own (logical) size.
  Cairo::RefPtr<Cairo::Surface> image;
  // One glyph, centred in the box.
  char32_t glyph = 0;
  double glyphSize = 20;
  Rgba glyphColor = Rgba::hex(0x0B1730);
  std::string glyphFamily = "lucide";

  // The draw callback shows a motion of its own (it reads the clock): the view keeps
  // drawing frames while such a marker is shown.
  bool animated = false;
  // The part of the box that moves, in the box's coordinates, when it is less than the
  // whole box (a pulsing dot on a pin): only that part is drawn again at each step.
  std::optional<std::pair<PixelPoint, PixelSize>> animatedPart;

  // Its name for assistive technology and its tooltip.
  std::string label;
  // Runs on a tap anywhere in the box, transparent parts included. A marker without one
  // lets taps through to the map.
  std::function<void()> onTap;

  // The box's top-left corner on screen when the position lies at `screen`.
  PixelPoint boxOrigin(PixelPoint screen) const {
    return {screen.x - anchor.x * size.width, screen.y - anchor.y * size.height};
  }
};

}  // namespace fw::map
