/*
 * Checks a GTK map view in two ways. Some tests render a view that is in no window into a Cairo
 * image and read its pixels; others show it in a window, send it hand-made GDK events and pump the
 * main loop until the result appears. Tiles come from a loopback server whose replies the tests
 * choose, so loading, failure and cancellation can be told apart. The drawing tests count how
 * often a shared layer is drawn and compare a view that keeps its lower layers as an image with
 * one that does not. The last tests catch the regions a window is asked to redraw and compare them
 * with regions computed from marker positions.
 */
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/ui/ui_test_support.h"
#include "map/circle_layer.h"
#include "map/map_view.h"
#include "map/marker_layer.h"
#include "map/polygon_layer.h"
#include "map/polyline_layer.h"
#include "map/web_mercator.h"
#include "support/loopback_server.h"
#include "support/map_test_support.h"

namespace {

using fw::map::CircleLayer;
using fw::map::LatLng;
using fw::map::LatLngBounds;
using fw::map::MapCircle;
using fw::map::MapMarker;
using fw::map::MapView;
using fw::map::MarkerLayer;
using fw::map::PixelPoint;
using fw::map::PixelSize;
using fw::map::Rgba;
using fw::map::TileFetcher;
using fw::map::TileId;
using fw::map::TileSource;
using fw::map::TileStatus;
using testsupport::LoopbackReply;
using testsupport::LoopbackServer;

// Many tests centre the camera here, which puts this position at the middle of the view: pixel
// (200, 150) of a 400x300 frame.
constexpr LatLng annaba{36.9, 7.75};
constexpr std::uint32_t background = 0xE0E0E0;

// Draws the view off screen, with no window needed. The size is handed to render(), so the camera
// centre falls at half the width and height, and the default size is what makes (200, 150) the
// pixel to read.
Cairo::RefPtr<Cairo::ImageSurface> frame(MapView& view, int width = 400, int height = 300) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
  auto cr = Cairo::Context::create(surface);
  view.render(cr, {static_cast<double>(width), static_cast<double>(height)});
  return surface;
}

std::shared_ptr<CircleLayer> redDotAt(LatLng centre, double radiusPx = 20) {
  MapCircle c;
  c.id = "dot";
  c.center = centre;
  c.radius = radiusPx;
  // The radius is in screen pixels, so the dot covers the same part of a frame at whatever zoom a
  // test picks.
  c.radiusInMeters = false;
  c.fill = Rgba::hex(0xFF0000);
  return std::make_shared<CircleLayer>(std::vector<MapCircle>{c});
}

TileSource viewSourceAt(const std::string& host) {
  TileSource s;
  s.id = "street";
  s.host = host;
  s.pathTemplate = "/{z}/{x}/{y}.png";
  s.attributionText = "Test map data";
  s.attributionUrl = "https://example.org/copyright";
  return s;
}

fw::map::TileFetcherOptions memoryOnly() {
  fw::map::TileFetcherOptions o;
  o.connectTimeout = std::chrono::milliseconds(2000);
  o.receiveTimeout = std::chrono::milliseconds(2000);
  return o;
}

// Takes ownership of the event and frees it after dispatch, so a caller must not touch it again.
// Handlers run before this returns, so a test can check their effect on the next line.
void sendEvent(GdkEvent* event) {
  // gdk_event_new leaves the device unset, and GTK expects pointer events to carry one.
  gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
  gtk_main_do_event(event);
  gdk_event_free(event);
}

// Builds a press, release or motion event with coordinates relative to the widget's GdkWindow. The
// widget must be realized, since its window is dereferenced here.
GdkEvent* pointerEvent(Gtk::Widget& widget, GdkEventType type, double x, double y, guint32 time) {
  GdkEvent* e = gdk_event_new(type);
  if (type == GDK_MOTION_NOTIFY) {
    // The event needs a window reference of its own, because gdk_event_free drops one. Without
    // g_object_ref, each event sent would take a reference away from the widget's window.
    e->motion.window = GDK_WINDOW(g_object_ref(widget.get_window()->gobj()));
    e->motion.send_event = TRUE;
    e->motion.x = x;
    e->motion.y = y;
    e->motion.time = time;
    // Marks the primary button as held during the move, as it is in a real drag.
    e->motion.state = GDK_BUTTON1_MASK;
  } else {
    e->button.window = GDK_WINDOW(g_object_ref(widget.get_window()->gobj()));
    e->button.send_event = TRUE;
    e->button.x = x;
    e->button.y = y;
    e->button.time = time;
    e->button.button = GDK_BUTTON_PRIMARY;
  }
  return e;
}

// A drag from `from` to `to` in `steps` moves, `msPerStep` apart.
void drag(Gtk::Widget& widget, PixelPoint from, PixelPoint to, int steps, guint32 msPerStep) {
  // Time in milliseconds exists only in the event stamps: the events are sent back to back without
  // waiting. A drag is therefore slow or quick by msPerStep, however fast the test runs.
  guint32 t = 1000;
  sendEvent(pointerEvent(widget, GDK_BUTTON_PRESS, from.x, from.y, t));
  for (int i = 1; i <= steps; ++i) {
    const double f = static_cast<double>(i) / steps;
    t += msPerStep;
    sendEvent(pointerEvent(widget, GDK_MOTION_NOTIFY, from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f, t));
  }
  // The release carries the stamp of the last move, so no pause is recorded between the two.
  sendEvent(pointerEvent(widget, GDK_BUTTON_RELEASE, to.x, to.y, t));
}

