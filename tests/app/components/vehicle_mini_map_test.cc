/*
 * Builds the small vehicle map in a harness with a tile server and a link opener, and checks its
 * layers, its drawn pixels and its credit. Layer checks need only a constructed map, while sizes,
 * screen positions and the credit box need it shown first. Pixels are read from a frame rendered
 * into memory at the map's own viewport size, so positions from toScreen can be used on it
 * directly. The map must stay still under clicks and still let the credit open its page.
 */
#include <gtest/gtest.h>
#include <map/circle_layer.h>
#include <map/web_mercator.h>

#include "components/map_colors.h"
#include "components/site_circles_layer_provider.h"
#include "components/site_legend.h"
#include "components/vehicle_mini_map.h"
#include "framework/ui/ui_test_support.h"
#include "map_harness.h"

namespace {

using app::MiniMapMarker;
using app::VehicleMiniMap;
using fw::map::LatLng;

// Latitude first, then longitude; it is the centre of the maps built below.
constexpr LatLng annaba{36.9, 7.75};

// Uses the camera's viewport for both the surface and the render call, so one screen unit of the
// map is one pixel of the frame. The flush is needed before pixels are read from it.
Cairo::RefPtr<Cairo::ImageSurface> frameOf(fw::map::MapView& map) {
  const auto size = map.camera().viewport();
  auto surface =
      Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, static_cast<int>(size.width), static_cast<int>(size.height));
  map.render(Cairo::Context::create(surface), size);
  surface->flush();
  return surface;
}

TEST(VehicleMiniMap, OnePointDrawsNoTrailAndTwoDo) {
  maptest::MapHarness h;
  // The options are given by position: centre, markers, trail points, trail colour, height in
  // pixels and zoom.
  VehicleMiniMap single(h.container(), {annaba, {}, {annaba}, std::nullopt, 170, 11});
  // A single point makes no line, so the layer is left out altogether and trailLayer() is null.
  EXPECT_FALSE(single.trailLayer());
  VehicleMiniMap pair(h.container(), {annaba, {}, {annaba, {36.91, 7.76}}, std::nullopt, 170, 11});
  ASSERT_TRUE(pair.trailLayer());
  ASSERT_EQ(pair.trailLayer()->lines().size(), 1u);
  EXPECT_EQ(pair.trailLayer()->lines()[0].points.size(), 2u);
  EXPECT_EQ(pair.trailLayer()->lines()[0].color, app::MapColors::brandBlue);
  EXPECT_DOUBLE_EQ(pair.trailLayer()->simplificationTolerance(), 0.3);
  // A given colour replaces the brand blue that is used when the option is nullopt.
  VehicleMiniMap coloured(h.container(), {annaba, {}, {annaba, {36.91, 7.76}}, fw::map::Rgba::hex(0xDC3545), 170, 11});
  EXPECT_EQ(coloured.trailLayer()->lines()[0].color, fw::map::Rgba::hex(0xDC3545));
}

TEST(VehicleMiniMap, WithoutMarkersShowsOnlyTilesCirclesAttributionAndCredit) {
  maptest::MapHarness h;
  auto circles = std::make_shared<fw::map::CircleLayer>();
  // The override is added before h.container() is used to build the map, so the map finds this
  // layer when it reads the provider.
  h.extra.push_back(app::siteCirclesLayerProvider.overrideWithValue(circles));
  VehicleMiniMap mini(h.container(), {annaba, {}, {}, std::nullopt, 180, 12});
  Gtk::Box column(Gtk::ORIENTATION_VERTICAL, 0);
  // Packed to shrink so that the map gets the height it asks for; the 180 checked below would say
  // nothing if the map filled the window.
  column.pack_start(mini, Gtk::PACK_SHRINK);
  ASSERT_TRUE(h.show(column));
  EXPECT_FALSE(mini.markerLayer());
  EXPECT_EQ(mini.map().layerCount(), 1u);  // the site circles, right above the tiles
  EXPECT_TRUE(mini.map().tileLayer());
  EXPECT_EQ(mini.map().attribution().text(), "© OpenStreetMap contributors");
  EXPECT_EQ(mini.map().attribution().url(), "https://www.openstreetmap.org/copyright");
  EXPECT_EQ(mini.get_allocated_height(), 180);
}

TEST(VehicleMiniMap, DotsAreLiveOrStaleWithTheirNames) {
  maptest::MapHarness h("fr");
  // The last field of a marker tells live from stale: true gives the teal dot and "En mouvement",
  // false the grey dot and the stopped label.
  VehicleMiniMap mini(h.container(), {annaba, {{36.9, 7.75, true}, {36.905, 7.76, false}}, {}, std::nullopt, 200, 12});
  ASSERT_TRUE(h.show(mini));
  ASSERT_TRUE(mini.markerLayer());
  const auto& markers = mini.markerLayer()->markers();
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_EQ(markers[0].label, "En mouvement");
  EXPECT_EQ(markers[1].label, "À l’arrêt");
  EXPECT_EQ(markers[0].size, (fw::map::PixelSize{28, 28}));
  const auto frame = frameOf(mini.map());
  const auto live = mini.map().toScreen({36.9, 7.75});
  const auto stale = mini.map().toScreen({36.905, 7.76});
  // The marker's position falls on the middle of its dot, so the sampled pixel has the plain fill
  // colour.
  EXPECT_EQ(map_test::pixelAt(frame, static_cast<int>(live.x), static_cast<int>(live.y)), 0x00B8A9u);
  EXPECT_EQ(map_test::pixelAt(frame, static_cast<int>(stale.x), static_cast<int>(stale.y)), 0x6B7280u);
  EXPECT_EQ(mini.map().labelAt(live), "En mouvement");
}

