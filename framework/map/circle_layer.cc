#include "map/circle_layer.h"

#include <cairomm/surface.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fw::map {

namespace {

// Larger circles are stroked as they are: their images would cost more memory than they save.
constexpr double imageRadiusLimit = 160;
// Past this many looks the images are all dropped and drawn again as they come.
constexpr std::size_t imageLimit = 1024;
constexpr double phaseSteps = 4;
constexpr double sizeSteps = 16;

std::uint32_t packed(const Rgba& c) {
  const auto channel = [](double v, int shift) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)) << shift;
  };
  return channel(c.red, 24) | channel(c.green, 16) | channel(c.blue, 8) | channel(c.alpha, 0);
}

double deviceScaleOf(const Cairo::RefPtr<Cairo::Context>& cr) {
  double sx = 1, sy = 1;
  cairo_surface_get_device_scale(cairo_get_target(cr->cobj()), &sx, &sy);
  return sx == sy ? std::max(sx, 1.0) : 0;
}

// The context's matrix only moves: whole pixels of user space are whole pixels of the target.
bool onlyTranslates(const Cairo::RefPtr<Cairo::Context>& cr) {
  Cairo::Matrix m;
  cr->get_matrix(m);
  return m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0;
}

}  // namespace

CircleLayer::CircleLayer(std::vector<MapCircle> circles) : circles_(std::move(circles)) {}

void CircleLayer::setCircles(std::vector<MapCircle> circles) {
  circles_ = std::move(circles);
  changed();
}

double CircleLayer::screenRadius(const MapCircle& circle, const MapCamera& camera) {
  return circle.radiusInMeters ? camera.metersToPixels(circle.radius, circle.center.latitude) : circle.radius;
}

void CircleLayer::drawShape(const Cairo::RefPtr<Cairo::Context>& cr, const MapCircle& circle, PixelPoint centre,
                            double r) {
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

bool CircleLayer::drawImage(const Cairo::RefPtr<Cairo::Context>& cr, const MapCircle& circle, PixelPoint centre,
                            double r) {
  const double scale = deviceScaleOf(cr);
  if (scale == 0 || r > imageRadiusLimit || !onlyTranslates(cr)) return false;
  // The centre in the target's pixels, split into a whole pixel and a quarter-pixel phase.
  double dx = centre.x, dy = centre.y;
  cr->user_to_device(dx, dy);
  const double qx = std::round(dx * scale * phaseSteps), qy = std::round(dy * scale * phaseSteps);
  const double wholeX = std::floor(qx / phaseSteps), wholeY = std::floor(qy / phaseSteps);
  const int phaseX = static_cast<int>(qx - wholeX * phaseSteps), phaseY = static_cast<int>(qy - wholeY * phaseSteps);
  const long radius = std::lround(r * sizeSteps), border = std::lround(circle.borderWidth * sizeSteps);
  const ImageKey key{radius, border, packed(circle.fill), packed(circle.border), phaseX, phaseY, scale};
  auto found = images_.find(key);
  // The image's margin, in whole logical pixels, round the circle's border and its soft edge.
  const double margin = std::ceil(radius / sizeSteps + border / sizeSteps / 2 + 1);
  if (found == images_.end()) {
    if (images_.size() >= imageLimit) images_.clear();
    const int side = static_cast<int>(std::ceil((2 * margin + 1) * scale));
    auto image = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, side, side);
    cairo_surface_set_device_scale(image->cobj(), scale, scale);
    auto ic = Cairo::Context::create(image);
    const PixelPoint at{margin + phaseX / phaseSteps / scale, margin + phaseY / phaseSteps / scale};
    MapCircle look = circle;
    look.borderWidth = border / sizeSteps;
    drawShape(ic, look, at, radius / sizeSteps);
    image->flush();
    found = images_.emplace(key, std::move(image)).first;
  }
  // Back to user space from the whole pixel, which the matrix's whole-pixel move keeps whole.
  double ux = wholeX / scale - margin, uy = wholeY / scale - margin;
  cr->device_to_user(ux, uy);
  cr->set_source(found->second, ux, uy);
  cr->paint();
  return true;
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
    if (!drawImage(cr, circle, c, r)) drawShape(cr, circle, c, r);
  }
  cr->restore();
}

}  // namespace fw::map