// Sends one discrete wheel step with the pointer at (x, y) in the widget's window.
void scroll(Gtk::Widget& widget, double x, double y, GdkScrollDirection direction) {
  GdkEvent* e = gdk_event_new(GDK_SCROLL);
  e->scroll.window = GDK_WINDOW(g_object_ref(widget.get_window()->gobj()));
  e->scroll.send_event = TRUE;
  e->scroll.x = x;
  e->scroll.y = y;
  e->scroll.direction = direction;
  sendEvent(e);
}

// A map in a window of its own, shown and laid out.
struct ShownMap {
  // Declared before the map, so it is destroyed after it: the map leaves the window while the
  // window still exists.
  Gtk::Window window;
  MapView map;
  ShownMap() {
    window.set_default_size(400, 300);
    window.add(map);
    // Zoom 12 is the starting point for the zoom values that the wheel and key test expects.
    map.moveTo(annaba, 12);
  }
  // Waits for the window first and then for the map's own readiness. False means one of the waits
  // failed, so tests assert on the result before they use screen positions.
  bool show() {
    return ui_test::showAndWait(window) && ui_test::pumpUntil([&] { return map.ready(); });
  }
};

TEST(MapView, DrawsItsLayersOnTheBackgroundWithoutTiles) {
  MapView view;
  view.moveTo(annaba, 13);
  view.addLayer(redDotAt(annaba));
  fw::map::MapPolygon square;
  // The corners lie north and west of the dot's centre, and the point read later, (36.904,
  // 7.7425), is their midpoint in both latitude and longitude.
  square.points = {{36.906, 7.740}, {36.906, 7.745}, {36.902, 7.745}, {36.902, 7.740}};
  square.fill = Rgba::hex(0x0000FF);
  square.borderWidth = 0;
  view.addLayer(std::make_shared<fw::map::PolygonLayer>(std::vector{square}));
  auto image = frame(view);
  EXPECT_EQ(map_test::pixelAt(image, 5, 5), background);
  EXPECT_EQ(map_test::pixelAt(image, 200, 150), 0xFF0000u);
  // The camera is given the frame's size before projecting, so that the result is in the pixels of
  // the 400x300 image.
  const PixelPoint inside = view.camera().withViewport({400, 300}).toScreen({36.904, 7.7425});
  EXPECT_EQ(map_test::pixelAt(image, static_cast<int>(inside.x), static_cast<int>(inside.y)), 0x0000FFu);
}

TEST(MapView, LayersStackInTheOrderAddedAndHiddenLayersAreSkipped) {
  MapView view;
  view.moveTo(annaba, 13);
  // A 30 pixel red dot under a 10 pixel blue one at the same centre. The middle pixel reads blue,
  // then red once the upper layer is hidden, then background once the lower one is removed.
  auto below = redDotAt(annaba, 30);
  MapCircle blue{"blue", annaba, 10, false, Rgba::hex(0x0000FF)};
  auto above = std::make_shared<CircleLayer>(std::vector{blue});
  view.addLayer(below);
  view.addLayer(above);
  EXPECT_EQ(map_test::pixelAt(frame(view), 200, 150), 0x0000FFu);
  above->setVisible(false);
  EXPECT_EQ(map_test::pixelAt(frame(view), 200, 150), 0xFF0000u);
  view.removeLayer(below);
  EXPECT_EQ(map_test::pixelAt(frame(view), 200, 150), background);
}

// A filled square round a position that counts the times it is drawn.
class CountingLayer : public fw::map::MapLayer {
 public:
  CountingLayer(LatLng at, Rgba colour, bool animated = false) : at_(at), colour_(colour), animated_(animated) {}
  void draw(const Cairo::RefPtr<Cairo::Context>& cr, const fw::map::MapCamera& camera) override {
    // One counter for the layer, whichever view draws it. When two views share the layer, the
    // tests have to add up the draws of both.
    ++draws;
    const PixelPoint p = camera.toScreen(at_);
    // The fractional offsets give soft, antialiased edges. Centred on (200, 150) at scale 1, the
    // box runs from 159.5 to 240.5 across and from 119.75 to 180.25 down, so a kept image put back
    // slightly off, or blended differently, would show in a pixel comparison.
    cr->rectangle(p.x - 40.5, p.y - 30.25, 81, 60.5);
    cr->set_source_rgba(colour_.red, colour_.green, colour_.blue, colour_.alpha);
    cr->fill();
  }
  bool animating() const override { return animated_; }
  void recolour(Rgba colour) {
    colour_ = colour;
    // Has to follow the assignment: a view that keeps an image of this layer learns through it
    // that the image is out of date.
    changed();
  }
  int draws = 0;

 private:
  LatLng at_;
  Rgba colour_;
  bool animated_;
};

MapMarker squareMarker(const std::string& id, LatLng at, std::uint32_t rgb) {
  MapMarker m;
  m.id = id;
  m.position = at;
  m.size = {10, 10};
  // The colour is captured by value because the marker keeps this function after squareMarker has
  // returned. Drawing starts at (0, 0), the marker box's own corner, not a position on the map.
  m.draw = [rgb](const Cairo::RefPtr<Cairo::Context>& cr, PixelSize box) {
    cr->rectangle(0, 0, box.width, box.height);
    const Rgba c = Rgba::hex(rgb);
    cr->set_source_rgb(c.red, c.green, c.blue);
    cr->fill();
  };
  return m;
}

