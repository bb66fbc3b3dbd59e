// Layers drawn straight onto image surfaces: what their kept images show after the
// markers and circles change, move or come into view, checked pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

#include "map/circle_layer.h"
#include "map/map_camera.h"
#include "map/map_sprite.h"
#include "map/map_sprite_painter.h"
#include "map/marker_layer.h"
#include "map/polygon_layer.h"
#include "support/map_test_support.h"

namespace {

using fw::map::CircleLayer;
using fw::map::LatLng;
using fw::map::MapCamera;
using fw::map::MapCircle;
using fw::map::MapMarker;
using fw::map::MapPolygon;
using fw::map::MapSprite;
using fw::map::MarkerLayer;
using fw::map::PixelPoint;
using fw::map::PolygonLayer;
using fw::map::Rgba;

constexpr int kWidth = 200;
constexpr int kHeight = 150;
const MapCamera camera({36.9, 7.75}, 14, {kWidth, kHeight});

Cairo::RefPtr<Cairo::ImageSurface> blank(double scale = 1) {
  auto s = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, static_cast<int>(kWidth * scale),
                                       static_cast<int>(kHeight * scale));
  cairo_surface_set_device_scale(s->cobj(), scale, scale);
  auto cr = Cairo::Context::create(s);
  cr->set_source_rgb(1, 1, 1);
  cr->paint();
  return s;
}

void drawLayer(fw::map::MapLayer& layer, const Cairo::RefPtr<Cairo::ImageSurface>& s, const MapCamera& cam = camera) {
  layer.draw(Cairo::Context::create(s), cam);
  s->flush();
}

int countColour(const Cairo::RefPtr<Cairo::ImageSurface>& s, std::uint32_t rgb, int tolerance = 8) {
  int n = 0;
  for (int y = 0; y < s->get_height(); ++y)
    for (int x = 0; x < s->get_width(); ++x) {
      const std::uint32_t p = map_test::pixelAt(s, x, y);
      bool near = true;
      for (int shift : {0, 8, 16})
        near = near &&
               std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF)) <= tolerance;
      n += near;
    }
  return n;
}

// The largest difference of one channel between two frames of the same size.
int largestDifference(const Cairo::RefPtr<Cairo::ImageSurface>& a, const Cairo::RefPtr<Cairo::ImageSurface>& b) {
  int worst = 0;
  for (int y = 0; y < a->get_height(); ++y)
    for (int x = 0; x < a->get_width(); ++x) {
      const std::uint32_t p = map_test::pixelAt(a, x, y), q = map_test::pixelAt(b, x, y);
      for (int shift : {0, 8, 16})
        worst =
            std::max(worst, std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)));
    }
  return worst;
}

Cairo::RefPtr<Cairo::ImageSurface> solid(std::uint32_t rgb, int side) {
  auto s = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, side, side);
  auto cr = Cairo::Context::create(s);
  const Rgba c = Rgba::hex(rgb);
  cr->set_source_rgb(c.red, c.green, c.blue);
  cr->paint();
  return s;
}

MapMarker squareAt(PixelPoint screen, std::uint32_t rgb, const MapCamera& cam = camera) {
  MapMarker m;
  m.id = "square";
  m.position = cam.toLatLng(screen);
  m.size = {8, 8};
  m.image = solid(rgb, 8);
  return m;
}

MapMarker glyphAt(PixelPoint screen, Rgba colour) {
  MapMarker m;
  m.id = "glyph";
  m.position = camera.toLatLng(screen);
  m.size = {40, 40};
  m.glyph = U'\u2588';  // a full block: a solid box in any common font
  m.glyphFamily = "DejaVu Sans";
  m.glyphSize = 24;
  m.glyphColor = colour;
  return m;
}

