// Map frame benchmark: one frame of the map at 1366 by 820 with 1,000 vehicle pins, 200
// site circles and 50 polygons, against the same frame with its tiles only (the floor).
// Tiles are generated and served from a loopback server, loaded once before timing.
//
// The floor and the frames it is compared with are timed in turn, one run of each after
// the other, so that a machine that gets busier or quieter moves them alike; each figure
// is the median of its runs, and the ratio is taken from the medians. Besides the still
// frame it times the frame while the map is dragged by fractions of a pixel, and each kind
// of layer alone over the tiles, to show where a frame's time goes.
//
//   map_bench [--runs=N] [--frames=N]     (at least 5 runs; 9 runs of 150 frames by default)
//
// Needs an X display (xvfb-run -a). Not part of ctest.
#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtkmm/main.h>
#include <map/circle_layer.h>
#include <map/map_view.h>
#include <map/marker_layer.h>
#include <map/polygon_layer.h>
#include <map/tile_fetcher.h>
#include <support/loopback_server.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "components/vehicle_map_pin.h"
#include "components/vehicle_map_pin_images.h"
#include "support/map_test_support.h"

namespace {

constexpr int kWidth = 1366;
constexpr int kHeight = 820;
constexpr double kZoom = 13;
constexpr fw::map::LatLng kCentre{36.9, 7.75};
// Roughly the frame's half-extent at this zoom, so that every shape is on screen.
constexpr double kHalfLat = 0.055;
constexpr double kHalfLng = 0.11;
constexpr double kGoalMs = 6;

struct Scene {
  testsupport::LoopbackServer server;
  std::shared_ptr<fw::map::TileFetcher> fetcher;
  fw::map::MapView view;
  Cairo::RefPtr<Cairo::ImageSurface> surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kWidth, kHeight);
  Cairo::RefPtr<Cairo::Context> cr = Cairo::Context::create(surface);
  // Polygons, circles, pins: the order a live map stacks them in.
  std::vector<std::shared_ptr<fw::map::MapLayer>> layers;
  fw::map::LatLng home;
  int panStep = 0;

  Scene() {
    const std::string tile = map_test::pngTile(fw::map::Rgba::hex(0x88AA66));
    server.on("GET", "/*", [tile](const testsupport::RecordedRequest&) {
      testsupport::LoopbackReply reply;
      reply.body = tile;
      reply.contentType = "image/png";
      return reply;
    });
    fw::map::TileSource source;
    source.id = "bench";
    source.host = server.baseUrl();
    source.pathTemplate = "/{z}/{x}/{y}.png";
    fetcher = std::make_shared<fw::map::TileFetcher>(source, fw::map::TileFetcherOptions{});
    view.setTiles(fetcher);
    view.moveTo(kCentre, kZoom);
    home = view.camera().center();
    draw();
    const bool loaded = testsupport::LoopbackServer::waitUntil(
        [&] { return view.tileLayer()->tilesWaiting() == 0 && fetcher->loadsInFlight() == 0; },
        std::chrono::seconds(20));
    if (!loaded) std::fprintf(stderr, "map bench: the tiles did not all load\n");
    buildLayers();
  }

  void draw() {
    view.render(cr, {static_cast<double>(kWidth), static_cast<double>(kHeight)});
    surface->flush();
  }

  void buildLayers() {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> lat(kCentre.latitude - kHalfLat, kCentre.latitude + kHalfLat);
    std::uniform_real_distribution<double> lng(kCentre.longitude - kHalfLng, kCentre.longitude + kHalfLng);
    auto images = std::make_shared<app::VehicleMapPinImages>();
    std::vector<fw::map::MapMarker> pins;
    for (int i = 0; i < 1000; ++i) {
      const auto type = static_cast<app::VehicleType>(i % 8);
      const app::VehicleMapPin pin(type, "TRK-" + std::to_string(i), i % 5 == 0, i == 0, i % 3 == 0);
      pins.push_back(pin.marker("pin-" + std::to_string(i), {lat(random), lng(random)}, images));
    }
    std::vector<fw::map::MapCircle> circles;
    for (int i = 0; i < 200; ++i) {
      fw::map::MapCircle c;
      c.id = "site-" + std::to_string(i);
      c.center = {lat(random), lng(random)};
      c.radius = 150 + i % 7 * 50;
      c.borderWidth = 2;
      circles.push_back(c);
    }
    std::vector<fw::map::MapPolygon> polygons;
    for (int i = 0; i < 50; ++i) {
      fw::map::MapPolygon p;
      p.id = "zone-" + std::to_string(i);
      const fw::map::LatLng middle{lat(random), lng(random)};
      for (int k = 0; k < 12; ++k) {
        const double angle = k * 2 * M_PI / 12;
        p.points.push_back({middle.latitude + 0.004 * std::sin(angle), middle.longitude + 0.006 * std::cos(angle)});
      }
      polygons.push_back(std::move(p));
    }
    layers = {std::make_shared<fw::map::PolygonLayer>(std::move(polygons)),
              std::make_shared<fw::map::CircleLayer>(std::move(circles)),
              std::make_shared<fw::map::MarkerLayer>(std::move(pins))};
  }

