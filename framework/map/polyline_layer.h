#pragma once

#include <vector>

#include "map/map_layer.h"
#include "map/map_polyline.h"

namespace fw::map {

// Lines through positions, each simplified on screen before it is stroked (round caps
// and joins). A line of fewer than two points draws nothing.
class PolylineLayer : public MapLayer {
 public:
  // `simplificationTolerance` in pixels; 0 keeps every point.
  explicit PolylineLayer(std::vector<MapPolyline> lines = {}, double simplificationTolerance = 0.4);

  void setLines(std::vector<MapPolyline> lines);
  const std::vector<MapPolyline>& lines() const { return lines_; }
  double simplificationTolerance() const { return tolerance_; }

  void draw(const Cairo::RefPtr<Cairo::Context>& cr, const MapCamera& camera) override;

 private:
  std::vector<MapPolyline> lines_;
  double tolerance_;
};

}  // namespace fw::map
