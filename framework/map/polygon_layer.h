#pragma once

#include <cstddef>
#include <map>
#include <tuple>
#include <vector>

#include "map/map_layer.h"
#include "map/map_polygon.h"
#include "map/map_sprite.h"
#include "map/map_sprite_painter.h"

namespace fw::map {

// Filled rings with an optional border, in list order. A ring of fewer than three points
// draws nothing.
//
// The rings' world pixels are kept for the zoom they were last drawn at, and a ring of
// up to a few hundred pixels is drawn once per quarter-pixel position into a sprite and
// then painted: panning at one zoom then strokes nothing. Rings outside the view are
// skipped.
class PolygonLayer : public MapLayer {
 public:
  explicit PolygonLayer(std::vector<MapPolygon> polygons = {});

  void setPolygons(std::vector<MapPolygon> polygons);
  const std::vector<MapPolygon>& polygons() const { return polygons_; }

  void draw(const Cairo::RefPtr<Cairo::Context>& cr, const MapCamera& camera) override;

  // Images kept for rings drawn so far at the last zoom.
  std::size_t imageCount() const { return images_.size(); }

 private:
  struct Projected {
    std::vector<PixelPoint> world;
    PixelPoint min, max;
  };
  // The ring's index, the offset of its box's corner from a whole pixel in quarters, and
  // the display scale.
  using ImageKey = std::tuple<std::size_t, int, int, double>;

  void projectFor(double zoom);
  static void drawShape(const Cairo::RefPtr<Cairo::Context>& cr, const MapPolygon& polygon,
                        const std::vector<PixelPoint>& world, PixelPoint shift);
  bool drawImage(MapSpritePainter& painter, std::size_t index, PixelPoint screenMin);

  std::vector<MapPolygon> polygons_;
  double projectedZoom_ = -1;
  std::vector<Projected> projected_;
  std::map<ImageKey, std::shared_ptr<const MapSprite>> images_;
};

}  // namespace fw::map
