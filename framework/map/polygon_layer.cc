/*
 * Draws rings in two stages: projectFor turns every ring into world pixels at the camera's zoom,
 * then draw paints each visible one from a kept image or, where drawImage declines, fills and
 * strokes its path directly. The projections and images share the polygons' indices, so they hold
 * only for one list at one zoom. Panning changes just the camera's origin and reuses both.
 */
#include "map/polygon_layer.h"

#include <cairomm/surface.h>

#include <algorithm>
#include <cmath>

#include "map/quarter_pixel_placement.h"
#include "map/web_mercator.h"

namespace fw::map {

namespace {

// Rings whose box is larger are stroked as they are: their images would cost more memory
// than they save.
constexpr double imageSideLimit = 320;
// Past this many images they are all dropped and drawn again as they come.
constexpr std::size_t imageLimit = 1024;

}  // namespace

PolygonLayer::PolygonLayer(std::vector<MapPolygon> polygons) : polygons_(std::move(polygons)) {}

// Images are keyed by ring index, not by look, and projectFor compares only zoom and count.
// Without the reset, a new list of the same length would be drawn with the old rings' shapes.
void PolygonLayer::setPolygons(std::vector<MapPolygon> polygons) {
  polygons_ = std::move(polygons);
  projectedZoom_ = -1;
  projected_.clear();
  images_.clear();
  changed();
}

void PolygonLayer::projectFor(double zoom) {
  if (zoom == projectedZoom_ && projected_.size() == polygons_.size()) return;
  images_.clear();
  projected_.assign(polygons_.size(), {});
  for (std::size_t i = 0; i < polygons_.size(); ++i) {
    Projected& p = projected_[i];
    // Starts inside out so that the first point sets both corners. A ring without points keeps
    // this box, which draw never reads because it skips short rings first.
    p.min = {1e300, 1e300};
    p.max = {-1e300, -1e300};
    p.world.reserve(polygons_[i].points.size());
    for (const LatLng& point : polygons_[i].points) {
      const PixelPoint w = mercator::project(point, zoom);
      p.min = {std::min(p.min.x, w.x), std::min(p.min.y, w.y)};
      p.max = {std::max(p.max.x, w.x), std::max(p.max.y, w.y)};
      p.world.push_back(w);
    }
  }
  projectedZoom_ = zoom;
}

// Needs at least one point in `world`. `shift` carries world pixels to the target's coordinates,
// and the line join is left to the caller.
void PolygonLayer::drawShape(const Cairo::RefPtr<Cairo::Context>& cr, const MapPolygon& polygon,
                             const std::vector<PixelPoint>& world, PixelPoint shift) {
  cr->begin_new_path();
  cr->move_to(world.front().x + shift.x, world.front().y + shift.y);
  for (std::size_t i = 1; i < world.size(); ++i) cr->line_to(world[i].x + shift.x, world[i].y + shift.y);
  cr->close_path();
  cr->set_source_rgba(polygon.fill.red, polygon.fill.green, polygon.fill.blue, polygon.fill.alpha);
  if (polygon.borderWidth > 0) {
    // Keeps the path for the stroke, which is centred on the edge and so covers the outer half
    // border width of the fill.
    cr->fill_preserve();
    cr->set_source_rgba(polygon.border.red, polygon.border.green, polygon.border.blue, polygon.border.alpha);
    cr->set_line_width(polygon.borderWidth);
    cr->stroke();
  } else {
    cr->fill();
  }
}

// Returns false with nothing painted when the ring is too large or the painter gives no placement;
// draw then strokes it directly.
bool PolygonLayer::drawImage(MapSpritePainter& painter, std::size_t index, PixelPoint screenMin) {
  const Projected& p = projected_[index];
  const MapPolygon& polygon = polygons_[index];
  // Round joins reach no farther than half the border; one more pixel holds the soft edge.
  const double margin = std::ceil(polygon.borderWidth / 2 + 1);
  // A ring 100.4 by 50 with a border of 3 has a margin of 3 and gets an image of 108 by 57: the
  // last pixel leaves room for the placement's offset.
  const PixelSize size{std::ceil(p.max.x - p.min.x) + 2 * margin + 1, std::ceil(p.max.y - p.min.y) + 2 * margin + 1};
  if (size.width > imageSideLimit || size.height > imageSideLimit) return false;
  const auto place = QuarterPixelPlacement::of(painter, screenMin);
  if (!place) return false;
  const ImageKey key{index, place->phaseX(), place->phaseY(), place->scale()};
  auto found = images_.find(key);
  if (found == images_.end()) {
    if (images_.size() >= imageLimit) images_.clear();
    auto image = place->newImage(size);
    auto ic = Cairo::Context::create(image);
    ic->set_line_join(Cairo::LINE_JOIN_ROUND);
    // Puts the box's corner at the margin plus the offset; the sprite's corner of -margin takes
    // the margin back when painted.
    const PixelPoint shift{margin + place->offset().x - p.min.x, margin + place->offset().y - p.min.y};
    drawShape(ic, polygon, p.world, shift);
    found = images_.emplace(key, std::make_shared<const MapSprite>(image, place->scale(), PixelPoint{-margin, -margin}))
                .first;
  }
  place->paint(painter, *found->second);
  return true;
}

void PolygonLayer::draw(const Cairo::RefPtr<Cairo::Context>& cr, const MapCamera& camera) {
  projectFor(camera.zoom());
  const PixelSize view = camera.viewport();
  const PixelPoint origin = camera.origin();
  MapSpritePainter painter(cr);
  // Serves only the rings stroked directly; images are drawn on a context of their own.
  cr->set_line_join(Cairo::LINE_JOIN_ROUND);
  for (std::size_t i = 0; i < polygons_.size(); ++i) {
    const MapPolygon& polygon = polygons_[i];
    if (polygon.points.size() < 3) continue;
    const Projected& p = projected_[i];
    const PixelPoint min{p.min.x - origin.x, p.min.y - origin.y};
    const PixelPoint max{p.max.x - origin.x, p.max.y - origin.y};
    const double reach = polygon.borderWidth / 2;
    // Half the border lies outside the ring's box, so a ring just past the view's edge may still
    // show.
    if (max.x < -reach || max.y < -reach || min.x > view.width + reach || min.y > view.height + reach) continue;
    if (!drawImage(painter, i, min)) drawShape(cr, polygon, p.world, {-origin.x, -origin.y});
  }
}

}  // namespace fw::map
