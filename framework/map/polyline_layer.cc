/*
 * Projects each line's points to the screen at every draw, simplifies them there and strokes what
 * is left. Nothing derived is kept between draws, so setLines has no cache to drop.
 */
#include "map/polyline_layer.h"

#include "map/line_simplify.h"

namespace fw::map {

PolylineLayer::PolylineLayer(std::vector<MapPolyline> lines, double simplificationTolerance)
    : lines_(std::move(lines)), tolerance_(simplificationTolerance) {}

void PolylineLayer::setLines(std::vector<MapPolyline> lines) {
  lines_ = std::move(lines);
  changed();
}

void PolylineLayer::draw(const Cairo::RefPtr<Cairo::Context>& cr, const MapCamera& camera) {
  cr->save();
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  cr->set_line_join(Cairo::LINE_JOIN_ROUND);
  // One buffer serves all lines, saving an allocation for each.
  std::vector<PixelPoint> screen;
  for (const MapPolyline& line : lines_) {
    if (line.points.size() < 2 || line.width <= 0) continue;
    screen.clear();
    screen.reserve(line.points.size());
    for (const LatLng& p : line.points) screen.push_back(camera.toScreen(p));
    // Working on screen pixels gives the tolerance the same visible size at every zoom. The code
    // below relies on at least one point coming back.
    const std::vector<PixelPoint> kept = simplifyLine(screen, tolerance_);
    cr->move_to(kept.front().x, kept.front().y);
    for (std::size_t i = 1; i < kept.size(); ++i) cr->line_to(kept[i].x, kept[i].y);
    cr->set_source_rgba(line.color.red, line.color.green, line.color.blue, line.color.alpha);
    cr->set_line_width(line.width);
    cr->stroke();
  }
  cr->restore();
}

}  // namespace fw::map
