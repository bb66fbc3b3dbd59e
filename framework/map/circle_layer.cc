#include "map/circle_layer.h"

#include <numbers>

namespace fw::map {

CircleLayer::CircleLayer(std::vector<MapCircle> circles) : circles_(std::move(circles)) {}

void CircleLayer::setCircles(std::vector<MapCircle> circles) {
  circles_ = std::move(circles);
  changed();
}

double CircleLayer::screenRadius(const MapCircle& circle, const MapCamera& camera) {
  return circle.radiusInMeters ? camera.metersToPixels(circle.radius, circle.center.latitude) : circle.radius;
}

void CircleLayer::draw(const Cairo::RefPtr<Cairo::Context>& cr, const MapCamera& camera) {
  const PixelSize view = camera.viewport();
  cr->save();
  for (const MapCircle& circle : circles_) {
    const double r = screenRadius(circle, camera);
    if (r <= 0) continue;
    const PixelPoint c = camera.toScreen(circle.center);
    const double reach = r + circle.borderWidth / 2;
    if (c.x + reach < 0 || c.y + reach < 0 || c.x - reach > view.width || c.y - reach > view.height) continue;
    cr->begin_new_path();
    cr->arc(c.x, c.y, r, 0, 2 * std::numbers::pi);
    cr->set_source_rgba(circle.fill.red, circle.fill.green, circle.fill.blue, circle.fill.alpha);
    if (circle.borderWidth > 0) {
      cr->fill_preserve();
      cr->set_source_rgba(circle.border.red, circle.border.green, circle.border.blue, circle.border.alpha);
      cr->set_line_width(circle.borderWidth);
      cr->stroke();
    } else {
      cr->fill();
    }
  }
  cr->restore();
}

}  // namespace fw::map