TEST(MarkerLayerDrawing, ImageAtAFractionalPositionLandsOnWholePixelsWithinHalfAPixel) {
  for (double fraction : {0.0, 0.3, 0.5, 0.7}) {
    MarkerLayer layer({squareAt({60 + fraction, 40 + fraction}, 0xFF0000)});
    auto s = blank();
    drawLayer(layer, s);
    // All 64 pixels full red and nothing blended around them: painted, not resampled.
    EXPECT_EQ(countColour(s, 0xFF0000, 0), 64) << fraction;
    EXPECT_EQ(countColour(s, 0xFFFFFF, 0), kWidth * kHeight - 64) << fraction;
    const double left = 56 + fraction;  // the box is centred on its position
    bool found = false;
    for (int x = 50; x < 70 && !found; ++x)
      if (map_test::pixelAt(s, x, 40) == 0xFF0000) {
        EXPECT_LE(std::abs(x - left), 0.5 + 1e-9) << fraction;
        found = true;
      }
    EXPECT_TRUE(found) << fraction;
  }
}

TEST(MarkerLayerDrawing, MarkersThatChangeMoveOrComeIntoViewAreDrawnAsTheyAreNow) {
  MarkerLayer layer({glyphAt({50, 50}, Rgba::hex(0x0000FF))});
  auto first = blank();
  drawLayer(layer, first);
  ASSERT_GT(countColour(first, 0x0000FF), 50);

  // Another colour: the glyph kept for the old look must not be painted.
  layer.setMarkers({glyphAt({50, 50}, Rgba::hex(0x00AA00))});
  auto recoloured = blank();
  drawLayer(layer, recoloured);
  EXPECT_EQ(countColour(recoloured, 0x0000FF), 0);
  EXPECT_EQ(countColour(recoloured, 0x00AA00), countColour(first, 0x0000FF));

  // Moved: drawn at the new place only.
  layer.setMarkers({glyphAt({150, 100}, Rgba::hex(0x00AA00))});
  auto moved = blank();
  drawLayer(layer, moved);
  EXPECT_EQ(map_test::pixelAt(moved, 50, 50), 0xFFFFFFu);
  EXPECT_EQ(map_test::pixelAt(moved, 150, 100), 0x00AA00u);

  // Off screen, then the camera brings it into view.
  layer.setMarkers({squareAt({-100, 60}, 0xFF00FF)});
  auto away = blank();
  drawLayer(layer, away);
  EXPECT_EQ(countColour(away, 0xFF00FF, 0), 0);
  auto inView = blank();
  drawLayer(layer, inView, camera.pannedBy(200, 0));
  EXPECT_EQ(countColour(inView, 0xFF00FF, 0), 64);
  EXPECT_EQ(map_test::pixelAt(inView, 100, 60), 0xFF00FFu);
}

MapCircle circleAt(PixelPoint screen, double radius, Rgba fill, Rgba border, double borderWidth) {
  MapCircle c;
  c.id = "site";
  c.center = camera.toLatLng(screen);
  c.radius = radius;
  c.radiusInMeters = false;
  c.fill = fill;
  c.border = border;
  c.borderWidth = borderWidth;
  return c;
}

// The circle stroked straight onto the frame, as the layer's images must look.
Cairo::RefPtr<Cairo::ImageSurface> strokedDirectly(const MapCircle& c, PixelPoint centre, double scale = 1) {
  auto s = blank(scale);
  auto cr = Cairo::Context::create(s);
  cr->arc(centre.x, centre.y, c.radius, 0, 2 * std::numbers::pi);
  cr->set_source_rgba(c.fill.red, c.fill.green, c.fill.blue, c.fill.alpha);
  cr->fill_preserve();
  cr->set_source_rgba(c.border.red, c.border.green, c.border.blue, c.border.alpha);
  cr->set_line_width(c.borderWidth);
  cr->stroke();
  s->flush();
  return s;
}