// A frame of `size` at the display scale `scale`, drawn only inside `clip` when given.
Cairo::RefPtr<Cairo::ImageSurface> scaledFrame(MapView& view, PixelSize size, double scale,
                                               std::optional<std::array<double, 4>> clip = std::nullopt) {
  // The surface holds device pixels while the view still draws in logical ones: a 320x240 frame at
  // scale 2 is a 640x480 image.
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, static_cast<int>(size.width * scale),
                                             static_cast<int>(size.height * scale));
  cairo_surface_set_device_scale(surface->cobj(), scale, scale);
  auto cr = Cairo::Context::create(surface);
  if (clip) {
    // Set after the device scale, so the clip is in logical pixels, like the size passed to
    // render().
    cr->rectangle((*clip)[0], (*clip)[1], (*clip)[2], (*clip)[3]);
    cr->clip();
  }
  view.render(cr, size);
  // Finishes pending drawing before the pixels are read straight from memory.
  surface->flush();
  return surface;
}

bool samePixels(const Cairo::RefPtr<Cairo::ImageSurface>& a, const Cairo::RefPtr<Cairo::ImageSurface>& b) {
  // Comparing sizes first keeps the loops below within both images.
  if (a->get_width() != b->get_width() || a->get_height() != b->get_height()) return false;
  for (int y = 0; y < a->get_height(); ++y)
    for (int x = 0; x < a->get_width(); ++x)
      if (map_test::pixelAt(a, x, y) != map_test::pixelAt(b, x, y)) return false;
  return true;
}

TEST(MapView, TheKeptImageIsDrawnAgainOnlyWhenWhatItShowsChanges) {
  // Half transparent, so its pixels also depend on the background beneath it and would differ if
  // it were blended twice.
  auto still = std::make_shared<CountingLayer>(annaba, Rgba::hex(0x0D9488).withAlpha(0.5));
  auto other = std::make_shared<CountingLayer>(LatLng{36.91, 7.76}, Rgba::hex(0x2255AA));
  auto trucks = std::make_shared<MarkerLayer>(std::vector{squareMarker("t1", annaba, 0xFF0000)});
  MapView kept;
  MapView plain;  // the same map drawn whole at every frame
  for (MapView* view : {&kept, &plain}) {
    // Both views hold the same layer objects, so a change to a layer reaches both, while camera
    // and background changes must be made on each view in turn.
    view->moveTo(annaba, 13);
    view->setLayers({still, trucks});
  }
  // The one difference between the two views: here the layers under the trucks may come from a
  // kept image.
  kept.keepLayersBelow(trucks);
  PixelSize size{400, 300};
  double scale = 1;
  std::optional<std::array<double, 4>> clip;
  ASSERT_TRUE(samePixels(scaledFrame(kept, size, scale), scaledFrame(plain, size, scale)));
  // The first frame has to build the kept image, so the count starts at 1 and the steps below look
  // at how much it grows.
  ASSERT_EQ(kept.keptImageDraws(), 1);

  // One change and whether it makes the kept image stale. The steps build on each other: size,
  // scale, clip, cameras and markers carry over from one to the next, so their order matters.
  struct Step {
    const char* name;
    std::function<void()> change;
    bool drawnAgain;
  };
  const Step steps[] = {
      {"nothing changes", [] {}, false},
      {"a truck moves",
       [&] {
         // Markers are addressed by index. The trucks lie above the kept image, so moving them
         // must not renew it.
         trucks->moveMarkers({{0, {36.902, 7.752}}});
       },
       false},
      {"a truck comes",
       [&] {
         trucks->setMarkers({trucks->markers()[0], squareMarker("t2", {36.898, 7.748}, 0x00AA00)});
       },
       false},
      {"a frame drawn only round a moving part",
       [&] {
         // A 20x20 clip round the middle of the frame. The kept image must serve a partial frame
         // as it is, without being rebuilt for it.
         clip = std::array<double, 4>{190, 140, 20, 20};
       },
       false},
      {"the camera moves",
       [&] {
         // Back to whole frames, for this step and those after it.
         clip.reset();
         for (MapView* view : {&kept, &plain}) view->moveTo({36.901, 7.751});
       },
       true},
      {"the camera zooms",
       [&] {
         for (MapView* view : {&kept, &plain}) view->setZoom(13.5);
       },
       true},
      {"the layer below changes", [&] { still->recolour(Rgba::hex(0x6B7280).withAlpha(0.5)); }, true},
      {"the size changes",
       [&] {
         size = {320, 240};
       },
       true},
      {"the display scale changes", [&] { scale = 2; }, true},
      {"the background changes",
       [&] {
         for (MapView* view : {&kept, &plain}) view->setBackground(Rgba::hex(0xF0F0E8));
       },
       true},
      {"another layer comes below",
       [&] {
         // The new layer goes in under the trucks and so becomes part of what the kept image
         // shows.
         for (MapView* view : {&kept, &plain}) view->setLayers({still, other, trucks});
       },
       true},
      {"a truck moves again",
       [&] {
         // Index 1 is "t2", which exists because of the earlier step that added it.
         trucks->moveMarkers({{1, {36.903, 7.749}}});
       },
       false},
      {"the layer below is hidden", [&] { still->setVisible(false); }, true},
  };
  for (const Step& step : steps) {
    const int before = kept.keptImageDraws();
    const int stillDraws = still->draws;
    step.change();
    const auto withKept = scaledFrame(kept, size, scale, clip);
    const auto drawnWhole = scaledFrame(plain, size, scale, clip);
    // Exactly one rebuild for a change below the trucks, and none for a change to the trucks or
    // the clip.
    EXPECT_EQ(kept.keptImageDraws(), before + (step.drawnAgain ? 1 : 0)) << step.name;
    const int shown = still->visible() ? 1 : 0;
    // The plain view draws the layer once a frame and the kept view once more when it rebuilds, so
    // a step counts 2 or 1. In the last step the layer is hidden: the image is rebuilt but the
    // layer is not drawn, so the count is 0.
    EXPECT_EQ(still->draws - stillDraws, (step.drawnAgain ? 2 : 1) * shown) << step.name;
    EXPECT_TRUE(samePixels(withKept, drawnWhole)) << step.name;
  }
}

