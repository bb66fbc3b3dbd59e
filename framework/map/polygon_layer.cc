#include "map/polygon_layer.h"

#include <algorithm>

namespace fw::map {

PolygonLayer::PolygonLayer(std::vector<MapPolygon> polygons) : polygons_(std::move(polygons)) {}

void PolygonLayer::setPolygons(std::vector<MapPolygon> polygons) {
  polygons_ = std::move(polygons);
  changed();
}

void PolygonLayer::draw(const Cairo::RefPtr<Cairo::Context>& cr, const MapCamera& camera) {
  const PixelSize view = camera.viewport();
  cr->save();
  cr->set_line_join(Cairo::LINE_JOIN_ROUND);
  for (const MapPolygon& polygon : polygons_) {
    if (polygon.points.size() < 3) continue;
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    cr->begin_new_path();
    for (std::size_t i = 0; i < polygon.points.size(); ++i) {
      const PixelPoint p = camera.toScreen(polygon.points[i]);
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
      if (i == 0) cr->move_to(p.x, p.y);
      else cr->line_to(p.x, p.y);
    }
    cr->close_path();
    const double reach = polygon.borderWidth / 2;
    if (maxX < -reach || maxY < -reach || minX > view.width + reach || minY > view.height + reach) {
      cr->begin_new_path();
      continue;
    }
    cr->set_source_rgba(polygon.fill.red, polygon.fill.green, polygon.fill.blue, polygon.fill.alpha);
    if (polygon.borderWidth > 0) {
      cr->fill_preserve();
      cr->set_source_rgba(polygon.border.red, polygon.border.green, polygon.border.blue, polygon.border.alpha);
      cr->set_line_width(polygon.borderWidth);
      cr->stroke();
    } else {
      cr->fill();
    }
  }
  cr->restore();
}

}  // namespace fw::map