TEST(CircleLayerDrawing, KeptImagesMatchTheCircleStrokedInPlace) {
  struct Case {
    PixelPoint centre;
    double radius, scale;
    // Off the quarter-pixel grid the circle may stand up to an eighth of a pixel away,
    // which changes the coverage of its edges' pixels by up to a quarter.
    int tolerance;
  };
  const Case cases[] = {{{60, 50}, 12, 1, 3},      {{60.25, 50.5}, 20.5, 1, 3},  {{100.75, 70.25}, 7, 1, 3},
                        {{61.5, 49.75}, 15, 2, 3}, {{80.1, 60.37}, 18.3, 1, 64}, {{100, 75}, 190, 1, 0}};
  for (const Case& c : cases) {
    const MapCircle circle = circleAt(c.centre, c.radius, Rgba::hex(0x1E3A8A, 0.3), Rgba::hex(0xAA2200), 2);
    CircleLayer layer({circle});
    auto drawn = blank(c.scale);
    drawLayer(layer, drawn);
    const PixelPoint exact = camera.toScreen(circle.center);
    EXPECT_LE(largestDifference(drawn, strokedDirectly(circle, exact, c.scale)), c.tolerance)
        << c.centre.x << "," << c.centre.y << " r " << c.radius << " x" << c.scale;
  }
}

TEST(CircleLayerDrawing, CirclesThatChangeOrMoveAreDrawnAsTheyAreNow) {
  CircleLayer layer({circleAt({50, 50}, 15, Rgba::hex(0x0000FF), Rgba::hex(0x000000), 2)});
  auto first = blank();
  drawLayer(layer, first);
  EXPECT_EQ(map_test::pixelAt(first, 50, 50), 0x0000FFu);

  const struct {
    MapCircle circle;
    PixelPoint inside, outside;
    std::uint32_t fill;
  } steps[] = {
      {circleAt({50, 50}, 15, Rgba::hex(0x00AA00), Rgba::hex(0x000000), 2), {50, 50}, {80, 50}, 0x00AA00},
      {circleAt({150, 100}, 15, Rgba::hex(0x00AA00), Rgba::hex(0x000000), 2), {150, 100}, {50, 50}, 0x00AA00},
      {circleAt({150, 100}, 30, Rgba::hex(0x00AA00), Rgba::hex(0x000000), 2), {150, 125}, {150, 140}, 0x00AA00},
  };
  for (const auto& step : steps) {
    layer.setCircles({step.circle});
    auto s = blank();
    drawLayer(layer, s);
    EXPECT_EQ(map_test::pixelAt(s, static_cast<int>(step.inside.x), static_cast<int>(step.inside.y)), step.fill);
    EXPECT_EQ(map_test::pixelAt(s, static_cast<int>(step.outside.x), static_cast<int>(step.outside.y)), 0xFFFFFFu);
    EXPECT_EQ(countColour(s, 0x0000FF), 0);
  }
  // Three looks and sizes, each drawn once: the moved circle's image is the same one.
  EXPECT_EQ(layer.imageCount(), 3u);
}

// A ring of twelve points round `centre`, `rx` by `ry` pixels, placed through `cam`.
MapPolygon ringAt(PixelPoint centre, double rx, double ry, Rgba fill, const MapCamera& cam = camera) {
  MapPolygon p;
  p.id = "zone";
  for (int k = 0; k < 12; ++k) {
    const double angle = k * 2 * std::numbers::pi / 12;
    p.points.push_back(cam.toLatLng({centre.x + rx * std::cos(angle), centre.y + ry * std::sin(angle)}));
  }
  p.fill = fill;
  p.border = Rgba::hex(0xAA2200);
  p.borderWidth = 2;
  return p;
}

Cairo::RefPtr<Cairo::ImageSurface> ringDrawnDirectly(const MapPolygon& p, const MapCamera& cam, double scale = 1) {
  auto s = blank(scale);
  auto cr = Cairo::Context::create(s);
  cr->set_line_join(Cairo::LINE_JOIN_ROUND);
  for (const LatLng& point : p.points) {
    const PixelPoint at = cam.toScreen(point);
    cr->line_to(at.x, at.y);
  }
  cr->close_path();
  cr->set_source_rgba(p.fill.red, p.fill.green, p.fill.blue, p.fill.alpha);
  cr->fill_preserve();
  cr->set_source_rgba(p.border.red, p.border.green, p.border.blue, p.border.alpha);
  cr->set_line_width(p.borderWidth);
  cr->stroke();
  s->flush();
  return s;
}