TEST(MapView, ALayerBelowThatAnimatesIsDrawnAtEveryFrameWithThoseAboveIt) {
  auto still = std::make_shared<CountingLayer>(annaba, Rgba::hex(0x0D9488));
  // The third argument makes this layer report that it animates, which ends the run of layers that
  // can be kept even though keepLayersBelow names the trucks.
  auto pulsing = std::make_shared<CountingLayer>(LatLng{36.902, 7.752}, Rgba::hex(0xF79527).withAlpha(0.6), true);
  // Not animated itself, but it lies over the pulsing layer. Coming from a kept image it would end
  // up beneath that layer, so it has to be drawn at each frame too.
  auto above = std::make_shared<CountingLayer>(LatLng{36.899, 7.748}, Rgba::hex(0x2255AA).withAlpha(0.7));
  auto trucks = std::make_shared<MarkerLayer>(std::vector{squareMarker("t1", annaba, 0xFF0000)});
  MapView kept;
  MapView plain;
  for (MapView* view : {&kept, &plain}) {
    view->moveTo(annaba, 13);
    view->setLayers({still, pulsing, above, trucks});
  }
  kept.keepLayersBelow(trucks);
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(samePixels(scaledFrame(kept, {400, 300}, 1), scaledFrame(plain, {400, 300}, 1))) << i;
  EXPECT_EQ(kept.keptImageDraws(), 1);
  EXPECT_EQ(still->draws, 3 + 1) << "kept: drawn once for the kept map, three times for the plain one";
  // Three frames in two views make six draws, with nothing saved for this layer or the one above
  // it.
  EXPECT_EQ(pulsing->draws, 6);
  EXPECT_EQ(above->draws, 6);
  // No layer to keep below, or one the view does not hold: every layer at every frame.
  for (const auto& below :
       {std::shared_ptr<fw::map::MapLayer>(), std::shared_ptr<fw::map::MapLayer>(std::make_shared<MarkerLayer>())}) {
    kept.keepLayersBelow(below);
    const int draws = still->draws;
    // Drawn for its effect on the counter; the image is dropped.
    scaledFrame(kept, {400, 300}, 1);
    EXPECT_EQ(still->draws, draws + 1);
  }
  // Still the one build from the start: frames drawn without a layer to keep below do not add to
  // the count.
  EXPECT_EQ(kept.keptImageDraws(), 1);
}

TEST(MapView, TileFailureLeavesTheBackgroundAndTheLayers) {
  auto fetcher = std::make_shared<TileFetcher>(
      viewSourceAt("http://127.0.0.1:" + std::to_string(map_test::closedPort())), memoryOnly());
  MapView view;
  view.setTiles(fetcher);
  view.moveTo(annaba, 12);
  view.addLayer(redDotAt(annaba));
  // The first frame comes at once, while every tile is still on its way.
  auto first = frame(view);
  EXPECT_EQ(map_test::pixelAt(first, 5, 5), background);
  EXPECT_GT(view.tileLayer()->tilesWaiting(), 0u);
  // Waits for both sides: the layer no longer expects tiles and the fetcher has no load running.
  // After that the status and the next frame cannot change through a late reply.
  ASSERT_TRUE(LoopbackServer::waitUntil(
      [&] { return view.tileLayer()->tilesWaiting() == 0 && fetcher->loadsInFlight() == 0; }));
  EXPECT_EQ(fetcher->status(fw::map::mercator::tileAt(annaba, 12)), TileStatus::failed);
  auto after = frame(view);
  EXPECT_EQ(map_test::pixelAt(after, 5, 5), background);
  EXPECT_EQ(map_test::pixelAt(after, 200, 150), 0xFF0000u);
}

TEST(MapView, ArrivedTilesAreDrawnAndCoarserTilesStandInForMissingOnes) {
  LoopbackServer server;
  server.on("GET", "/3/*", [](const testsupport::RecordedRequest&) {
    LoopbackReply r;
    r.body = map_test::pngTile(Rgba::hex(0x3366CC));
    r.contentType = "image/png";
    return r;
  });
  // These requests are accepted but not answered, so zoom 4 tiles stay in the waiting state while
  // the test looks at the frame.
  server.on("GET", "/4/*", LoopbackReply::stalled());
  auto fetcher = std::make_shared<TileFetcher>(viewSourceAt(server.baseUrl()), memoryOnly());
  MapView view;
  view.setTiles(fetcher);
  view.moveTo(annaba, 3);
  // Drawn for its effect, not its image: the frame gives the view a size, from which follows which
  // tiles it needs.
  frame(view);
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return view.tileLayer()->tilesWaiting() == 0; }));
  EXPECT_EQ(map_test::pixelAt(frame(view), 200, 150), 0x3366CCu);
  // Zoom 4 never arrives; its parent tile of zoom 3 is drawn scaled in its place.
  view.setZoom(4);
  auto standIn = frame(view);
  // Tiles are still missing at this point, so the colour read next comes from zoom 3 and not from
  // a zoom 4 reply.
  EXPECT_GT(view.tileLayer()->tilesWaiting(), 0u);
  EXPECT_EQ(map_test::pixelAt(standIn, 200, 150), 0x3366CCu);
}

