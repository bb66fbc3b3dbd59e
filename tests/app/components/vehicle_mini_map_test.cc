#include <gtest/gtest.h>
#include <map/circle_layer.h>
#include <map/web_mercator.h>

#include "components/map_colors.h"
#include "components/site_circles_layer_provider.h"
#include "components/vehicle_mini_map.h"
#include "framework/ui/ui_test_support.h"
#include "map_harness.h"

namespace {

using app::MiniMapMarker;
using app::VehicleMiniMap;
using fw::map::LatLng;

constexpr LatLng annaba{36.9, 7.75};

Cairo::RefPtr<Cairo::ImageSurface> frameOf(fw::map::MapView& map) {
  const auto size = map.camera().viewport();
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, static_cast<int>(size.width),
                                             static_cast<int>(size.height));
  map.render(Cairo::Context::create(surface), size);
  surface->flush();
  return surface;
}

TEST(VehicleMiniMap, OnePointDrawsNoTrailAndTwoDo) {
  maptest::MapHarness h;
  VehicleMiniMap single(h.container(), {annaba, {}, {annaba}, std::nullopt, 170, 11});
  EXPECT_FALSE(single.trailLayer());
  VehicleMiniMap pair(h.container(), {annaba, {}, {annaba, {36.91, 7.76}}, std::nullopt, 170, 11});
  ASSERT_TRUE(pair.trailLayer());
  ASSERT_EQ(pair.trailLayer()->lines().size(), 1u);
  EXPECT_EQ(pair.trailLayer()->lines()[0].points.size(), 2u);
  EXPECT_EQ(pair.trailLayer()->lines()[0].color, app::MapColors::brandBlue);
  EXPECT_DOUBLE_EQ(pair.trailLayer()->simplificationTolerance(), 0.3);
  VehicleMiniMap coloured(h.container(),
                          {annaba, {}, {annaba, {36.91, 7.76}}, fw::map::Rgba::hex(0xDC3545), 170, 11});
  EXPECT_EQ(coloured.trailLayer()->lines()[0].color, fw::map::Rgba::hex(0xDC3545));
}

TEST(VehicleMiniMap, WithoutMarkersShowsOnlyTilesCirclesAttributionAndCredit) {
  maptest::MapHarness h;
  auto circles = std::make_shared<fw::map::CircleLayer>();
  h.extra.push_back(app::siteCirclesLayerProvider.overrideWithValue(circles));
  VehicleMiniMap mini(h.container(), {annaba, {}, {}, std::nullopt, 180, 12});
  Gtk::Box column(Gtk::ORIENTATION_VERTICAL, 0);
  column.pack_start(mini, Gtk::PACK_SHRINK);
  ASSERT_TRUE(h.show(column));
  EXPECT_FALSE(mini.markerLayer());
  EXPECT_EQ(mini.map().layerCount(), 1u);  // the site circles, right above the tiles
  EXPECT_TRUE(mini.map().tileLayer());
  EXPECT_EQ(mini.map().attribution().text(), "OpenStreetMap contributors");
  EXPECT_TRUE(mini.credit().get_visible());
  EXPECT_EQ(mini.credit().get_text(), "© OpenStreetMap contributors");
  EXPECT_EQ(mini.get_allocated_height(), 180);
}

TEST(VehicleMiniMap, DotsAreLiveOrStaleWithTheirNames) {
  maptest::MapHarness h("fr");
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
  EXPECT_EQ(map_test::pixelAt(frame, static_cast<int>(live.x), static_cast<int>(live.y)), 0x00B8A9u);
  EXPECT_EQ(map_test::pixelAt(frame, static_cast<int>(stale.x), static_cast<int>(stale.y)), 0x6B7280u);
  EXPECT_EQ(mini.map().labelAt(live), "En mouvement");
}

TEST(VehicleMiniMap, TakesNoGestureAndFetchesStreetTilesAsTheMiniMap) {
  maptest::MapHarness h;
  VehicleMiniMap mini(h.container(), {annaba, {{36.9, 7.75, true}}, {}, std::nullopt, 180, 10});
  ASSERT_TRUE(h.show(mini));
  const auto before = mini.map().camera();
  ui_test::click(mini.map(), 30, 30);
  EXPECT_EQ(mini.map().camera().center(), before.center());
  EXPECT_DOUBLE_EQ(mini.map().camera().zoom(), 10);
  EXPECT_FALSE(mini.map().gestures().any());
  ASSERT_TRUE(ui_test::pumpUntil([&] { return h.server.requests().size() > 0 && mini.map().tileLayer()->tilesWaiting() == 0; }));
  const auto& first = h.server.requests().front();
  EXPECT_NE(first.header("User-Agent").value_or("").find("biz.kavribiz.ruruzidi"), std::string::npos);
  const fw::map::TileId centre = fw::map::mercator::tileAt(annaba, 10);
  EXPECT_EQ(h.server.countOf("GET", "/10/" + std::to_string(centre.x) + "/" + std::to_string(centre.y) + ".png"), 1u);
  // A click on the credit box opens the street map's licence page.
  const auto box = mini.map().attribution().area();
  ASSERT_TRUE(box.has_value());
  ui_test::click(mini.map(), box->x + box->width / 2, box->y + box->height / 2);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !h.opener.opened.empty(); }));
  EXPECT_EQ(h.opener.opened, (std::vector<std::string>{"https://www.openstreetmap.org/copyright"}));
  // The tiles are in memory now: the next frame draws them.
  const auto frame = frameOf(mini.map());
  EXPECT_EQ(map_test::pixelAt(frame, 10, 10), 0xC8E6C9u);
}

TEST(VehicleMiniMap, CreditSitsAtTheRightInBothDirections) {
  for (Gtk::TextDirection direction : {Gtk::TEXT_DIR_LTR, Gtk::TEXT_DIR_RTL}) {
    ui_test::DirectionGuard guard(direction);
    maptest::MapHarness h("ar");
    VehicleMiniMap mini(h.container(), {annaba, {}, {}, std::nullopt, 180, 12});
    ASSERT_TRUE(h.show(mini));
    ui_test::pumpUntil([&] { return mini.credit().get_allocated_width() > 1; });
    // Where the credit's far corner lies on the map.
    int right = 0, bottom = 0;
    ASSERT_TRUE(mini.credit().translate_coordinates(mini.map(), mini.credit().get_allocated_width(),
                                                    mini.credit().get_allocated_height(), right, bottom));
    EXPECT_EQ(right, mini.map().get_allocated_width() - 6) << direction;
    EXPECT_LT(bottom, mini.map().get_allocated_height() - 6);
    EXPECT_GT(bottom, mini.map().get_allocated_height() - 40);
    EXPECT_EQ(mini.credit().get_text(), "© مساهمو OpenStreetMap");
  }
}

}  // namespace