TEST(VehicleMiniMap, TakesNoGestureAndFetchesStreetTilesAsTheMiniMap) {
  maptest::MapHarness h;
  VehicleMiniMap mini(h.container(), {annaba, {{36.9, 7.75, true}}, {}, std::nullopt, 180, 10});
  ASSERT_TRUE(h.show(mini));
  // A copy of the camera and not a reference, so it still holds the old centre after the click.
  const auto before = mini.map().camera();
  ui_test::click(mini.map(), 30, 30);
  EXPECT_EQ(mini.map().camera().center(), before.center());
  EXPECT_DOUBLE_EQ(mini.map().camera().zoom(), 10);
  EXPECT_FALSE(mini.map().gestures().any());
  // Both conditions are needed: before the first request no tile may be waiting either, and the
  // wait would end too early.
  ASSERT_TRUE(ui_test::pumpUntil(
      [&] { return h.server.requests().size() > 0 && mini.map().tileLayer()->tilesWaiting() == 0; }));
  const auto& first = h.server.requests().front();
  EXPECT_NE(first.header("User-Agent").value_or("").find("biz.kavribiz.ruruzidi"), std::string::npos);
  // Tile addresses are zoom, column and row. At zoom 10 there are 1024 columns, and (7.75 + 180) /
  // 360 * 1024 is about 534.04, so the centre is in column 534. That tile must be asked for
  // exactly once.
  const fw::map::TileId centre = fw::map::mercator::tileAt(annaba, 10);
  EXPECT_EQ(h.server.countOf("GET", "/10/" + std::to_string(centre.x) + "/" + std::to_string(centre.y) + ".png"), 1u);
  // A click on the credit box opens the street map's licence page.
  const auto box = mini.map().attribution().area();
  // The area is optional and is dereferenced on the next line, so the test has to stop here when
  // it is empty.
  ASSERT_TRUE(box.has_value());
  ui_test::click(mini.map(), box->x + box->width / 2, box->y + box->height / 2);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !h.opener.opened.empty(); }));
  EXPECT_EQ(h.opener.opened, (std::vector<std::string>{"https://www.openstreetmap.org/copyright"}));
  // The tiles are in memory now: the next frame draws them.
  const auto frame = frameOf(mini.map());
  // This point near the top left is clear of the dot in the centre and of the credit at the bottom
  // right, so it shows the tile itself.
  EXPECT_EQ(map_test::pixelAt(frame, 10, 10), 0xC8E6C9u);
}

// One credit, in the user's language: the map's own box at its bottom right, below the
// bottom inset of the site legend, which takes the bottom right in right-to-left; no second
// label over the map.
TEST(VehicleMiniMap, TheOneCreditIsTranslatedAndClearsTheLegend) {
  // The language is Arabic in both rounds and only the layout direction changes, so a difference
  // in placement can come from the direction alone. The direction is added to the messages to show
  // which round failed.
  for (Gtk::TextDirection direction : {Gtk::TEXT_DIR_LTR, Gtk::TEXT_DIR_RTL}) {
    ui_test::DirectionGuard guard(direction);
    maptest::MapHarness h("ar");
    VehicleMiniMap mini(h.container(), {annaba, {}, {}, std::nullopt, 180, 12});
    ASSERT_TRUE(h.show(mini));
    // The box has no area until the credit has been laid out, and it is dereferenced below.
    ASSERT_TRUE(ui_test::pumpUntil([&] { return mini.map().attribution().area().has_value(); }));
    EXPECT_EQ(mini.map().attribution().text(), "© مساهمو OpenStreetMap") << direction;
    std::vector<Gtk::Widget*> overlays = mini.get_children();
    // The map is the only child, so no separate credit label lies over it.
    EXPECT_EQ(overlays, (std::vector<Gtk::Widget*>{&mini.map()})) << direction;
    const auto box = *mini.map().attribution().area();
    // The right edge is expected in both directions: the box is not mirrored for right-to-left.
    EXPECT_DOUBLE_EQ(box.x + box.width, mini.map().get_allocated_width()) << direction;
    EXPECT_DOUBLE_EQ(box.y + box.height, mini.map().get_allocated_height()) << direction;
    // The top of the box may not rise above the strip that the legend leaves free at the bottom.
    EXPECT_GE(box.y, mini.map().get_allocated_height() - app::SiteLegend::kBottomInset) << direction;
  }
}

}  // namespace