  // Only the layers whose index is in `shown`, over the tiles, at the home position.
  void show(std::initializer_list<std::size_t> shown) {
    view.clearLayers();
    for (std::size_t index : shown) view.addLayer(layers.at(index));
    view.moveTo(home);
  }

  // Dragged by fractions of a pixel, to and fro over a few pixels: shapes then land at
  // other parts of a pixel from frame to frame, as when panning.
  void drawPanned() {
    const int phase = panStep++ % 48;
    const double along = phase < 24 ? phase : 48 - phase;
    view.moveTo(view.camera().withCenter(home).pannedBy(0.37 * along, 0.23 * along).center());
    draw();
  }
};

// One thing timed: how to set the scene up for it and how to draw one of its frames.
struct Subject {
  std::string what;
  std::function<void(Scene&)> setUp;
  std::function<void(Scene&)> frame;
  std::vector<double> msPerFrame;  // one entry per run

  double median() const {
    std::vector<double> sorted = msPerFrame;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  }
};

// One run: a frame drawn before the clock starts (images a live map keeps are then drawn
// already), then `frames` frames, as milliseconds per frame.
double timeRun(Scene& scene, Subject& subject, int frames) {
  subject.setUp(scene);
  subject.frame(scene);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) subject.frame(scene);
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / frames;
}

int intOption(int argc, char** argv, std::string_view name, int fallback) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.substr(0, name.size()) == name && arg.size() > name.size() && arg[name.size()] == '=')
      return std::atoi(argv[i] + name.size() + 1);
  }
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  Gtk::Main kit(argc, argv);
  const int runs = std::max(5, intOption(argc, argv, "--runs", 9));
  const int frames = std::max(1, intOption(argc, argv, "--frames", 150));
  Scene scene;

  const auto still = [](Scene& s) { s.draw(); };
  std::vector<Subject> subjects{
      {"tiles only", [](Scene& s) { s.show({}); }, still, {}},
      {"full frame",
       [](Scene& s) {
         s.show({0, 1, 2});
       },
       still,
       {}},
      {"full frame panning",
       [](Scene& s) {
         s.show({0, 1, 2});
       },
       [](Scene& s) { s.drawPanned(); },
       {}},
      {"polygons alone", [](Scene& s) { s.show({0}); }, still, {}},
      {"circles alone", [](Scene& s) { s.show({1}); }, still, {}},
      {"pins alone", [](Scene& s) { s.show({2}); }, still, {}},
  };
  for (int run = 0; run < runs; ++run)
    for (Subject& subject : subjects) subject.msPerFrame.push_back(timeRun(scene, subject, frames));

  const double floor = subjects[0].median();
  const double full = subjects[1].median();
  std::printf(
      "map frame %dx%d, 1,000 pins, 200 circles, 50 polygons: %.2f ms (goal <= %.0f ms), tiles only %.2f ms, "
      "ratio %.2f; medians of %d runs of %d frames, taken in turn\n",
      kWidth, kHeight, full, kGoalMs, floor, full / floor, runs, frames);
  for (std::size_t i = 2; i < subjects.size(); ++i) {
    const double ms = subjects[i].median();
    std::printf("  %-20s %.2f ms, %.2f ms over the tiles\n", subjects[i].what.c_str(), ms, ms - floor);
  }
  return 0;
}
