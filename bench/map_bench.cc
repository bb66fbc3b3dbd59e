// Map frame benchmark: one frame of the map at 1366 by 820 with 1,000 vehicle pins, 200
// site circles and 50 polygons, against the same frame with its tiles only (the floor).
// Tiles are generated and served from a loopback server, loaded once before timing.
// Needs an X display (xvfb-run -a). Not part of ctest.
#include <benchmark/benchmark.h>
#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtkmm/main.h>
#include <map/circle_layer.h>
#include <map/map_view.h>
#include <map/marker_layer.h>
#include <map/polygon_layer.h>
#include <map/tile_fetcher.h>
#include <support/loopback_server.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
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

struct Scene {
  testsupport::LoopbackServer server;
  std::shared_ptr<fw::map::TileFetcher> fetcher;
  fw::map::MapView view;
  Cairo::RefPtr<Cairo::ImageSurface> surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kWidth, kHeight);
  Cairo::RefPtr<Cairo::Context> cr = Cairo::Context::create(surface);
  std::vector<std::shared_ptr<fw::map::MapLayer>> layers;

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
    draw();
    const bool loaded = testsupport::LoopbackServer::waitUntil(
        [&] { return view.tileLayer()->tilesWaiting() == 0 && fetcher->loadsInFlight() == 0; },
        std::chrono::seconds(20));
    if (!loaded) std::fprintf(stderr, "map bench: the tiles did not all load\n");
    buildLayers();
  }

  void draw() { view.render(cr, {static_cast<double>(kWidth), static_cast<double>(kHeight)}); }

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

  void showLayers(bool shown) {
    view.clearLayers();
    if (shown)
      for (const auto& layer : layers) view.addLayer(layer);
  }
};

Scene* scene = nullptr;

void BM_TilesOnlyFloor(benchmark::State& state) {
  scene->showLayers(false);
  for (auto _ : state) {
    scene->draw();
    scene->surface->flush();
  }
}

void BM_FullFrame(benchmark::State& state) {
  scene->showLayers(true);
  scene->draw();  // pins are drawn into their images once, as a live map keeps them
  for (auto _ : state) {
    scene->draw();
    scene->surface->flush();
  }
}

// The full frame while the map is dragged by fractions of a pixel, to and fro over a few
// pixels: shapes then land at other parts of a pixel from frame to frame, as when panning.
void BM_FullFramePanning(benchmark::State& state) {
  scene->showLayers(true);
  const fw::map::LatLng home = scene->view.camera().center();
  int step = 0;
  for (auto _ : state) {
    const int phase = step++ % 48;
    const double along = phase < 24 ? phase : 48 - phase;
    scene->view.moveTo(scene->view.camera().withCenter(home).pannedBy(0.37 * along, 0.23 * along).center());
    scene->draw();
    scene->surface->flush();
  }
  scene->view.moveTo(home);
}

// Each kind of layer alone over the tiles, to see where a full frame's time goes:
// 0 polygons, 1 circles, 2 pins.
void BM_OneLayer(benchmark::State& state) {
  scene->view.clearLayers();
  scene->view.addLayer(scene->layers.at(static_cast<std::size_t>(state.range(0))));
  scene->draw();
  for (auto _ : state) {
    scene->draw();
    scene->surface->flush();
  }
}

BENCHMARK(BM_TilesOnlyFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FullFramePanning)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OneLayer)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  Gtk::Main kit(argc, argv);
  benchmark::Initialize(&argc, argv);
  Scene built;
  scene = &built;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
