/*
 * Draws circles through a cache of images, with direct drawing as the fallback. For each circle
 * draw works out the screen radius and position, drops what cannot show, and tries drawImage; when
 * that declines, drawShape paints straight to the target. The same drawShape also fills the cached
 * images, so both ways share one look.
 */
#include "map/circle_layer.h"

#include <cairomm/surface.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "map/drawn_parts.h"
#include "map/quarter_pixel_placement.h"

namespace fw::map {

namespace {

// Larger circles are stroked as they are: their images would cost more memory than they save.
constexpr double imageRadiusLimit = 160;
// Past this many looks the images are all dropped and drawn again as they come.
constexpr std::size_t imageLimit = 1024;
constexpr double sizeSteps = 16;

// Clamping keeps a channel within its eight bits, so that it cannot spill into its neighbour. Red
// 1 with alpha 0.5 and no green or blue gives FF000080.
std::uint32_t packed(const Rgba& c) {
  const auto channel = [](double v, int shift) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)) << shift;
  };
  return channel(c.red, 24) | channel(c.green, 16) | channel(c.blue, 8) | channel(c.alpha, 0);
}

}  // namespace

CircleLayer::CircleLayer(std::vector<MapCircle> circles) : circles_(std::move(circles)) {}

// The images stay, since their keys describe looks and not particular circles.
void CircleLayer::setCircles(std::vector<MapCircle> circles) {
  circles_ = std::move(circles);
  changed();
}

double CircleLayer::screenRadius(const MapCircle& circle, const MapCamera& camera) {
  return circle.radiusInMeters ? camera.metersToPixels(circle.radius, circle.center.latitude) : circle.radius;
}

void CircleLayer::drawShape(const Cairo::RefPtr<Cairo::Context>& cr, const MapCircle& circle, PixelPoint centre,
                            double r) {
  // Without a new path, the arc would be joined by a line to any current point left on the
  // context.
  cr->begin_new_path();
  cr->arc(centre.x, centre.y, r, 0, 2 * std::numbers::pi);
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

bool CircleLayer::drawImage(MapSpritePainter& painter, const MapCircle& circle, PixelPoint centre, double r) {
  if (r > imageRadiusLimit) return false;
  const auto place = QuarterPixelPlacement::of(painter, centre);
  if (!place) return false;
  // Rounding lets circles of nearly equal size share an image, at most 1/32 of a pixel off in
  // radius: 10.03 becomes 160 steps and is drawn as 10. The image is drawn from the rounded sizes,
  // so it does not depend on the exact size of the circle that came first.
  const long radius = std::lround(r * sizeSteps), border = std::lround(circle.borderWidth * sizeSteps);
  const ImageKey key{radius,          border,          packed(circle.fill), packed(circle.border),
                     place->phaseX(), place->phaseY(), place->scale()};
  // The image's margin, in whole logical pixels, round the circle's border and its soft edge.
  const double margin = std::ceil(radius / sizeSteps + border / sizeSteps / 2 + 1);
  auto found = images_.find(key);
  if (found == images_.end()) {
    if (images_.size() >= imageLimit) images_.clear();
    auto image = place->newImage({2 * margin + 1, 2 * margin + 1});
    MapCircle look = circle;
    look.borderWidth = border / sizeSteps;
    const PixelPoint at{margin + place->offset().x, margin + place->offset().y};
    drawShape(Cairo::Context::create(image), look, at, radius / sizeSteps);
    found = images_.emplace(key, std::make_shared<const MapSprite>(image, place->scale(), PixelPoint{-margin, -margin}))
                .first;
  }
  place->paint(painter, *found->second);
  return true;
}

void CircleLayer::draw(const Cairo::RefPtr<Cairo::Context>& cr, const MapCamera& camera) {
  const PixelSize view = camera.viewport();
  MapSpritePainter painter(cr);
  const DrawnParts parts(cr);
  for (const MapCircle& circle : circles_) {
    const double r = screenRadius(circle, camera);
    if (r <= 0) continue;
    const PixelPoint c = camera.toScreen(circle.center);
    // With radius 10 and border 2 the reach is 11, so a circle centred at x = -10 is still drawn
    // and one at -12 is not.
    const double reach = r + circle.borderWidth / 2;
    if (c.x + reach < 0 || c.y + reach < 0 || c.x - reach > view.width || c.y - reach > view.height) continue;
    if (!parts.touches(c.x - reach, c.y - reach, 2 * reach, 2 * reach)) continue;
    if (!drawImage(painter, circle, c, r)) drawShape(cr, circle, c, r);
  }
}

}  // namespace fw::map