TEST(PolygonLayerDrawing, KeptImagesMatchTheRingDrawnInPlace) {
  struct Case {
    PixelPoint centre;
    double rx, ry, scale;
    int tolerance;  // as for circles: an eighth of a pixel at most off the quarter grid
  };
  // The ring's leftmost point is its centre less rx; its top, the centre less ry * sin 90.
  const Case cases[] = {{{60, 50}, 20, 15, 1, 3},
                        {{70.25, 60.5}, 30.5, 20.25, 1, 3},
                        {{80.5, 70.75}, 25, 25, 2, 3},
                        {{90.1, 60.37}, 22.3, 18.6, 1, 64},
                        {{100, 75}, 400, 300, 1, 0}};
  for (const Case& c : cases) {
    const MapPolygon ring = ringAt(c.centre, c.rx, c.ry, Rgba::hex(0x1E3A8A, 0.3));
    PolygonLayer layer({ring});
    auto drawn = blank(c.scale);
    drawLayer(layer, drawn);
    EXPECT_LE(largestDifference(drawn, ringDrawnDirectly(ring, camera, c.scale)), c.tolerance)
        << c.centre.x << "," << c.centre.y << " x" << c.scale;
  }
}

TEST(PolygonLayerDrawing, RingsThatChangeMoveOrZoomAreDrawnAsTheyAreNow) {
  PolygonLayer layer({ringAt({50, 50}, 20, 20, Rgba::hex(0x0000FF))});
  auto first = blank();
  drawLayer(layer, first);
  EXPECT_EQ(map_test::pixelAt(first, 50, 50), 0x0000FFu);

  layer.setPolygons({ringAt({50, 50}, 20, 20, Rgba::hex(0x00AA00))});
  auto recoloured = blank();
  drawLayer(layer, recoloured);
  EXPECT_EQ(map_test::pixelAt(recoloured, 50, 50), 0x00AA00u);
  EXPECT_EQ(countColour(recoloured, 0x0000FF), 0);

  // The camera pans by a fraction of a pixel, then zooms in: each frame as drawn in place.
  const MapCamera cameras[] = {camera.pannedBy(60.5, 40.25), camera.pannedBy(60.3, 40.1), camera.withZoom(15),
                               camera.withZoom(13.5)};
  for (const MapCamera& cam : cameras) {
    auto s = blank();
    drawLayer(layer, s, cam);
    const int tolerance = &cam == &cameras[0] ? 3 : 64;
    EXPECT_LE(largestDifference(s, ringDrawnDirectly(layer.polygons().front(), cam)), tolerance) << cam.zoom();
  }
  // A ring that comes into view from off screen.
  layer.setPolygons({ringAt({-100, 60}, 20, 20, Rgba::hex(0xFF00FF))});
  auto away = blank();
  drawLayer(layer, away);
  EXPECT_EQ(countColour(away, 0xFF00FF), 0);
  auto inView = blank();
  drawLayer(layer, inView, camera.pannedBy(200, 0));
  EXPECT_EQ(map_test::pixelAt(inView, 100, 60), 0xFF00FFu);
}

// What lies wholly outside the frame is not drawn at all, and what lies across one of its
// edges is drawn, its part inside the frame showing: for sprite markers (the layer does
// not ask for their sprites), circles and rings (none is kept as an image).
struct EdgeCase {
  const char* what;
  PixelPoint centre;
  bool drawn;
  PixelPoint seenAt;  // a pixel of the frame it covers when drawn
};
const EdgeCase edgeCases[] = {
    {"inside", {100, 75}, true, {100, 75}},
    {"across the left", {-3, 75}, true, {0, 75}},
    {"across the right", {203, 75}, true, {199, 75}},
    {"across the top", {100, -3}, true, {100, 0}},
    {"across the bottom", {100, 153}, true, {100, 149}},
    {"off the left", {-40, 75}, false, {}},
    {"off the right", {240, 75}, false, {}},
    {"off the top", {100, -40}, false, {}},
    {"off the bottom", {100, 190}, false, {}},
};

