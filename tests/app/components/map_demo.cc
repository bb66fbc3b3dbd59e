// A map to look at by eye: generated tiles from a loopback server under site circles, a
// trail and vehicle pins, with a mini map under it.
//   map_demo [--rtl] [--screenshot=FILE]
// With --screenshot it saves the window as PNG once the tiles are in and quits.
#include <gtkmm.h>
#include <map/circle_layer.h>
#include <map/map_view.h>
#include <map/marker_layer.h>
#include <map/polygon_layer.h>
#include <map/polyline_layer.h>
#include <support/loopback_server.h>
#include <ui/bundled_fonts.h>

#include <cstdio>
#include <iostream>
#include <numbers>

#include "components/map_attribution.h"
#include "components/map_colors.h"
#include "components/map_tile_sources.h"
#include "components/map_tiles_provider.h"
#include "components/vehicle_map_pin.h"
#include "components/vehicle_map_pin_images.h"
#include "components/vehicle_mini_map.h"
#include "base/i18n/locale_provider.h"
#include "framework/ui/ui_test_support.h"
#include "support/map_test_support.h"

namespace {

using fw::map::LatLng;
using fw::map::Rgba;

// A pale tile with a grid, a few "roads" and its own address written on it.
std::string demoTile(const std::string& path) {
  // The zeros stay wherever sscanf stops matching, so a path of another shape still gets a tile
  // instead of an error. "/14/8543/6400.png" gives 14, 8543 and 6400.
  int z = 0, x = 0, y = 0;
  std::sscanf(path.c_str(), "/%d/%d/%d.png", &z, &x, &y);
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, 256, 256);
  auto cr = Cairo::Context::create(surface);
  // Tiles that share an edge differ by one in x or in y, so the parity flips at each border and
  // the map shows as a checkerboard.
  const bool even = (x + y) % 2 == 0;
  cr->set_source_rgb(even ? 0.93 : 0.90, even ? 0.95 : 0.93, even ? 0.90 : 0.88);
  cr->paint();
  cr->set_source_rgb(0.80, 0.84, 0.78);
  cr->set_line_width(1);
  // Lines fall at 0, 64, 128, 192 and 256. The half offset centres a line one unit wide on a
  // pixel, which keeps it sharp. The last one, at 256.5, lies outside the surface, so a tile's
  // right and bottom edges are drawn by its neighbours' first lines.
  for (int i = 0; i <= 256; i += 64) {
    cr->move_to(i + 0.5, 0), cr->line_to(i + 0.5, 256);
    cr->move_to(0, i + 0.5), cr->line_to(256, i + 0.5);
  }
  cr->stroke();
  cr->set_source_rgb(1, 1, 1);
  cr->set_line_width(6);
  // The tile's address sets the slope of its road: x = 3 starts it at 40 + 111 % 170 = 151, y = 2
  // ends it at 90 + 106 % 150 = 196. The remainders keep the start within 40 to 209 and the end
  // within 90 to 239, inside the tile. Roads do not join up across tiles.
  cr->move_to(0, 40 + (x * 37) % 170), cr->line_to(256, 90 + (y * 53) % 150);
  cr->stroke();
  cr->set_source_rgb(0.55, 0.6, 0.55);
  cr->select_font_face("sans", Cairo::FONT_SLANT_NORMAL, Cairo::FONT_WEIGHT_NORMAL);
  cr->set_font_size(12);
  // Text is placed by its baseline, so 20 down leaves room for the 12 unit letters above it.
  cr->move_to(8, 20);
  cr->show_text(std::to_string(z) + "/" + std::to_string(x) + "/" + std::to_string(y));
  std::string bytes;
  // The PNG writer hands over its output in pieces, hence append. It has finished when the call
  // returns, so capturing the local string by reference is enough.
  surface->write_to_png_stream([&bytes](const unsigned char* data, unsigned int length) {
    bytes.append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  });
  return bytes;
}

// One colour serves twice: faint in the fill, so the tiles stay readable under it, and nearly
// opaque in the border.
fw::map::MapCircle site(const char* id, LatLng c, double metres, std::uint32_t colour) {
  fw::map::MapCircle s;
  s.id = id;
  s.center = c;
  s.radius = metres;
  s.fill = Rgba::hex(colour, 0.12);
  s.border = Rgba::hex(colour, 0.9);
  s.borderWidth = 2;
  return s;
}

}  // namespace