TEST(MapView, TilesThatLeaveTheViewAreCancelled) {
  LoopbackServer server;
  // Nothing is answered, so a load that is no longer in flight below was cancelled, not completed.
  server.on("GET", "/*", LoopbackReply::stalled());
  auto fetcher = std::make_shared<TileFetcher>(viewSourceAt(server.baseUrl()), memoryOnly());
  MapView view;
  view.setTiles(fetcher);
  view.moveTo(annaba, 12);
  frame(view);
  const TileId here = fw::map::mercator::tileAt(annaba, 12);
  const std::size_t shown = fetcher->loadsInFlight();
  ASSERT_GT(shown, 0u);
  EXPECT_EQ(fetcher->status(here), TileStatus::loading);
  view.moveTo({-33.87, 151.21});
  frame(view);
  // Absent, not failed: a cancelled tile goes back to the state of one that was not asked for.
  EXPECT_EQ(fetcher->status(here), TileStatus::absent);
  // Loads left over from the first place would make the fetcher's number larger than what the
  // layer waits for now.
  EXPECT_EQ(fetcher->loadsInFlight(), view.tileLayer()->tilesWaiting());
  EXPECT_EQ(fetcher->status(fw::map::mercator::tileAt({-33.87, 151.21}, 12)), TileStatus::loading);
}

TEST(MapView, TapsReachTheTopmostTappableMarkerElseTheMap) {
  std::vector<std::string> tapped;
  auto marker = [&](std::string id, PixelPoint anchor, bool tappable) {
    MapMarker m;
    m.id = id;
    m.position = annaba;
    m.size = {40, 40};
    // The anchor is the point of the box that sits on the position. With a 40x40 box, {0.5, 0.5}
    // covers 20 pixels above and below it, while {0.5, 1.0} covers the 40 pixels above it.
    m.anchor = anchor;
    m.label = "label " + id;
    // The id is copied into the handler, since the parameter is gone once the marker is returned;
    // the list is captured by reference and outlives the markers.
    if (tappable) m.onTap = [&tapped, id] { tapped.push_back(id); };
    return m;
  };
  ShownMap shown;
  shown.map.moveTo(annaba, 14);
  shown.map.addLayer(std::make_shared<MarkerLayer>(std::vector<MapMarker>{
      marker("under", {0.5, 0.5}, true), marker("over", {0.5, 1.0}, true), marker("glass", {0.5, 0.5}, false)}));
  ASSERT_TRUE(shown.show());
  MapView& map = shown.map;
  // Taken after showing, when the view has its real size; before that the position would not match
  // the window.
  const PixelPoint c = map.toScreen(annaba);
  std::vector<std::string> markerSignals;
  std::vector<LatLng> mapTaps;
  map.signalMarkerTap().connect([&](const std::string& id) { markerSignals.push_back(id); });
  map.signalTap().connect([&](LatLng p) { mapTaps.push_back(p); });

  // Above the position only "over" (standing on it) is there; "glass" takes no taps.
  map.tapAt({c.x, c.y - 10});
  // Below it, only "under" reaches.
  map.tapAt({c.x, c.y + 10});
  // Far away: the map itself.
  map.tapAt({c.x + 100, c.y + 60});
  EXPECT_EQ(tapped, (std::vector<std::string>{"over", "under"}));
  // A tap on a marker runs its own handler and also emits the view's signal, once each and in the
  // same order.
  EXPECT_EQ(markerSignals, tapped);
  ASSERT_EQ(mapTaps.size(), 1u);
  const LatLng expected = map.toLatLng({c.x + 100, c.y + 60});
  EXPECT_NEAR(mapTaps[0].latitude, expected.latitude, 1e-12);
  EXPECT_NEAR(mapTaps[0].longitude, expected.longitude, 1e-12);
  // Labels follow what is on top, not what can be tapped: at this point the tap went to "under",
  // while the label is that of "glass", the last marker in the list.
  EXPECT_EQ(map.labelAt({c.x, c.y + 10}), "label glass");
  EXPECT_FALSE(map.labelAt({c.x + 100, c.y}).has_value());
}

TEST(MapView, ClickWithoutMovingIsATapAndDragPansWithoutOne) {
  ShownMap shown;
  ASSERT_TRUE(shown.show());
  MapView& map = shown.map;
  std::vector<LatLng> taps;
  int cameraChanges = 0;
  map.signalTap().connect([&](LatLng p) { taps.push_back(p); });
  map.signalCameraChanged().connect([&](const fw::map::MapCamera&) { ++cameraChanges; });

  // Converted before the click, so the expected position does not depend on anything the click
  // might do to the camera.
  const LatLng underClick = map.toLatLng({150, 100});
  ui_test::click(map, 150, 100);
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_NEAR(taps[0].latitude, underClick.latitude, 1e-12);
  EXPECT_NEAR(taps[0].longitude, underClick.longitude, 1e-12);
  EXPECT_EQ(cameraChanges, 0);

  // The position under the pointer at the press must stay under it. The drag moves by (60, 40), so
  // it has to end at exactly (160, 140), with no distance lost to a drag threshold.
  const LatLng grabbed = map.toLatLng({100, 100});
  drag(map, {100, 100}, {160, 140}, 6, 40);  // slow: no glide
  EXPECT_EQ(taps.size(), 1u);
  EXPECT_GT(cameraChanges, 0);
  const PixelPoint now = map.toScreen(grabbed);
  EXPECT_NEAR(now.x, 160, 1e-6);
  EXPECT_NEAR(now.y, 140, 1e-6);
}

TEST(MapView, QuickDragGlidesOnAfterRelease) {
  ShownMap shown;
  ASSERT_TRUE(shown.show());
  MapView& map = shown.map;
  const LatLng grabbed = map.toLatLng({100, 150});
  drag(map, {100, 150}, {220, 150}, 6, 10);  // 2000 px/s
  // Read straight after the release, before the main loop has run: the drag alone has moved the
  // map by 120 pixels.
  EXPECT_NEAR(map.toScreen(grabbed).x, 220, 1e-6);
  // More than 40 pixels past the release point can only come from the glide, which advances as the
  // loop is pumped.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return map.toScreen(grabbed).x > 260; }, std::chrono::seconds(3)));
  // The drag was level, so the glide must not drift up or down.
  EXPECT_NEAR(map.toScreen(grabbed).y, 150, 1e-6);
}