TEST(LayerDrawing, WhatLiesOutsideTheFrameIsSkippedWhatCrossesItsEdgeIsDrawn) {
  const auto square = MapSprite::drawn({12, 12}, 1, {-6, -6}, [](const Cairo::RefPtr<Cairo::Context>& cr) {
    cr->set_source_rgb(1, 0, 0);
    cr->paint();
  });
  for (const EdgeCase& c : edgeCases) {
    SCOPED_TRACE(c.what);
    // Drawn alone on a blank frame: seen there, at its pixel inside the frame, or nowhere.
    const auto expectSeen = [&](fw::map::MapLayer& layer, std::uint32_t rgb) {
      auto s = blank();
      drawLayer(layer, s);
      EXPECT_EQ(countColour(s, rgb) > 0, c.drawn);
      if (c.drawn) {
        EXPECT_EQ(map_test::pixelAt(s, static_cast<int>(c.seenAt.x), static_cast<int>(c.seenAt.y)), rgb);
      }
    };
    int asked = 0;
    MapMarker marker;
    marker.position = camera.toLatLng(c.centre);
    marker.size = {12, 12};
    marker.sprites = [&](fw::map::MapSpritePainter& painter, PixelPoint corner) {
      ++asked;
      painter.paint(*square, {corner.x + 6, corner.y + 6});
    };
    MarkerLayer markers({marker});
    expectSeen(markers, 0xFF0000);
    EXPECT_EQ(asked, c.drawn ? 1 : 0);

    CircleLayer circles({circleAt(c.centre, 10, Rgba::hex(0x0000FF), Rgba::hex(0x0000FF), 2)});
    expectSeen(circles, 0x0000FF);
    EXPECT_EQ(circles.imageCount(), c.drawn ? 1u : 0u);

    PolygonLayer rings({ringAt(c.centre, 12, 9, Rgba::hex(0x00AA00))});
    expectSeen(rings, 0x00AA00);
    EXPECT_EQ(rings.imageCount(), c.drawn ? 1u : 0u);
  }
}

}  // namespace

// A draw clipped to a few boxes (an animation step) leaves out the markers and circles
// that reach none of them.
TEST(LayerDrawing, WhatTheClipDoesNotReachIsLeftOut) {
  struct Case {
    const char* what;
    cairo_rectangle_t clip;
    bool drawn;
  };
  for (const Case& c : {Case{"over the centre", {95, 70, 10, 10}, true},
                        Case{"over the circle's edge only", {109, 74, 4, 4}, true},
                        Case{"beside it", {140, 20, 18, 18}, false},
                        Case{"in a far corner", {0, 0, 20, 20}, false}}) {
    SCOPED_TRACE(c.what);
    CircleLayer circles({circleAt({100, 75}, 10, Rgba::hex(0x0000FF), Rgba::hex(0x0000FF), 2)});
    int asked = 0;
    MapMarker marker;
    marker.position = camera.toLatLng(PixelPoint{100, 75});
    marker.size = {24, 24};
    marker.draw = [&](const Cairo::RefPtr<Cairo::Context>& cr, fw::map::PixelSize) {
      ++asked;
      cr->rectangle(0, 0, 24, 24);
      cr->fill();
    };
    MarkerLayer markers({marker});
    const auto calls = map_test::drawCallsWithin(kWidth, kHeight, c.clip, [&](const Cairo::RefPtr<Cairo::Context>& cr) {
      circles.draw(cr, camera);
      markers.draw(cr, camera);
    });
    EXPECT_EQ(circles.imageCount(), c.drawn ? 1u : 0u);
    EXPECT_EQ(asked, c.drawn ? 1 : 0);
    EXPECT_EQ(calls.fills, c.drawn ? 1 : 0) << "the marker's square";
  }
}

