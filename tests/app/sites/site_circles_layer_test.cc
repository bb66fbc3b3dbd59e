// The site circles layer under Xvfb: a mini map over generated tiles draws the circles and
// their legend right above the tiles for a member with "sites.read", and nothing for one
// without; the legend's rows and its corner in both directions; the base layers.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map/map_sprite_painter.h>
#include <ui/lucide.h>

#include "app/components/map_harness.h"
#include "components/base_map_layers.h"
#include "components/site_circles_layer.h"
#include "components/site_circles_layer_provider.h"
#include "components/vehicle_mini_map.h"
#include "data/orgs/org_providers.h"
#include "data/sites/active_today_provider.h"
#include "data/sites/site_providers.h"

namespace {

using OrgKey = std::optional<std::string>;
constexpr fw::map::LatLng kCentre{36.75, 3.05};

app::OrgMembership circlesMember(std::vector<std::string> permissions) {
  app::OrgMembership m;
  m.orgId = "org-1";
  m.organization.id = "org-1";
  m.permissions = std::move(permissions);
  return m;
}

app::CompanySite plantAt(fw::map::LatLng at) {
  app::CompanySite s;
  s.id = "p1";
  s.name = "Plant";
  s.type = "concrete_plant";
  s.latitude = at.latitude;
  s.longitude = at.longitude;
  return s;
}

app::ConstructionSite pourAt(std::string id, fw::map::LatLng at) {
  app::ConstructionSite s;
  s.id = std::move(id);
  s.name = s.id;
  s.latitude = at.latitude;
  s.longitude = at.longitude;
  return s;
}

fw::Task<std::vector<app::CompanySite>> onePlant() { co_return std::vector<app::CompanySite>{plantAt(kCentre)}; }
fw::Task<std::vector<app::ConstructionSite>> twoPourSites() {
  co_return std::vector<app::ConstructionSite>{pourAt("today", {36.755, 3.055}), pourAt("later", {36.745, 3.045})};
}
fw::Task<std::set<std::string>> activeToday() { co_return std::set<std::string>{"today"}; }

// A harness whose member holds `permissions`, with a plant at the centre and two pour
// sites of which one is active today.
void withSites(maptest::MapHarness& h, std::vector<std::string> permissions) {
  h.extra.push_back(app::orgsProvider.overrideWithValue(
      fw::AsyncValue<std::vector<app::OrgMembership>>::data({circlesMember(std::move(permissions))})));
  h.extra.push_back(app::companySitesProvider.overrideWith([](fw::Ref&, const OrgKey&) { return onePlant(); }));
  h.extra.push_back(
      app::constructionSitesProvider.overrideWith([](fw::Ref&, const OrgKey&) { return twoPourSites(); }));
  h.extra.push_back(
      app::activeTodaySiteIdsProvider.overrideWith([](fw::Ref&, const OrgKey&) { return activeToday(); }));
}

Cairo::RefPtr<Cairo::ImageSurface> frameOfMap(fw::map::MapView& map) {
  const auto size = map.camera().viewport();
  auto surface =
      Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, static_cast<int>(size.width), static_cast<int>(size.height));
  map.render(Cairo::Context::create(surface), size);
  surface->flush();
  return surface;
}

app::SiteCirclesLayer* circlesOf(app::VehicleMiniMap& mini) {
  return dynamic_cast<app::SiteCirclesLayer*>(mini.map().layerCount() ? mini.map().layers()[0].get() : nullptr);
}

}  // namespace