TEST(MapView, WheelZoomsAboutThePointerAndKeysPanAndZoom) {
  ShownMap shown;
  ASSERT_TRUE(shown.show());
  MapView& map = shown.map;
  const LatLng under = map.toLatLng({300, 80});
  scroll(map, 300, 80, GDK_SCROLL_UP);
  scroll(map, 300, 80, GDK_SCROLL_UP);
  // Half a zoom level for each wheel step: 12 + 2 x 0.5 = 13, and the step down that follows gives
  // 12.5.
  EXPECT_DOUBLE_EQ(map.camera().zoom(), 13);
  EXPECT_NEAR(map.toScreen(under).x, 300, 1e-6);
  EXPECT_NEAR(map.toScreen(under).y, 80, 1e-6);
  scroll(map, 300, 80, GDK_SCROLL_DOWN);
  EXPECT_DOUBLE_EQ(map.camera().zoom(), 12.5);

  // The keys are sent to the window, which passes them to the widget that has the focus.
  map.grab_focus();
  const LatLng centre = map.camera().center();
  ui_test::pressKey(shown.window, GDK_KEY_Right);
  // The view looks further east: the old centre moves left.
  EXPECT_LT(map.toScreen(centre).x, 200 - 1);
  EXPECT_NEAR(map.toScreen(centre).y, 150, 1e-6);
  ui_test::pressKey(shown.window, GDK_KEY_plus);
  // The keys change the zoom by a whole level: 12.5 + 1 = 13.5, and two steps back give 11.5.
  EXPECT_DOUBLE_EQ(map.camera().zoom(), 13.5);
  ui_test::pressKey(shown.window, GDK_KEY_minus);
  ui_test::pressKey(shown.window, GDK_KEY_minus);
  EXPECT_DOUBLE_EQ(map.camera().zoom(), 11.5);
}

TEST(MapView, MapWithoutGesturesStaysPutButStillReportsTaps) {
  ShownMap shown;
  shown.map.setGestures(fw::map::MapGestures::none());
  ASSERT_TRUE(shown.show());
  MapView& map = shown.map;
  int taps = 0;
  map.signalTap().connect([&](LatLng) { ++taps; });
  const fw::map::MapCamera before = map.camera();
  // About 141 pixels in 50 ms, faster than the drag that glides in the earlier test, so a pan or a
  // glide let through would show up in the camera.
  drag(map, {100, 100}, {200, 200}, 5, 10);
  scroll(map, 200, 150, GDK_SCROLL_UP);
  ui_test::pressKey(shown.window, GDK_KEY_Left);
  // Compared exactly, with no tolerance, because the camera must not have been touched at all.
  EXPECT_EQ(map.camera().center(), before.center());
  EXPECT_EQ(map.camera().zoom(), before.zoom());
  ui_test::click(map, 50, 50);
  // One tap after both the drag and the click, so the drag was not reported as a tap either.
  EXPECT_EQ(taps, 1);
}

TEST(MapView, FitAskedBeforeTheFirstSizeHappensWithIt) {
  ShownMap shown;
  const LatLngBounds bounds({36.80, 7.60}, {36.95, 7.90});
  // The view has no size yet, so the fit has to be held back until the window gives it one.
  shown.map.fitBounds(bounds, {fw::map::EdgeInsets::all(24), 0, 16});
  int ready = 0;
  // Connected before showing, so that the signal is not missed, and counted to see that it is
  // emitted exactly once.
  shown.map.signalReady().connect([&] { ++ready; });
  ASSERT_TRUE(shown.show());
  EXPECT_EQ(ready, 1);
  const PixelSize size = shown.map.camera().viewport();
  ASSERT_FALSE(size.empty());
  const PixelPoint nw = shown.map.toScreen({bounds.north(), bounds.west()});
  const PixelPoint se = shown.map.toScreen({bounds.south(), bounds.east()});
  EXPECT_GE(nw.x, 24 - 1e-6);
  EXPECT_GE(nw.y, 24 - 1e-6);
  EXPECT_LE(se.x, size.width - 24 + 1e-6);
  EXPECT_LE(se.y, size.height - 24 + 1e-6);
  // At least one margin is used up exactly; otherwise the bounds would fit at a closer zoom as
  // well.
  EXPECT_TRUE(std::abs(nw.x - 24) < 1e-6 || std::abs(nw.y - 24) < 1e-6);
  // The zoom limits bound a fit too.
  shown.map.setZoomLimits(1, 10);
  // The same fit as before now stops at the upper zoom limit of 10, although the options passed
  // with it are unchanged.
  shown.map.fitBounds(bounds, {fw::map::EdgeInsets::all(24), 0, 16});
  EXPECT_DOUBLE_EQ(shown.map.camera().zoom(), 10);
}

