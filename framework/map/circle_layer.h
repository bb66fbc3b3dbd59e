#pragma once

#include <vector>

#include "map/map_circle.h"
#include "map/map_layer.h"

namespace fw::map {

// Filled circles with an optional border, in list order. A radius in metres is measured
// on the ground at the circle's own latitude, so the same 300 m circle is drawn larger
// the farther it lies from the equator, as the projection stretches the ground there.
class CircleLayer : public MapLayer {
 public:
  explicit CircleLayer(std::vector<MapCircle> circles = {});

  void setCircles(std::vector<MapCircle> circles);
  const std::vector<MapCircle>& circles() const { return circles_; }

  // The circle's radius on screen with `camera`.
  static double screenRadius(const MapCircle& circle, const MapCamera& camera);

  void draw(const Cairo::RefPtr<Cairo::Context>& cr, const MapCamera& camera) override;

 private:
  std::vector<MapCircle> circles_;
};

}  // namespace fw::map