TEST(SiteCirclesLayer, AMiniMapDrawsTheCirclesAndLegendOnlyWithSitesRead) {
  struct Case {
    std::vector<std::string> permissions;
    bool drawn;
  };
  for (const Case& c : std::vector<Case>{{{"sites.read"}, true}, {{"sites.manage"}, false}, {{}, false}}) {
    SCOPED_TRACE(c.permissions.empty() ? "none" : c.permissions[0]);
    maptest::MapHarness h;
    withSites(h, c.permissions);
    app::VehicleMiniMap mini(h.container(), {kCentre, {}, {}, std::nullopt, 240, 15});
    ASSERT_TRUE(h.show(mini));
    app::SiteCirclesLayer* layer = circlesOf(mini);
    ASSERT_TRUE(layer) << "the circles are the first layer, right above the tiles";
    ASSERT_TRUE(ui_test::pumpUntil([&] { return !c.drawn || layer->circles().size() == 2; }));
    ASSERT_TRUE(ui_test::pumpUntil(
        [&] { return h.server.requests().size() > 0 && mini.map().tileLayer()->tilesWaiting() == 0; }));
    const auto frame = frameOfMap(mini.map());
    const auto centre = mini.map().toScreen(kCentre);
    const std::uint32_t tile = 0xC8E6C9;
    if (!c.drawn) {
      EXPECT_TRUE(layer->circles().empty());
      EXPECT_FALSE(layer->legend());
      EXPECT_EQ(map_test::pixelAt(frame, static_cast<int>(centre.x), static_cast<int>(centre.y)), tile);
      continue;
    }
    ASSERT_EQ(layer->shapes().size(), 2u);
    EXPECT_EQ(layer->shapes()[0].fill, fw::map::Rgba::hex(0x2563EB, 0.12));
    EXPECT_EQ(layer->shapes()[0].border, fw::map::Rgba::hex(0x2563EB, 0.90));
    EXPECT_DOUBLE_EQ(layer->shapes()[0].borderWidth, 1.5);
    EXPECT_DOUBLE_EQ(layer->shapes()[0].radius, 300);
    EXPECT_EQ(layer->circles()[1].kind, "pour");
    // The plant's fill tints the tile at its centre.
    const std::uint32_t tinted = map_test::pixelAt(frame, static_cast<int>(centre.x), static_cast<int>(centre.y));
    EXPECT_NE(tinted, tile);
    EXPECT_GT(tinted & 0xFF, tile & 0xFF) << "bluer";
    EXPECT_GT((tinted >> 8) & 0xFF, 0x80u) << "tinted, not replaced";
    ASSERT_TRUE(layer->legend());
    EXPECT_EQ(layer->legend()->rows(), (std::vector<std::string>{"concrete_plant", "pour"}));
    ASSERT_TRUE(layer->legend()->box());
    const auto box = *layer->legend()->box();
    EXPECT_DOUBLE_EQ(box.x, 10);
    EXPECT_DOUBLE_EQ(box.y + box.height, mini.map().camera().viewport().height - 26);
    // The box is white at 92 % over the tile.
    EXPECT_GE(map_test::pixelAt(frame, static_cast<int>(box.x + 3), static_cast<int>(box.y + box.height / 2)) >> 16,
              0xF8u);
    // Taps go through the legend to the map.
    EXPECT_FALSE(layer->hitTest(mini.map().camera(), {box.x + 5, box.y + 5}));
  }
}

TEST(SiteLegend, FixedOrderTextsAndTheStartCorner) {
  app::SiteLegend legend({"pour", "other", "concrete_plant", "depot", "warehouse"}, "fr");
  EXPECT_EQ(legend.rows(), (std::vector<std::string>{"concrete_plant", "depot", "other", "pour"}));
  EXPECT_EQ(legend.texts(), (std::vector<std::string>{"Centrale", "Base", "Autre site", "Chantier de coulage"}));
  EXPECT_EQ(app::SiteLegend({"garage", "office"}, "en").texts(), (std::vector<std::string>{"Garage", "Office"}));
  EXPECT_EQ(app::SiteLegend({"pour"}, "ar").texts(), (std::vector<std::string>{"موقع صب"}));

  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 400, 300);
  auto cr = Cairo::Context::create(surface);
  legend.draw(cr, {400, 300}, false);
  ASSERT_TRUE(legend.box());
  EXPECT_DOUBLE_EQ(legend.box()->x, 10);
  legend.draw(cr, {400, 300}, true);
  EXPECT_DOUBLE_EQ(legend.box()->x + legend.box()->width, 390) << "on the right in Arabic";
  EXPECT_DOUBLE_EQ(legend.box()->y + legend.box()->height, 274);
  app::SiteLegend empty({}, "en");
  empty.draw(cr, {400, 300}, false);
  EXPECT_FALSE(empty.box());
}

// A draw that does not reach the legend (an animation step of the map elsewhere) only
// places its box; one that reaches any of it draws it whole.
TEST(SiteLegend, DrawnOnlyWhereTheDrawReaches) {
  struct Case {
    const char* what;
    cairo_rectangle_t clip;
    bool drawn;
  };
  // Three rows in the bottom left corner of 400 by 300, the box ending 26 above the bottom.
  for (const Case& c : {Case{"far from it", {300, 20, 18, 18}, false},
                        Case{"above it", {10, 150, 120, 40}, false},
                        Case{"over its corner", {0, 260, 30, 30}, true},
                        Case{"over all of it", {0, 0, 400, 300}, true}}) {
    SCOPED_TRACE(c.what);
    app::SiteLegend legend({"concrete_plant", "depot", "pour"}, "en");
    bool leftAPoint = true;
    const auto calls = map_test::drawCallsWithin(400, 300, c.clip, [&](const Cairo::RefPtr<Cairo::Context>& cr) {
      legend.draw(cr, {400, 300}, false);
      leftAPoint = cr->has_current_point();
    });
    EXPECT_FALSE(leftAPoint) << "the next layer's first shape would be joined to the last text by a line";
    EXPECT_EQ(calls.glyphRuns, c.drawn ? 3 : 0);
    EXPECT_EQ(calls.fills > 0, c.drawn);
    ASSERT_TRUE(legend.box()) << "placed either way";
    EXPECT_DOUBLE_EQ(legend.box()->x, 10);
    EXPECT_DOUBLE_EQ(legend.box()->y + legend.box()->height, 274);
  }
}