// Whether the map's window is asked, after `act`, to draw again exactly `expected`. Each
// ask is read as it is made. A window just shown may still be asked to draw whole by the
// display server (its exposure, its focus): the asks are read, four at most, until one is
// for `expected` alone.
::testing::AssertionResult askedFor(MapView& map, cairo_region_t* expected, const std::function<void()>& act) {
  // GDK's handler takes no user data, so the lambda below cannot capture and reaches the list
  // through this static pointer. It serves one call at a time and is cleared before the list goes
  // away.
  static std::vector<cairo_region_t*>* asks = nullptr;
  std::vector<cairo_region_t*> made;
  asks = &made;
  GdkWindow* own = map.get_window()->gobj();
  gdk_window_set_invalidate_handler(own, [](GdkWindow*, cairo_region_t* region) {
    // GDK owns the region it passes in, so a copy is stored, which is freed at the end of
    // askedFor.
    if (asks) asks->push_back(cairo_region_copy(region));
  });
  act();
  const auto found = [&] {
    // One ask must equal the expected region by itself; several asks that add up to it do not
    // count.
    return std::any_of(made.begin(), made.end(), [&](cairo_region_t* r) { return cairo_region_equal(r, expected); });
  };
  ui_test::pumpUntil([&] { return found() || made.size() >= 4; });
  // Removed before the list goes out of scope, so that a later redraw does not write to it.
  gdk_window_set_invalidate_handler(own, nullptr);
  asks = nullptr;
  std::string seen;
  for (cairo_region_t* r : made) {
    cairo_rectangle_int_t e{};
    cairo_region_get_extents(r, &e);
    seen += " " + std::to_string(cairo_region_num_rectangles(r)) + " boxes within " + std::to_string(e.x) + "," +
            std::to_string(e.y) + " " + std::to_string(e.width) + "x" + std::to_string(e.height) + ";";
  }
  // Decided before the regions are destroyed, since found() still reads them.
  const bool ok = found();
  for (cairo_region_t* r : made) cairo_region_destroy(r);
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "asked:" << seen;
}

// An animation step asks the window to draw again the moving parts of the animated
// markers, each on its own (far apart, they are not one box around both), and nothing of
// the still ones; a map whose markers are all still asks for nothing.
TEST(MapView, AnAnimationStepAsksOnlyForTheMovingParts) {
  for (const bool animated : {true, false}) {
    SCOPED_TRACE(animated);
    ShownMap shown;
    std::vector<MapMarker> markers;
    for (const LatLng at : {LatLng{36.92, 7.72}, LatLng{36.88, 7.79}, LatLng{36.9, 7.75}}) {
      MapMarker m;
      m.id = "m" + std::to_string(markers.size());
      m.position = at;
      m.size = {40, 30};
      m.draw = [](const Cairo::RefPtr<Cairo::Context>& cr, PixelSize box) {
        cr->rectangle(0, 0, box.width, box.height);
        cr->set_source_rgb(0, 0, 1);
        cr->fill();
      };
      // The size is read before the marker is added, so the first two markers animate and the
      // third stays still.
      m.animated = animated && markers.size() < 2;
      // Only the first marker limits its movement to a part of its box; for the second the whole
      // 40x30 box counts as moving.
      if (markers.empty()) m.animatedPart = std::pair{PixelPoint{28.5, 2}, PixelSize{10, 9.5}};
      markers.push_back(m);
    }
    auto layer = std::make_shared<MarkerLayer>(markers);
    shown.map.addLayer(layer);
    ASSERT_TRUE(shown.show());
    ASSERT_TRUE(ui_test::pumpUntil([&] { return shown.map.animating() == animated; }));
    // With no animated marker there is no region to wait for, so this round ends here.
    if (!animated) continue;

    cairo_region_t* expected = cairo_region_create();
    for (std::size_t i = 0; i < 2; ++i) {
      const PixelPoint corner = markers[i].boxOrigin(shown.map.toScreen(markers[i].position));
      const auto part = markers[i].animatedPart.value_or(std::pair{PixelPoint{0, 0}, markers[i].size});
      // The region is compared for equality, so the rounding must match the view's: the corner is
      // rounded down, the size up, plus one pixel for a fractional corner. A part 10 wide starting
      // at 28.5 ends at 38.5, and the box from 28 to 39 covers it.
      const cairo_rectangle_int_t box{
          static_cast<int>(std::floor(corner.x + part.first.x)), static_cast<int>(std::floor(corner.y + part.first.y)),
          static_cast<int>(std::ceil(part.second.width)) + 1, static_cast<int>(std::ceil(part.second.height)) + 1};
      cairo_region_union_rectangle(expected, &box);
    }
    // Checks the expectation itself: if the boxes touched and merged into one, the test could not
    // tell separate asks from one big box.
    ASSERT_GT(cairo_region_num_rectangles(expected), 1) << "two boxes apart";
    // Nothing needs to be done to cause the ask: the running animation makes it while the loop is
    // pumped.
    EXPECT_TRUE(askedFor(shown.map, expected, [] {}));
    cairo_region_destroy(expected);
  }
}

MapMarker bluePinAt(LatLng at, std::string id = "pin") {
  MapMarker m;
  m.id = std::move(id);
  m.position = at;
  m.size = {24, 20};
  m.draw = [](const Cairo::RefPtr<Cairo::Context>& cr, PixelSize box) {
    cr->rectangle(0, 0, box.width, box.height);
    cr->set_source_rgb(0, 0, 1);
    cr->fill();
  };
  return m;
}

// The box a marker's change asks for: where it paints, two pixels around.
void addPaintedBox(cairo_region_t* region, MapView& map, const MapMarker& m) {
  const PixelPoint corner = m.boxOrigin(map.toScreen(m.position));
  // For the 24x20 pin the margin gives 28x24, and the extra pixel for a fractional corner makes it
  // 29x25.
  const cairo_rectangle_int_t box{
      static_cast<int>(std::floor(corner.x - 2)), static_cast<int>(std::floor(corner.y - 2)),
      static_cast<int>(std::ceil(m.size.width + 4)) + 1, static_cast<int>(std::ceil(m.size.height + 4)) + 1};
  cairo_region_union_rectangle(region, &box);
}

