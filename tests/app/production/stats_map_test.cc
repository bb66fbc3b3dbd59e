// The statistics map under Xvfb: circle radii and draw order, the opening view, selection
// by a tap and its card, and the banner of sites without a place.
#include <gtest/gtest.h>

#include <cmath>

#include "app/production/stats_rig.h"
#include "data/production/production_format.h"
#include "data/production/stats_map_rules.h"
#include "features/production/stats_map.h"

using stats_test::StatsRig;

namespace {

// The fixed 3 loads are what the card later shows as "3 delivery notes".
app::StatsItem sitePin(std::string id, double m3, double latitude, double longitude) {
  app::StatsItem item;
  item.id = std::move(id);
  item.label = "Site " + item.id;
  item.m3 = m3;
  item.loads = 3;
  item.latitude = latitude;
  item.longitude = longitude;
  return item;
}

app::StatsData mapData(std::vector<app::StatsItem> sites, std::int64_t withoutPin = 0) {
  app::StatsData data;
  data.mapSites = std::move(sites);
  data.sitesWithoutPin = withoutPin;
  return data;
}

// Shows a StatsMap in a rig's page and records the ids its filter button hands out. The rights and
// the language are fixed at construction, so a test that varies them makes a new one.
struct MapWindow {
  explicit MapWindow(std::string language = "en", std::vector<std::string> held = {})
      : rig(std::move(language), std::move(held)) {}

  app::StatsMap& show(app::StatsData data) {
    // The map is managed, so the container it is put in owns it. Its callback holds this, so the
    // MapWindow must stay where it is once show() has run.
    auto* map = Gtk::make_managed<app::StatsMap>(rig.rig.container(), *rig.router, std::move(data),
                                                 [this](const app::StatsItem& item) { picked.push_back(item.id); });
    rig.page.show(*map, 800, 600);
    // The camera and the circles are read only after the map reports ready; the pump then lets the
    // events still queued run.
    rig.page.waitFor([&] { return map->map().ready(); });
    ui_test::pumpPending();
    return *map;
  }

  StatsRig rig;
  std::vector<std::string> picked;
};

double radiusOf(app::StatsMap& map, const std::string& id) {
  for (const auto& circle : map.circles())
    if (circle.id == id) return circle.radius;
  // No circle has a negative radius, so a missing id fails the comparison instead of passing as a
  // small pin.
  return -1;
}

}  // namespace

TEST(StatsMap, CirclesAreSizedByVolumeAndDrawnFromTheLargest) {
  MapWindow window;
  // "offmap" has both coordinates, so it is a pin, and its 900 m³ set the scale. "largest" is
  // therefore second here, at 6 + 28 × √(400 / 900), about 24.7. The input order differs from the
  // expected draw order, so the sort is really exercised.
  auto& map = window.show(mapData({sitePin("quarter", 100, 36.36, 6.61), sitePin("largest", 400, 36.37, 6.62),
                                   sitePin("none", 0, 36.35, 6.60), sitePin("offmap", 900, 36.35, 6.60)}));
  // A site without a longitude is not a pin, and does not set the scale.
  app::StatsData withHole = mapData({sitePin("a", 10, 36.3, 6.6)});
  // Losing one coordinate is enough: the site stays in the data but yields no pin.
  withHole.mapSites[0].longitude.reset();
  EXPECT_TRUE(app::stats::statsPins(withHole).empty());

  EXPECT_DOUBLE_EQ(radiusOf(map, "offmap"), 34);
  EXPECT_DOUBLE_EQ(radiusOf(map, "none"), 6);
  std::vector<std::string> order;
  for (const auto& circle : map.circles()) {
    order.push_back(circle.id);
    // The radius is in screen pixels, so a circle stands for a volume and not for an area on the
    // ground, whatever the zoom.
    EXPECT_FALSE(circle.radiusInMeters);
    EXPECT_EQ(circle.border, fw::map::Rgba::hex(0x0F172A));
    EXPECT_DOUBLE_EQ(circle.borderWidth, 2);
    EXPECT_DOUBLE_EQ(circle.fill.alpha, 0.35);
  }
  // Larger circles come first, so smaller ones are painted over them and stay visible.
  EXPECT_EQ(order, (std::vector<std::string>{"offmap", "largest", "quarter", "none"}));
  // Each tap target is a square as wide as its circle, in the same order.
  ASSERT_EQ(map.targets().size(), 4u);
  EXPECT_EQ(map.targets()[0].id, "stat-circle-offmap");
  // Twice the radius of 34.
  EXPECT_DOUBLE_EQ(map.targets()[0].size.width, 68);
  EXPECT_DOUBLE_EQ(map.targets()[0].size.height, 68);

  MapWindow other;
  // Without the 900 m³ site the 400 m³ one is the maximum, and a quarter of it gets 6 + 28 × ½ =
  // 20.
  auto& scaled = other.show(mapData({sitePin("largest", 400, 36.37, 6.62), sitePin("quarter", 100, 36.36, 6.61)}));
  EXPECT_DOUBLE_EQ(radiusOf(scaled, "largest"), 34);
  EXPECT_DOUBLE_EQ(radiusOf(scaled, "quarter"), 20);

  MapWindow zeros;
  auto& flat = zeros.show(mapData({sitePin("a", 0, 36.37, 6.62), sitePin("b", 0, 36.36, 6.61)}));
  // A largest volume of 0 leaves no share to compute; the pins fall back to the smallest radius.
  for (const auto& circle : flat.circles()) EXPECT_DOUBLE_EQ(circle.radius, 6);
}

