/*
 * Exercises a map camera by sending positions through its two conversions, toScreen and toLatLng,
 * and checking where they land. Panning, zooming and fitting give back a new camera, so a position
 * read from the old one can be looked up in the new one. Circle radii are checked the same way,
 * with an ellipsoidal distance as the independent measure on the ground.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "map/circle_layer.h"
#include "map/geodesy.h"
#include "map/map_camera.h"

namespace {

using fw::map::EdgeInsets;
using fw::map::FitOptions;
using fw::map::LatLng;
using fw::map::LatLngBounds;
using fw::map::MapCamera;
using fw::map::PixelPoint;
using fw::map::PixelSize;

// The literal 400, 300, 600 and 800 in the checks below are this size or half of it, so they must
// change together.
constexpr PixelSize view{800, 600};

TEST(MapCamera, CentreLiesInTheMiddleAndScreenPointsRoundTrip) {
  const MapCamera camera({36.8667, 7.7167}, 12.4, view);
  const PixelPoint middle = camera.toScreen(camera.center());
  EXPECT_NEAR(middle.x, 400, 1e-9);
  EXPECT_NEAR(middle.y, 300, 1e-9);
  // Besides whole pixels, this tries a fractional point and the far corner (800, 600), so the
  // inverse may neither round nor clamp to the view.
  for (PixelPoint p : {PixelPoint{0, 0}, PixelPoint{799, 0}, PixelPoint{123.5, 456.25}, PixelPoint{800, 600}}) {
    const PixelPoint back = camera.toScreen(camera.toLatLng(p));
    EXPECT_NEAR(back.x, p.x, 1e-6);
    EXPECT_NEAR(back.y, p.y, 1e-6);
  }
  // North is up and east is right.
  EXPECT_LT(camera.toScreen({36.9, 7.7167}).y, 300);
  EXPECT_GT(camera.toScreen({36.8667, 7.8}).x, 400);
}

TEST(MapCamera, PanMovesTheContentWithThePointer) {
  const MapCamera camera({10, 20}, 8, view);
  // Read before the move: the position under (100, 100) must turn up at (100 + 30, 100 - 40) =
  // (130, 60) afterwards.
  const LatLng under = camera.toLatLng({100, 100});
  const MapCamera panned = camera.pannedBy(30, -40);
  const PixelPoint moved = panned.toScreen(under);
  EXPECT_NEAR(moved.x, 130, 1e-6);
  EXPECT_NEAR(moved.y, 60, 1e-6);
}

TEST(MapCamera, ZoomAroundKeepsTheAnchoredPositionInPlace) {
  const MapCamera camera({48.8566, 2.3522}, 10, view);
  for (PixelPoint anchor : {PixelPoint{10, 20}, PixelPoint{400, 300}, PixelPoint{790, 590}}) {
    // From zoom 10 these go far out, slightly in and far in. At the anchor (400, 300) the centre
    // itself stays put; at the others it has to shift to hold the anchor.
    for (double zoom : {3.0, 10.5, 17.0}) {
      const LatLng under = camera.toLatLng(anchor);
      const MapCamera zoomed = camera.zoomedAround(anchor, zoom);
      EXPECT_DOUBLE_EQ(zoomed.zoom(), zoom);
      const PixelPoint still = zoomed.toScreen(under);
      EXPECT_NEAR(still.x, anchor.x, 1e-6);
      EXPECT_NEAR(still.y, anchor.y, 1e-6);
    }
  }
}

TEST(MapCamera, FitPutsTheBoundsInsideThePaddingAndTouchesOneAxis) {
  const LatLngBounds bounds({36.70, 7.60}, {36.95, 7.95});
  // The last insets differ on opposite sides, so the middle of the padded area is not the middle
  // of the view, and a fit that centred on the view would fail.
  const EdgeInsets pads[] = {EdgeInsets::all(0), EdgeInsets::all(40), {10, 80, 120, 20}};
  for (const EdgeInsets& pad : pads) {
    const MapCamera camera = MapCamera::fitting(bounds, view, FitOptions{pad, 0, 18});
    const PixelPoint nw = camera.toScreen({bounds.north(), bounds.west()});
    const PixelPoint se = camera.toScreen({bounds.south(), bounds.east()});
    EXPECT_GE(nw.x, pad.left - 1e-6);
    EXPECT_GE(nw.y, pad.top - 1e-6);
    EXPECT_LE(se.x, view.width - pad.right + 1e-6);
    EXPECT_LE(se.y, view.height - pad.bottom + 1e-6);
    // As large as possible: it fills the padded area along one axis.
    const bool fillsX = std::abs(nw.x - pad.left) < 1e-6 && std::abs(se.x - (view.width - pad.right)) < 1e-6;
    const bool fillsY = std::abs(nw.y - pad.top) < 1e-6 && std::abs(se.y - (view.height - pad.bottom)) < 1e-6;
    // The axis with less room sets the zoom. Near latitude 36.8 the 0.25 degrees of latitude take
    // about as much screen as 0.31 degrees of longitude, against a width of 0.35, so in an 800 by
    // 600 view the height runs out first.
    EXPECT_TRUE(fillsX || fillsY) << "pad " << pad.left << "," << pad.top << "," << pad.right << "," << pad.bottom;
    // And centred in it along both.
    EXPECT_NEAR((nw.x - pad.left), (view.width - pad.right - se.x), 1e-6);
    EXPECT_NEAR((nw.y - pad.top), (view.height - pad.bottom - se.y), 1e-6);
  }
}

TEST(MapCamera, FitStopsAtTheMaximumZoom) {
  const LatLng point{36.9, 7.75};
  // Equal corners give bounds of no extent, which every zoom can hold, so only the upper limit of
  // 16 settles the result.
  const MapCamera single = MapCamera::fitting(LatLngBounds(point, point), view, FitOptions{{}, 2, 16});
  EXPECT_DOUBLE_EQ(single.zoom(), 16);
  EXPECT_NEAR(single.center().latitude, point.latitude, 1e-9);
  EXPECT_NEAR(single.center().longitude, point.longitude, 1e-9);
  const MapCamera tiny =
      MapCamera::fitting(LatLngBounds({36.9, 7.75}, {36.9001, 7.7501}), view, FitOptions{EdgeInsets::all(20), 0, 14.5});
  EXPECT_DOUBLE_EQ(tiny.zoom(), 14.5);
  // Here the lower limit decides: bounds nearly as wide as the world stay at zoom 3 instead of
  // going further out.
  const MapCamera world = MapCamera::fitting(LatLngBounds({-80, -170}, {80, 170}), view, FitOptions{{}, 3, 18});
  EXPECT_DOUBLE_EQ(world.zoom(), 3);
}

TEST(MapCamera, BoundsAroundPointsAndVisibleBounds) {
  EXPECT_FALSE(LatLngBounds::around({}).has_value());
  const auto bounds = LatLngBounds::around({{36.9, 7.7}, {36.7, 7.9}, {36.8, 7.6}});
  ASSERT_TRUE(bounds.has_value());
  // Each corner is put together from different points: south comes from the second and west from
  // the third, so (36.7, 7.6) is none of the inputs.
  EXPECT_EQ(bounds->southWest(), (LatLng{36.7, 7.6}));
  EXPECT_EQ(bounds->northEast(), (LatLng{36.9, 7.9}));
  const MapCamera camera({36.8, 7.75}, 12, view);
  const LatLngBounds visible = camera.visibleBounds();
  EXPECT_TRUE(visible.contains(camera.center()));
  EXPECT_NEAR(camera.toScreen(visible.southWest()).y, 600, 1e-6);
  EXPECT_NEAR(camera.toScreen(visible.northEast()).x, 800, 1e-6);
}

struct RadiusCase {
  double latitude;
  double zoom;
  double metres;
};

// A circle's radius on screen, walked back onto the ground with the geodesic, is the
// radius asked for: the projection's scale at the circle's latitude is in the figure.
TEST(MapCamera, CircleRadiusInPixelsCoversItsMetresAtEveryLatitude) {
  const RadiusCase cases[] = {{0, 14, 300}, {36.8667, 15, 200}, {52, 13, 1000}, {-60, 12, 500}, {70, 16, 50}};
  for (const RadiusCase& c : cases) {
    const MapCamera camera({c.latitude, 10}, c.zoom, view);
    // The unit flag is left at its default, so this case also relies on a radius being in metres
    // unless told otherwise.
    fw::map::MapCircle circle;
    circle.center = {c.latitude, 10};
    circle.radius = c.metres;
    const double px = fw::map::CircleLayer::screenRadius(circle, camera);
    const PixelPoint centre = camera.toScreen(circle.center);
    const LatLng east = camera.toLatLng({centre.x + px, centre.y});
    // Screen y grows downwards, so north is a subtraction. Both directions are measured because
    // one radius has to serve for the whole circle.
    const LatLng north = camera.toLatLng({centre.x, centre.y - px});
    // The spherical projection and the ellipsoid differ by well under one percent.
    EXPECT_NEAR(*fw::map::geodesy::vincentyDistance(circle.center, east) / c.metres, 1.0, 0.01) << c.latitude;
    EXPECT_NEAR(*fw::map::geodesy::vincentyDistance(circle.center, north) / c.metres, 1.0, 0.01) << c.latitude;
  }
  // The same ground radius is drawn twice as large at 60 degrees as at the equator.
  const MapCamera equator({0, 0}, 12, view), sixty({60, 0}, 12, view);
  // The last field picks the unit: true reads 400 as metres, false further down reads 12 as
  // pixels. The ratio of 2 is 1 / cos(60°), the projection's stretch at that latitude.
  fw::map::MapCircle a{"a", {0, 0}, 400, true}, b{"b", {60, 0}, 400, true};
  EXPECT_NEAR(fw::map::CircleLayer::screenRadius(b, sixty) / fw::map::CircleLayer::screenRadius(a, equator), 2.0, 1e-9);
  // A radius in pixels does not depend on the camera.
  fw::map::MapCircle pixels{"p", {60, 0}, 12, false};
  EXPECT_DOUBLE_EQ(fw::map::CircleLayer::screenRadius(pixels, sixty), 12);
}

}  // namespace