// The colour at `at` of the frame the view keeps and paints its window from. Read from
// the view, not from the display, which other test programs' windows may cover.
std::uint32_t shownPixel(MapView& map, PixelPoint at) {
  const auto frame = map.drawnFrame();
  // Without a frame yet, the value returned matches neither the pin's colour nor the background,
  // so a wait on a colour simply goes on.
  if (!frame) return 0xFFFFFFFFu;
  frame->flush();
  return map_test::pixelAt(frame, static_cast<int>(at.x), static_cast<int>(at.y));
}

// A pin moved along its route (a playback tick) asks the window to draw again the box it
// left and the box it takes, not the whole map under the controls floating over it; the
// window then shows it where it went and nothing where it was. A change of many markers
// asks for the whole map.
TEST(MapView, AMovedPinAsksOnlyForTheBoxesItLeftAndTakes) {
  const LatLng from{36.92, 7.72};
  const LatLng to{36.88, 7.79};
  enum class Move { replaced, moved, many };
  for (const Move move : {Move::replaced, Move::moved, Move::many}) {
    SCOPED_TRACE(static_cast<int>(move));
    ShownMap shown;
    auto layer = std::make_shared<MarkerLayer>(std::vector<MapMarker>{bluePinAt(from)});
    shown.map.addLayer(layer);
    ASSERT_TRUE(shown.show());
    // The camera does not move in this test, so both screen positions hold for the whole round.
    const PixelPoint before = shown.map.toScreen(from);
    const PixelPoint after = shown.map.toScreen(to);
    // The pin must have been painted once, so that the asks caught later come from the change and
    // not from the first drawing.
    ASSERT_TRUE(ui_test::pumpUntil([&] { return shownPixel(shown.map, before) == 0x0000FFu; }));

    cairo_region_t* expected = cairo_region_create();
    std::function<void()> act;
    if (move == Move::many) {
      const cairo_rectangle_int_t whole{0, 0, shown.map.get_allocated_width(), shown.map.get_allocated_height()};
      cairo_region_union_rectangle(expected, &whole);
      // Captures by reference, which is fine because askedFor runs it within this round of the
      // loop.
      act = [&] {
        std::vector<MapMarker> many{bluePinAt(to)};
        // Together with the moved pin this makes 71 markers. The extra ones sit near longitude
        // 7.0, well west of the two positions whose pixels are read.
        for (int i = 0; i < 70; ++i) many.push_back(bluePinAt({36.0 + i * 0.001, 7.0}, "far-" + std::to_string(i)));
        layer->setMarkers(std::move(many));
      };
    } else {
      addPaintedBox(expected, shown.map, bluePinAt(from));
      addPaintedBox(expected, shown.map, bluePinAt(to));
      // Replacing the list with a pin of the same id and moving the pin by index must lead to the
      // same two boxes.
      act = [&] {
        if (move == Move::replaced)
          layer->setMarkers({bluePinAt(to)});
        else
          layer->moveMarkers({{0, to}});
      };
    }
    EXPECT_TRUE(askedFor(shown.map, expected, act));
    cairo_region_destroy(expected);
    EXPECT_TRUE(ui_test::pumpUntil([&] { return shownPixel(shown.map, after) == 0x0000FFu; }));
    // Read after the pin has appeared at its new place, so it shows whether the old box was
    // cleared in the same frame.
    EXPECT_EQ(shownPixel(shown.map, before), background);
  }
}

TEST(MapView, AttributionSitsBottomRightInBothDirectionsAndOpensItsLink) {
  auto fetcher = std::make_shared<TileFetcher>(viewSourceAt(""), memoryOnly());
  std::vector<std::string> opened;
  std::vector<Cairo::RefPtr<Cairo::ImageSurface>> frames;
  std::vector<PixelPoint> positions;
  for (Gtk::TextDirection direction : {Gtk::TEXT_DIR_LTR, Gtk::TEXT_DIR_RTL}) {
    // Set before the window and map are built, so that they take the direction on; the check after
    // showing confirms that they did.
    ui_test::DirectionGuard guard(direction);
    ShownMap shown;
    shown.map.setTiles(fetcher);
    // Off centre to the north-east, so a mirrored map would put the dot on the other side and the
    // frames would differ.
    shown.map.addLayer(redDotAt({36.91, 7.76}, 6));
    shown.map.setLinkOpener([&](const std::string& url) { opened.push_back(url); });
    ASSERT_TRUE(shown.show());
    ASSERT_EQ(shown.map.get_direction(), direction);
    frames.push_back(frame(shown.map));
    positions.push_back(shown.map.toScreen({36.91, 7.76}));
    const auto area = shown.map.attribution().area();
    ASSERT_TRUE(area.has_value());
    // The right and bottom edges of the area meet those of the view in both text directions, so
    // the corner does not switch sides with right-to-left text.
    EXPECT_NEAR(area->x + area->width, shown.map.camera().viewport().width, 1e-6);
    EXPECT_NEAR(area->y + area->height, shown.map.camera().viewport().height, 1e-6);
    ui_test::click(shown.map, area->x + area->width / 2, area->y + area->height / 2);
  }
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/copyright", "https://example.org/copyright"}));
  // The map is not mirrored: same positions, same pixels.
  EXPECT_EQ(positions[0], positions[1]);
  // Both frames have the same size and format and so the same stride, which lets the byte count of
  // the first serve for both.
  const int bytes = frames[0]->get_stride() * frames[0]->get_height();
  EXPECT_EQ(std::memcmp(frames[0]->get_data(), frames[1]->get_data(), static_cast<std::size_t>(bytes)), 0);
}

}  // namespace
