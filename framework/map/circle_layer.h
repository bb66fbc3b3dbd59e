#pragma once

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "map/map_circle.h"
#include "map/map_layer.h"
#include "map/map_sprite.h"
#include "map/map_sprite_painter.h"

namespace fw::map {

// Filled circles with an optional border, in list order. A radius in metres is measured
// on the ground at the circle's own latitude, so the same 300 m circle is drawn larger
// the farther it lies from the equator, as the projection stretches the ground there.
//
// Circles of up to a few hundred pixels are drawn once per look, size and quarter-pixel
// position into a sprite and then painted: stroking a circle costs tens of times more
// than painting its sprite, and a fleet's sites are many small circles of few looks.
// Circles outside the view are skipped.
class CircleLayer : public MapLayer {
 public:
  explicit CircleLayer(std::vector<MapCircle> circles = {});

  void setCircles(std::vector<MapCircle> circles);
  const std::vector<MapCircle>& circles() const { return circles_; }

  // The circle's radius on screen with `camera`.
  static double screenRadius(const MapCircle& circle, const MapCamera& camera);

  void draw(const Cairo::RefPtr<Cairo::Context>& cr, const MapCamera& camera) override;

  // Images kept for circles drawn so far.
  std::size_t imageCount() const { return images_.size(); }

 private:
  // Radius and border in sixteenths of a pixel, the four colours' channels in 1/255, the
  // centre's offset from its whole pixel in quarters, and the display scale.
  using ImageKey = std::tuple<long, long, std::uint32_t, std::uint32_t, int, int, double>;

  static void drawShape(const Cairo::RefPtr<Cairo::Context>& cr, const MapCircle& circle, PixelPoint centre, double r);
  bool drawImage(MapSpritePainter& painter, const MapCircle& circle, PixelPoint centre, double r);

  std::vector<MapCircle> circles_;
  std::map<ImageKey, std::shared_ptr<const MapSprite>> images_;
};

}  // namespace fw::map
