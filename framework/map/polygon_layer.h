#pragma once

#include <vector>

#include "map/map_layer.h"
#include "map/map_polygon.h"

namespace fw::map {

// Filled rings with an optional border, in list order. A ring of fewer than three points
// draws nothing.
class PolygonLayer : public MapLayer {
 public:
  explicit PolygonLayer(std::vector<MapPolygon> polygons = {});

  void setPolygons(std::vector<MapPolygon> polygons);
  const std::vector<MapPolygon>& polygons() const { return polygons_; }

  void draw(const Cairo::RefPtr<Cairo::Context>& cr, const MapCamera& camera) override;

 private:
  std::vector<MapPolygon> polygons_;
};

}  // namespace fw::map
