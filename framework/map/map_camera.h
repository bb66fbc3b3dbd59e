#pragma once

#include "map/lat_lng.h"
#include "map/lat_lng_bounds.h"

namespace fw::map {

// Space kept free along the edges of the view when fitting the camera, in pixels.
struct EdgeInsets {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;

  static EdgeInsets all(double value) { return {value, value, value, value}; }
};

struct FitOptions {
  EdgeInsets padding;
  double minZoom = 0;
  double maxZoom = 18;
};

// What a map view shows: the position at the centre of the view, a (possibly fractional)
// zoom and the view's size. North is up; a camera never rotates. Screen coordinates have
// their origin at the view's top-left corner whatever the writing direction: a map is not
// mirrored for right-to-left languages.
class MapCamera {
 public:
  MapCamera() = default;
  MapCamera(LatLng center, double zoom, PixelSize viewport = {});

  LatLng center() const { return center_; }
  double zoom() const { return zoom_; }
  PixelSize viewport() const { return viewport_; }

  PixelPoint toScreen(LatLng position) const;
  LatLng toLatLng(PixelPoint screen) const;
  // World pixel (at this zoom) of the view's top-left corner.
  PixelPoint origin() const;
  LatLngBounds visibleBounds() const;

  // The length on screen of `meters` on the ground at `latitude`.
  double metersToPixels(double meters, double latitude) const;

  MapCamera withCenter(LatLng center) const { return {center, zoom_, viewport_}; }
  MapCamera withZoom(double zoom) const { return {center_, zoom, viewport_}; }
  MapCamera withViewport(PixelSize viewport) const { return {center_, zoom_, viewport}; }
  // The camera after the content has been dragged by (dx, dy) pixels.
  MapCamera pannedBy(double dx, double dy) const;
  // The camera at `zoom` that keeps the position under `anchor` where it is on screen.
  MapCamera zoomedAround(PixelPoint anchor, double zoom) const;

  // The camera that shows `bounds` as large as the view allows inside the padding, at a
  // zoom within the options' limits (a single point comes out at the maximum zoom).
  static MapCamera fitting(const LatLngBounds& bounds, PixelSize viewport, const FitOptions& options);

 private:
  LatLng center_;
  double zoom_ = 0;
  PixelSize viewport_;
};

}  // namespace fw::map