TEST(StatsMap, OpensOnItsPinsAndFitsTwoOrMoreWithAMargin) {
  {
    MapWindow window;
    // Without pins there is nothing to fit, so the map opens on a fixed centre at zoom 10.
    auto& map = window.show(mapData({}));
    EXPECT_DOUBLE_EQ(map.map().camera().center().latitude, 36.365);
    EXPECT_DOUBLE_EQ(map.map().camera().center().longitude, 6.6147);
    EXPECT_DOUBLE_EQ(map.map().camera().zoom(), 10);
    EXPECT_TRUE(map.circles().empty());
  }
  {
    MapWindow window;
    // One pin has no extent to fit: it becomes the centre and the zoom stays 10.
    auto& map = window.show(mapData({sitePin("one", 50, 35.55, 6.17)}));
    EXPECT_DOUBLE_EQ(map.map().camera().center().latitude, 35.55);
    EXPECT_DOUBLE_EQ(map.map().camera().center().longitude, 6.17);
    EXPECT_DOUBLE_EQ(map.map().camera().zoom(), 10);
  }
  {
    MapWindow window;
    // The pins lie 2.35° apart in longitude and 0.44° in latitude, so in an 800 × 600 page the
    // width decides the zoom. The margin is then 40 px left and right, and at least that above and
    // below; the checks allow a pixel for rounding.
    auto& map = window.show(mapData({sitePin("west", 50, 36.36, 5.40), sitePin("east", 80, 36.80, 7.75)}));
    const auto& camera = map.map().camera();
    EXPECT_LE(camera.zoom(), 14);
    const auto west = camera.toScreen({36.36, 5.40});
    const auto east = camera.toScreen({36.80, 7.75});
    const double width = camera.viewport().width;
    // Both inside, with 40 px to spare on the side that decides the zoom.
    EXPECT_NEAR(std::min(west.x, east.x), 40, 1);
    EXPECT_NEAR(width - std::max(west.x, east.x), 40, 1);
    EXPECT_GE(std::min(west.y, east.y), 39);
    EXPECT_LE(std::max(west.y, east.y), camera.viewport().height - 39);
  }
  {
    MapWindow window;
    auto& map = window.show(mapData({sitePin("a", 50, 36.3600, 6.6100), sitePin("b", 80, 36.3601, 6.6101)}));
    EXPECT_DOUBLE_EQ(map.map().camera().zoom(), 14);  // close pins stop at zoom 14
  }
}

TEST(StatsMap, ATapSelectsAPinShowsItsCardAndATapElsewhereClearsIt) {
  MapWindow window;
  // A half in the volume shows the card's rounding: 1234.5 is read as 1 235, with its thousands
  // set apart.
  app::StatsItem detailed = sitePin("s1", 1234.5, 36.36, 6.61);
  detailed.detail = "Zouaghi";
  detailed.loads = 12;
  auto& map = window.show(mapData({detailed, sitePin("s2", 40, 36.30, 6.70)}));
  EXPECT_FALSE(map.card().get_visible());

  // The place is turned into a pixel by the current camera, so the tap meets the pin whatever view
  // the map opened on.
  map.map().tapAt(map.map().toScreen({36.30, 6.70}));
  ASSERT_TRUE(map.selected());
  EXPECT_EQ(map.selected()->id, "s2");
  EXPECT_TRUE(map.card().get_visible());
  EXPECT_EQ(map.cardTitle().raw(), "Site s2");
  EXPECT_EQ(map.cardSubtitle().raw(), " · 40 m³ · 3 delivery notes");  // no detail: begins with " · "
  for (const auto& circle : map.circles()) EXPECT_DOUBLE_EQ(circle.fill.alpha, circle.id == "s2" ? 0.75 : 0.35);

  // A tap on another pin moves the selection directly, with no clearing tap in between.
  map.map().tapAt(map.map().toScreen({36.36, 6.61}));
  ASSERT_TRUE(map.selected());
  EXPECT_EQ(map.cardSubtitle().raw(), "Zouaghi · 1 235 m³ · 12 delivery notes");
  // The button hands the selected item to the callback, which notes its id; selecting alone
  // reports nothing, so "s2" is not in the list.
  map.filterButton().clicked();
  EXPECT_EQ(window.picked, (std::vector<std::string>{"s1"}));

  // Far from both pins, away from the credit in the bottom corner.
  map.map().tapAt({10, 10});
  EXPECT_FALSE(map.selected());
  EXPECT_FALSE(map.card().get_visible());
  for (const auto& circle : map.circles()) EXPECT_DOUBLE_EQ(circle.fill.alpha, 0.35);
}

TEST(StatsMap, TheBannerCountsTheSitesWithoutAPlaceAndLeadsToThemOnlyWithTheRight) {
  std::vector<app::StatsItem> five;
  // All five have coordinates, so they make the "5 shown" of the banner; the 3 without a place are
  // given as a separate count.
  for (int i = 0; i < 5; ++i) five.push_back(sitePin("p" + std::to_string(i), 10.0 * i, 36.3 + 0.01 * i, 6.6));
  struct Case {
    std::vector<std::string> held;
    bool button;
  };
  // Either right alone brings the button. The banner and its text appear without any right.
  for (const Case& c : {Case{{}, false}, Case{{"sites.read"}, true}, Case{{"sites.manage"}, true}}) {
    SCOPED_TRACE(c.held.empty() ? "no right" : c.held[0]);
    MapWindow window("en", c.held);
    auto& map = window.show(mapData(five, 3));
    EXPECT_TRUE(map.banner().get_visible());
    EXPECT_EQ(map.bannerText().raw(), "3 sites have no place on the map yet (5 shown).");
    EXPECT_EQ(map.pinThemButton().get_visible(), c.button);
  }
  // With a count of 0 the banner stays hidden, however many pins are shown.
  MapWindow none;
  auto& placed = none.show(mapData(five, 0));
  EXPECT_FALSE(placed.banner().get_visible());
}