// Only what moves is drawn again at each animation step: a marker's moving part when it
// names one, its whole box otherwise, and nothing of a still marker.
TEST(MarkerLayerDrawing, TheAnimatedAreaIsTheMovingPartOfTheBoxWhenItNamesOne) {
  MapMarker pin;
  pin.id = "pin";
  pin.position = camera.center();
  pin.size = {140, 104};
  pin.animated = true;
  pin.animatedPart = std::pair{PixelPoint{90, 10}, fw::map::PixelSize{16, 16}};
  MapMarker whole = pin;
  whole.id = "whole";
  whole.animatedPart.reset();
  MapMarker still = pin;
  still.id = "still";
  still.animated = false;
  MarkerLayer layer({pin, whole, still});
  const auto areas = layer.animatedAreas(camera);
  ASSERT_EQ(areas.size(), 2u);
  const PixelPoint origin = pin.boxOrigin(camera.toScreen(pin.position));
  EXPECT_DOUBLE_EQ(areas[0].first.x, origin.x + 90);
  EXPECT_DOUBLE_EQ(areas[0].first.y, origin.y + 10);
  EXPECT_DOUBLE_EQ(areas[0].second.width, 16);
  EXPECT_DOUBLE_EQ(areas[0].second.height, 16);
  EXPECT_DOUBLE_EQ(areas[1].first.x, origin.x);
  EXPECT_DOUBLE_EQ(areas[1].second.width, 140);
  EXPECT_DOUBLE_EQ(areas[1].second.height, 104);
}

namespace {

// A white disc ringed red, drawn by its callback, in a box of 48.
MapMarker discAt(PixelPoint screen) {
  MapMarker m;
  m.id = "disc";
  m.position = camera.toLatLng(screen);
  m.size = {48, 48};
  m.draw = [](const Cairo::RefPtr<Cairo::Context>& cr, fw::map::PixelSize box) {
    cr->arc(box.width / 2, box.height / 2, 20, 0, 2 * std::numbers::pi);
    cr->set_source_rgba(0, 0.4, 1, 0.9);
    cr->fill_preserve();
    cr->set_source_rgb(0.86, 0.2, 0.27);
    cr->set_line_width(2);
    cr->stroke();
  };
  return m;
}

}  // namespace

TEST(MarkerLayerDrawing, AKeptPictureGivesThePixelsTheMarkerDrawsItself) {
  struct Case {
    const char* name;
    MapMarker marker;
  };
  MapMarker halfPixel = glyphAt({0, 0}, Rgba::hex(0xF79527));  // a square of 45 centred in 48: at 1.5
  halfPixel.size = {48, 48};
  halfPixel.glyphSize = 30;
  MapMarker overhanging = glyphAt({0, 0}, Rgba::hex(0xDC3545));  // a square of 24 round a box of 16
  overhanging.size = {16, 16};
  overhanging.glyphSize = 16;
  overhanging.anchor = {-10.0 / 16, 26.0 / 16};
  const Case cases[] = {{"glyph on whole pixels", glyphAt({0, 0}, Rgba::hex(0x0000FF))},
                        {"glyph at a half pixel", halfPixel},
                        {"glyph past its box", overhanging},
                        {"draw callback", discAt({0, 0})}};
  // At the display scale 2 a box between whole pixels goes to the nearest pixel of the
  // display as a picture and to the nearest whole logical pixel when drawn: the same pixels
  // only from a whole logical pixel.
  for (const Case& c : cases)
    for (const auto [scale, at] : {std::pair{1.0, PixelPoint{100, 75}}, std::pair{1.0, PixelPoint{60.3, 40.7}},
                                   std::pair{1.0, PixelPoint{80.5, 20.5}}, std::pair{2.0, PixelPoint{100, 75}}}) {
      MapMarker itself = c.marker;
      itself.position = camera.toLatLng(at);
      MapMarker kept = itself;
      kept.sprites = fw::map::keptPicture(itself);
      MarkerLayer drawn({itself, itself});
      MarkerLayer painted({kept, kept});  // the second paints the picture kept for the first
      auto expected = blank(scale);
      auto got = blank(scale);
      drawLayer(drawn, expected);
      drawLayer(painted, got);
      EXPECT_LE(largestDifference(expected, got), 1) << c.name << " at scale " << scale << ", x " << at.x;
      EXPECT_LT(countColour(got, 0xFFFFFF, 0), kWidth * kHeight * scale * scale) << c.name << ": nothing drawn";
    }
}