// Everything lives on this stack frame while run() blocks, so the timer's references hold. Locals
// go in reverse order: widgets first, then the container, then the cache directory and the server
// they draw on.
int main(int argc, char** argv) {
  bool rtl = false;
  std::string screenshot;
  // Unknown arguments are skipped. The prefix "--screenshot=" is 13 characters long, so substr(13)
  // is the file name.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--rtl")
      rtl = true;
    else if (arg.starts_with("--screenshot="))
      screenshot = arg.substr(13);
  }
  // Non-unique lets a second demo run on its own instead of handing over to the first.
  auto app = Gtk::Application::create("com.tolbrenn.mapdemo", Gio::APPLICATION_NON_UNIQUE);
  // GTK wants windows added only after the application's startup, which registering triggers;
  // add_window below comes before run().
  app->register_application();
  try {
    // A font failure is only printed, and the demo goes on without the bundled fonts.
    fw::ui::loadBundledFonts(TOLBRENN_TEST_BUNDLE_DATA);
  } catch (const std::exception& e) {
    std::cerr << "fonts: " << e.what() << "\n";
  }
  if (rtl) Gtk::Widget::set_default_direction(Gtk::TEXT_DIR_RTL);

  testsupport::LoopbackServer server;
  server.on("GET", "/*", [](const testsupport::RecordedRequest& r) {
    testsupport::LoopbackReply reply;
    reply.body = demoTile(r.path);
    reply.contentType = "image/png";
    return reply;
  });
  // The screenshot timer waits for at least one request to the server. A cache already holding the
  // tiles could leave that count at zero.
  map_test::TempDir cache;
  fw::ProviderContainer container({
      app::localeProvider.overrideWithValue(rtl ? "ar" : "en"),
      app::mapTileCacheRootProvider.overrideWithValue(cache.path()),
      app::streetTileHostProvider.overrideWithValue(server.baseUrl()),
  });

  const LatLng centre{36.8667, 7.7167};
  fw::map::MapView map;
  map.set_size_request(900, 520);
  // Read through the container, so that the tile host and cache overrides above take effect.
  map.setTiles(container.read(app::mapTilesProvider(app::MapTilesKey{false, app::kMiniMapTileClientId})));
  app::MapAttribution(false).applyTo(map);
  // At zoom 14 a degree of longitude spans about 256 * 2^14 / 360 = 11651 pixels. The trail starts
  // 0.0217 degrees west of the centre, about 253 pixels, well inside the half width of 450.
  map.moveTo(centre, 14);

  map.addLayer(std::make_shared<fw::map::CircleLayer>(std::vector{site("plant", {36.8725, 7.7050}, 300, 0x7C3AED),
                                                                  site("depot", {36.8600, 7.7300}, 200, 0x0EA5E9),
                                                                  site("pour", {36.8690, 7.7330}, 300, 0xF79527)}));
  fw::map::MapPolygon zone;
  zone.points = {{36.8770, 7.7200}, {36.8790, 7.7290}, {36.8735, 7.7310}, {36.8720, 7.7230}};
  zone.fill = Rgba::hex(0x0D9488, 0.14);
  zone.border = Rgba::hex(0x0D9488);
  zone.borderWidth = 2.5;
  map.addLayer(std::make_shared<fw::map::PolygonLayer>(std::vector{zone}));
  std::vector<LatLng> trail;
  // 61 points with t from 0 to 1, both ends included; 60.0 keeps the division from truncating. The
  // sine runs through 9 radians, about 1.4 waves, and the trail ends near 36.8748, 7.7250.
  for (int i = 0; i <= 60; ++i) {
    const double t = i / 60.0;
    trail.push_back({36.8600 + 0.014 * t + 0.002 * std::sin(t * 9), 7.6950 + 0.030 * t});
  }
  fw::map::MapPolyline line;
  line.points = trail;
  line.color = app::MapColors::brandBlue;
  line.width = 3;
  map.addLayer(std::make_shared<fw::map::PolylineLayer>(std::vector{line}, 0.3));
  // One image object is shared by all four pins.
  auto images = std::make_shared<app::VehicleMapPinImages>();
  // The long accented name shows how a label copes with more text than usual, and the last pin
  // stands on the end of the trail.
  std::vector<fw::map::MapMarker> pins{
      app::VehicleMapPin(app::VehicleType::mixer, "Malaxeur 12", false, false, true)
          .marker("m12", {36.8640, 7.7100}, images),
      app::VehicleMapPin(app::VehicleType::pump, "Pompe 3", true, false, true).marker("p3", {36.8700, 7.7000}, images),
      app::VehicleMapPin(app::VehicleType::tanker, "Citerne 7 — très long libellé du véhicule", false, false, false)
          .marker("c7", {36.8620, 7.7230}, images),
      app::VehicleMapPin(app::VehicleType::dump, "Benne 5", false, true, true).marker("b5", trail.back(), images),
  };
  map.addLayer(std::make_shared<fw::map::MarkerLayer>(std::move(pins)));

  // Takes the same trail as the big map and marks its first and last points. It has a tile layer
  // of its own, which the screenshot timer has to wait for as well.
  app::VehicleMiniMap mini(container, {centre,
                                       {{trail.front().latitude, trail.front().longitude, false},
                                        {trail.back().latitude, trail.back().longitude, true}},
                                       trail,
                                       std::nullopt,
                                       180,
                                       12});

  Gtk::Window window;
  Gtk::Box column(Gtk::ORIENTATION_VERTICAL, 12);
  column.set_margin_top(12), column.set_margin_bottom(12), column.set_margin_start(12), column.set_margin_end(12);
  // Extra height goes to the big map; the mini map keeps the height it asks for.
  column.pack_start(map, Gtk::PACK_EXPAND_WIDGET);
  column.pack_start(mini, Gtk::PACK_SHRINK);
  window.add(column);
  window.set_default_size(924, 740);
  window.show_all();
  app->add_window(window);

  if (!screenshot.empty()) {
    // Once every tile of both maps has arrived, and two frames later, save and quit.
    Glib::signal_timeout().connect(
        [&] {
          // Before a map has asked for its first tile nothing is waiting either, so zero alone
          // could pass too early. The request count rules that out.
          const bool settled = map.tileLayer()->tilesWaiting() == 0 && mini.map().tileLayer()->tilesWaiting() == 0 &&
                               !server.requests().empty();
          // True keeps the timer for another 300 ms round, false below removes it.
          if (!settled) return true;
          ui_test::savePng(window, screenshot);
          // Hiding the window ends run(), so the picture has to be saved first.
          window.hide();
          return false;
        },
        300);
  }
  return app->run(window);
}
