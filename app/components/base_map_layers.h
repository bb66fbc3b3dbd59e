#pragma once

#include <map/circle_layer.h>
#include <map/map_sprite_painter.h>
#include <map/marker_layer.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/fleet/fleet_base.h"

namespace app {

// How a map pill differs from a base label's: its icon's colour and size, and a white
// border (0 for none).
struct MapPillStyle {
  std::uint32_t iconColor = 0xFFFFFF;
  double iconSize = 14;
  double border = 0;
};

// A pill on a map: `color` with corners of 12 and a light shadow, holding the icon
// `glyph` and `text` in white, bold, 12 points, on one line cut with an ellipsis, centred.
void drawMapPill(const Cairo::RefPtr<Cairo::Context>& cr, fw::map::PixelSize box, std::uint32_t color, char32_t glyph,
                 const std::string& text, const MapPillStyle& style);

// Paints the same pill with its box's top-left corner at `corner` (user space) through
// `painter`, from an image of it kept per look, display scale and quarter of a pixel of
// placement: a map paints the pills an animation step reaches again at each step, and
// filling their shapes and showing their texts was most of that step. Placed on a whole
// pixel (or a quarter of one) it gives the pixels drawMapPill gives, to the rounding of
// blending; elsewhere the pill stands at most an eighth of a pixel away. The kept images
// are dropped past a few screens of pills.
void paintMapPill(fw::map::MapSpritePainter& painter, fw::map::PixelPoint corner, fw::map::PixelSize box,
                  std::uint32_t color, char32_t glyph, const std::string& text, const MapPillStyle& style);

// The map label of a base: a green rounded pill with a white home icon and the name in
// white, bold, on one line cut with an ellipsis.
struct BaseLabel {
  static constexpr double kWidth = 160;
  static constexpr double kHeight = 30;

  std::string name;

  void draw(const Cairo::RefPtr<Cairo::Context>& cr, fw::map::PixelSize box) const;
  void paint(fw::map::MapSpritePainter& painter, fw::map::PixelPoint corner) const;
};

// The two layers that draw bases: their circles on the ground (green, 0.28 and a 3 px
// outline for the highlighted base, 0.16 and 2 px for the others), then their labels
// (160 by 30, centred, keyed "base-label-" and the id, taking no taps). No bases, no
// layers.
struct BaseMapLayers {
  std::shared_ptr<fw::map::CircleLayer> circles;
  std::shared_ptr<fw::map::MarkerLayer> labels;

  std::vector<std::shared_ptr<fw::map::MapLayer>> all() const;
};

std::optional<BaseMapLayers> baseMapLayers(const std::vector<FleetBase>& bases,
                                           const std::optional<std::string>& highlightId = std::nullopt);

}  // namespace app