// A pill painted from its kept image gives the pixels of the pill drawn in place (to one
// step of a channel, the rounding of blending the image over the map) on a whole pixel or
// a quarter of one, at either display scale; off the quarter-pixel grid it stands at most
// an eighth of a pixel away, which changes its edges' pixels by up to a fifth. Over a
// map's pixels (a white ground with a grey band under the pill's shadow and border).
TEST(MapPill, KeptImagesMatchThePillDrawnInPlace) {
  struct Case {
    fw::map::PixelPoint corner;
    double scale;
    int tolerance;  // per channel
  };
  const app::MapPillStyle bordered{0xF59E0B, 13, 1};
  for (const Case& c : {Case{{40, 20}, 1, 1}, Case{{41, 21}, 2, 1}, Case{{40.25, 20.5}, 1, 1},
                        Case{{40.1, 20.37}, 1, 56}}) {
    for (const app::MapPillStyle& style : {app::MapPillStyle{}, bordered}) {
      SCOPED_TRACE(std::to_string(c.corner.x) + "," + std::to_string(c.corner.y) + " x" + std::to_string(c.scale) +
                   " border " + std::to_string(style.border));
      const fw::map::PixelSize box{140, 26};
      const auto ground = [&] {
        auto image = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, static_cast<int>(240 * c.scale),
                                                 static_cast<int>(80 * c.scale));
        cairo_surface_set_device_scale(image->cobj(), c.scale, c.scale);
        auto cr = Cairo::Context::create(image);
        cr->set_source_rgb(1, 1, 1);
        cr->paint();
        cr->rectangle(0, 30, 240, 20);
        cr->set_source_rgb(0.6, 0.6, 0.6);
        cr->fill();
        return image;
      };
      auto drawn = ground();
      {
        auto cr = Cairo::Context::create(drawn);
        cr->translate(c.corner.x, c.corner.y);
        app::drawMapPill(cr, box, 0x0B1730, fw::ui::lucide::factory, "Centrale Oued Smar", style);
      }
      auto painted = ground();
      {
        fw::map::MapSpritePainter painter(Cairo::Context::create(painted));
        ASSERT_TRUE(painter.direct());
        app::paintMapPill(painter, c.corner, box, 0x0B1730, fw::ui::lucide::factory, "Centrale Oued Smar", style);
      }
      drawn->flush();
      painted->flush();
      int largest = 0, inked = 0;
      for (int y = 0; y < drawn->get_height(); ++y)
        for (int x = 0; x < drawn->get_width(); ++x) {
          const std::uint32_t a = map_test::pixelAt(drawn, x, y), b = map_test::pixelAt(painted, x, y);
          inked += a != 0xFFFFFF && a != 0x999999;
          for (int shift : {0, 8, 16})
            largest = std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                                 static_cast<int>((b >> shift) & 0xFF)));
        }
      EXPECT_GT(inked, 100 * c.scale * c.scale) << "the pill is drawn";
      EXPECT_LE(largest, c.tolerance);
    }
  }
}

TEST(BaseMapLayers, CirclesInMetresAndKeyedLabels) {
  EXPECT_FALSE(app::baseMapLayers({}));
  const std::vector<app::FleetBase> bases = {{"b1", "North", {36.7, 3.0}, 250, {}},
                                             {"b2", "South", {36.6, 3.1}, 500, {}}};
  struct Case {
    std::optional<std::string> highlight;
    std::vector<double> opacity;
    std::vector<double> stroke;
  };
  for (const Case& c : std::vector<Case>{{std::nullopt, {0.16, 0.16}, {2, 2}}, {"b2", {0.16, 0.28}, {2, 3}}}) {
    SCOPED_TRACE(c.highlight.value_or("none"));
    const auto layers = app::baseMapLayers(bases, c.highlight);
    ASSERT_TRUE(layers);
    ASSERT_EQ(layers->all().size(), 2u);
    const auto& circles = layers->circles->circles();
    ASSERT_EQ(circles.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_TRUE(circles[i].radiusInMeters);
      EXPECT_DOUBLE_EQ(circles[i].radius, bases[i].radiusM);
      EXPECT_EQ(circles[i].fill, fw::map::Rgba::hex(0x16A34A, c.opacity[i]));
      EXPECT_EQ(circles[i].border, fw::map::Rgba::hex(0x16A34A));
      EXPECT_DOUBLE_EQ(circles[i].borderWidth, c.stroke[i]);
    }
    const auto& labels = layers->labels->markers();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[1].id, "base-label-b2");
    EXPECT_EQ(labels[1].size, (fw::map::PixelSize{160, 30}));
    EXPECT_EQ(labels[1].anchor, (fw::map::PixelPoint{0.5, 0.5}));
    EXPECT_FALSE(labels[1].onTap) << "labels take no taps";
    EXPECT_EQ(labels[1].label, "South");
  }
  // The label paints its green pill.
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 160, 30);
  const auto cr = Cairo::Context::create(surface);
  app::BaseLabel{"A very long base name that cannot fit"}.draw(cr, {160, 30});
  surface->flush();
  EXPECT_EQ(map_test::pixelAt(surface, 80, 2), 0x16A34Au);
  EXPECT_FALSE(cr->has_current_point()) << "the next shape on the map would be joined to the label by a line";
}
