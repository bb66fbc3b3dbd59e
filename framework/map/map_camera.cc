/*
 * Converts between positions and screen pixels by way of projected world pixels at the camera's
 * zoom, with origin() as the shift between the two. The methods that move or zoom leave this
 * camera alone and return a new one.
 */
#include "map/map_camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "map/web_mercator.h"

namespace fw::map {

// The other cameras are built through here too, so a centre's latitude is always clamped, while
// its longitude is taken as given.
MapCamera::MapCamera(LatLng center, double zoom, PixelSize viewport)
    : center_{mercator::clampLatitude(center.latitude), center.longitude}, zoom_(zoom), viewport_(viewport) {}

PixelPoint MapCamera::origin() const {
  const PixelPoint c = mercator::project(center_, zoom_);
  return {c.x - viewport_.width / 2, c.y - viewport_.height / 2};
}

PixelPoint MapCamera::toScreen(LatLng position) const {
  const PixelPoint p = mercator::project(position, zoom_);
  const PixelPoint o = origin();
  return {p.x - o.x, p.y - o.y};
}

LatLng MapCamera::toLatLng(PixelPoint screen) const {
  const PixelPoint o = origin();
  return mercator::unproject({o.x + screen.x, o.y + screen.y}, zoom_);
}

LatLngBounds MapCamera::visibleBounds() const {
  // Screen y grows downwards, so the bottom-left corner is the south-west one.
  return LatLngBounds(toLatLng({0, viewport_.height}), toLatLng({viewport_.width, 0}));
}

double MapCamera::metersToPixels(double meters, double latitude) const {
  return meters / mercator::metersPerPixel(latitude, zoom_);
}

MapCamera MapCamera::pannedBy(double dx, double dy) const {
  const PixelPoint c = mercator::project(center_, zoom_);
  // The centre moves against the drag: content dragged 10 px right puts the centre 10 px further
  // left in the world.
  return withCenter(mercator::unproject({c.x - dx, c.y - dy}, zoom_));
}

MapCamera MapCamera::zoomedAround(PixelPoint anchor, double zoom) const {
  const LatLng under = toLatLng(anchor);
  const PixelPoint p = mercator::project(under, zoom);
  // The new centre lies as far from the anchored position as the view's centre lies
  // from the anchor.
  const PixelPoint c{p.x - (anchor.x - viewport_.width / 2), p.y - (anchor.y - viewport_.height / 2)};
  return {mercator::unproject(c, zoom), zoom, viewport_};
}

MapCamera MapCamera::fitting(const LatLngBounds& bounds, PixelSize viewport, const FitOptions& options) {
  const EdgeInsets& pad = options.padding;
  // Spans are measured at zoom 0 because each zoom level doubles them: a span of 2 px with 512 px
  // available fits at log2(256) = 8.
  const PixelPoint nw = mercator::project({bounds.north(), bounds.west()}, 0);
  const PixelPoint se = mercator::project({bounds.south(), bounds.east()}, 0);
  const double spanX = se.x - nw.x;
  const double spanY = se.y - nw.y;
  const double availableX = viewport.width - pad.left - pad.right;
  const double availableY = viewport.height - pad.top - pad.bottom;

  double zoom = options.maxZoom;
  if (availableX <= 0 || availableY <= 0) {
    // With no room left inside the padding, the logarithms below would have no usable value.
    zoom = options.minZoom;
  } else {
    const double inf = std::numeric_limits<double>::infinity();
    // A box without extent on an axis sets no limit there, so infinity leaves the choice to the
    // other axis or to maxZoom.
    const double zx = spanX > 0 ? std::log2(availableX / spanX) : inf;
    const double zy = spanY > 0 ? std::log2(availableY / spanY) : inf;
    zoom = std::min({zx, zy, options.maxZoom});
  }
  // Raising the zoom to minZoom can leave a large box wider than the view. The limits must satisfy
  // minZoom <= maxZoom, as std::clamp requires.
  zoom = std::clamp(zoom, options.minZoom, options.maxZoom);

  const double scale = std::exp2(zoom);
  // The box's centre goes to the centre of the padded area, not of the whole view.
  const PixelPoint centre{(nw.x + se.x) / 2 * scale + (pad.right - pad.left) / 2,
                          (nw.y + se.y) / 2 * scale + (pad.bottom - pad.top) / 2};
  return {mercator::unproject(centre, zoom), zoom, viewport};
}

}  // namespace fw::map
