// The site map layer as the plain layout it draws for one camera (dots and the labels
// that fit), its taps, and the place sheet under Xvfb.
#include <gtest/gtest.h>

#include <cmath>

#include "app/sites/sites_screen_rig.h"
#include "features/sites/site_detail_sheets.h"
#include "components/site_map_layer.h"
#include "support/map_test_support.h"
#include "features/sites/site_place_sheet.h"

using fw::map::LatLng;
using fw::map::PixelPoint;

namespace {

const fw::map::MapCamera kCamera(LatLng{36.75, 3.05}, 14, {800, 600});

LatLng at(double x, double y) { return kCamera.toLatLng(PixelPoint{x, y}); }

app::SitePlace placeAt(double x, double y, const std::string& title, int sites) {
  app::SitePlace place;
  place.point = at(x, y);
  place.title = title;
  for (int i = 0; i < sites; ++i) {
    app::ConstructionSite site;
    site.id = title + "-" + std::to_string(i);
    site.name = title;
    place.sites.push_back(site);
  }
  return place;
}

app::CompanySite companyAt(double x, double y, const std::string& id, const std::string& name = "Centrale") {
  app::CompanySite site;
  site.id = id;
  site.name = name;
  site.type = "concrete_plant";
  const LatLng p = at(x, y);
  site.latitude = p.latitude;
  site.longitude = p.longitude;
  return site;
}

std::vector<std::string> labelKeys(const app::SiteMapLayout& layout) {
  std::vector<std::string> keys;
  for (const auto& label : layout.labels) keys.push_back(label.key);
  return keys;
}

app::SiteMapLayout layoutOf(const std::vector<app::SitePlace>& places, const std::vector<app::CompanySite>& sites) {
  return app::siteMapLayout(places, sites, kCamera, app::SiteMapLayer::kLabelBudget, "en");
}

}  // namespace

TEST(SiteMapLayer, SizesOfLabelsAndDots) {
  struct Case {
    std::string text;
    double width;
  };
  for (const Case& c : std::vector<Case>{{"A", 52},
                                         {std::string(30, 'x'), 170},
                                         {"Gare · 3", 6.6 * 8 + 34},
                                         // Arabic letters are one UTF-16 unit each, two bytes in UTF-8.
                                         {"محطة", 6.6 * 4 + 34},
                                         // A letter beyond the basic plane counts two units.
                                         {"\U0001D400bc", 6.6 * 4 + 34}}) {
    EXPECT_DOUBLE_EQ(app::siteMapLabelSize(c.text).width, c.width) << c.text;
    EXPECT_EQ(app::siteMapLabelSize(c.text).height, 24);
  }
  EXPECT_NEAR(app::sitePlaceDotRadius(1), 5.05, 1e-9);
  EXPECT_NEAR(app::sitePlaceDotRadius(3), 4.5 + 0.55 * std::sqrt(3.0), 1e-9);
  EXPECT_NEAR(app::sitePlaceDotRadius(3), 5.45, 0.01);
  EXPECT_DOUBLE_EQ(app::sitePlaceDotRadius(100), 10);
  EXPECT_DOUBLE_EQ(app::sitePlaceDotRadius(400), 10);
}

// A draw clipped to a few boxes (an animation step of the map) draws the dots and labels
// that reach them and leaves the others out. A label is painted from its kept image: its
// text is laid out and its shape filled once, not at each draw.
TEST(SiteMapLayer, DrawsOnlyWhatTheClipReaches) {
  app::SiteMapLayer layer({}, {companyAt(200, 200, "west", "West plant"), companyAt(600, 200, "east", "East plant")},
                          nullptr, nullptr, app::SiteMapLayer::kLabelBudget, "en");
  const auto layout = layoutOf({}, {companyAt(200, 200, "west", "West plant"), companyAt(600, 200, "east", "East plant")});
  ASSERT_EQ(layout.labels.size(), 2u);
  const auto& west = layout.labels[0].label;
  const auto callsWithin = [&](const cairo_rectangle_t& clip) {
    return map_test::drawCallsWithin(800, 600, clip,
                                     [&](const Cairo::RefPtr<Cairo::Context>& cr) { layer.draw(cr, kCamera); });
  };
  const auto whole = callsWithin({0, 0, 800, 600});
  EXPECT_EQ(whole.paints, 2) << "the two labels";
  EXPECT_EQ(whole.glyphRuns, 0) << "no text laid out on the map itself";
  EXPECT_EQ(whole.strokes, 2) << "the two dots' rings";
  struct Case {
    const char* what;
    cairo_rectangle_t clip;
    int labels;  // labels painted
    bool dots;   // a dot's ring is drawn
  };
  for (const Case& c : {Case{"nothing of them", {380, 400, 40, 40}, 0, false},
                        Case{"the west label", {west.left + 30, west.bottom - 6, 10, 4}, 1, false},
                        Case{"the west dot", {198, 198, 4, 4}, 0, true}}) {
    SCOPED_TRACE(c.what);
    const auto calls = callsWithin(c.clip);
    EXPECT_EQ(calls.paints, c.labels);
    EXPECT_EQ(calls.glyphRuns, 0);
    EXPECT_EQ(calls.strokes > 0, c.dots);
  }
}

// What was drawn before the layer (a legend's last text) may leave a current point: the
// dots' rings are not joined to it by a line.
TEST(SiteMapLayer, DotsAreNotJoinedToWhatWasDrawnBefore) {
  app::SiteMapLayer layer({placeAt(600, 400, "", 1)}, {}, nullptr, nullptr, 0, "en");
  auto image = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 800, 600);
  auto cr = Cairo::Context::create(image);
  cr->set_source_rgb(0, 0, 0);
  cr->paint();
  // On the row where the ring's path starts (its right end).
  cr->move_to(100, 400);
  layer.draw(cr, kCamera);
  ASSERT_NE(map_test::pixelAt(image, 600, 400), 0u) << "the dot is drawn";
  for (const int x : {200, 350, 500})
    for (const int y : {399, 400}) EXPECT_EQ(map_test::pixelAt(image, x, y), 0u) << "a line through " << x << "," << y;
}

TEST(SiteMapLayer, TheLayoutOfDotsAndLabels) {
  EXPECT_TRUE(layoutOf({}, {}).dots.empty());
  EXPECT_TRUE(layoutOf({}, {}).labels.empty());

  // A place of three titled Gare; one of one site shows no count; an untitled one.
  const auto layout =
      layoutOf({placeAt(100, 100, "Gare", 3), placeAt(400, 100, "Cité", 1), placeAt(700, 100, "", 2)}, {});
  ASSERT_EQ(layout.labels.size(), 3u);
  EXPECT_EQ(layout.labels[0].text, "Gare · 3");
  EXPECT_EQ(layout.labels[1].text, "Cité");
  EXPECT_EQ(layout.labels[2].text, "Pour sites · 2");
  EXPECT_NEAR(layout.dots[0].radius, 5.45, 0.01);
  EXPECT_EQ(layout.dots[0].color, 0xEA580Cu);
  EXPECT_EQ(layout.dots[0].ring, 1.5);
  // The label's top lies 12 px below the point.
  EXPECT_NEAR(layout.labels[0].label.top, 112, 1e-6);
  EXPECT_NEAR(layout.labels[0].label.bottom, 136, 1e-6);

  // A company site and a place at one spot: the site's label wins, both dots are drawn,
  // the place's first.
  const auto shared = layoutOf({placeAt(300, 300, "Gare", 3)}, {companyAt(300, 300, "c1")});
  EXPECT_EQ(labelKeys(shared), std::vector<std::string>{"site-company-c1"});
  ASSERT_EQ(shared.dots.size(), 2u);
  EXPECT_TRUE(shared.dots[0].place);
  EXPECT_FALSE(shared.dots[1].place);
  EXPECT_EQ(shared.dots[1].radius, 7);
  EXPECT_EQ(shared.dots[1].ring, 2);
}

TEST(SiteMapLayer, LabelsThatTouchOrOverlap) {
  // Two labels of 52 px ("A"): touching edges both fit, one pixel of overlap keeps the earlier.
  struct Case {
    double gap;
    std::size_t labels;
  };
  for (const Case& c : std::vector<Case>{{52, 2}, {51, 1}}) {
    const auto layout = layoutOf({}, {companyAt(200, 200, "a", "A"), companyAt(200 + c.gap, 200, "b", "B")});
    EXPECT_EQ(layout.labels.size(), c.labels) << c.gap;
    EXPECT_EQ(layout.labels.front().key, "site-company-a");
    EXPECT_EQ(layout.dots.size(), 2u);
  }
}

TEST(SiteMapLayer, AtMostFortyLabelsAndOnlyNearTheView) {
  std::vector<app::CompanySite> sites;
  for (int i = 0; i < 60; ++i)
    sites.push_back(companyAt(40 + (i % 10) * 72, 20 + (i / 10) * 90, "s" + std::to_string(i), "A"));
  const auto layout = layoutOf({}, sites);
  EXPECT_EQ(layout.dots.size(), 60u);
  ASSERT_EQ(layout.labels.size(), 40u);
  EXPECT_EQ(layout.labels.back().key, "site-company-s39");

  // 41 px beyond the left edge: a dot and no label; 39 px beyond it: a label.
  const auto edge = layoutOf({}, {companyAt(-41, 300, "far"), companyAt(-39, 100, "near")});
  EXPECT_EQ(edge.dots.size(), 2u);
  EXPECT_EQ(labelKeys(edge), std::vector<std::string>{"site-company-near"});
}

TEST(SiteMapLayer, ATapOnALabelRunsItsAction) {
  std::vector<std::string> tapped;
  app::SiteMapLayer layer(
      {placeAt(500, 300, "Gare", 2)}, {companyAt(200, 300, "c1")},
      [&](const app::SitePlace& p) { tapped.push_back("place " + p.title); },
      [&](const app::CompanySite& s) { tapped.push_back("site " + s.id); }, app::SiteMapLayer::kLabelBudget, "en");
  auto hit = layer.hitTest(kCamera, PixelPoint{200, 320});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->id, "site-company-c1");
  hit->onTap();
  hit = layer.hitTest(kCamera, PixelPoint{500, 330});
  ASSERT_TRUE(hit);
  hit->onTap();
  EXPECT_EQ(tapped, (std::vector<std::string>{"site c1", "place Gare"}));
  // Above the label, on the point itself, nothing is tapped.
  EXPECT_FALSE(layer.hitTest(kCamera, PixelPoint{500, 295}));
  EXPECT_EQ(layer.labelAt(kCamera, PixelPoint{500, 330}), "Gare · 2");
}

TEST(SitePlaceSheet, OneSiteOpensItsDetailsSeveralTheirPlace) {
  sitestest::SitesRig rig;
  auto& screen = rig.open();
  app::showSitePlace(screen, rig.container(), placeAt(0, 0, "Gare", 1));
  ASSERT_TRUE(rig.waitShown("construction-site-sheet"));
  EXPECT_EQ(rig.find("site-place-sheet"), nullptr);
  rig.host.topModal()->close();
  ASSERT_TRUE(rig.waitFor([&] { return rig.host.openModals() == 0; }));

  app::showSitePlace(screen, rig.container(), placeAt(0, 0, "Gare", 2));
  ASSERT_TRUE(rig.waitShown("site-place-sheet"));
  EXPECT_EQ(rig.findAs<Gtk::Label>("site-place-count")->get_text(), "2 pour sites here");
  EXPECT_EQ(rig.findAs<Gtk::Label>("site-place-same-point")->get_text(),
            "These sites share one position: it marks the place, not each site.");
  ASSERT_TRUE(rig.press("site-place-row-Gare-1"));
  ASSERT_TRUE(rig.waitShown("construction-site-sheet"));
  EXPECT_TRUE(rig.waitFor([&] { return rig.host.openModals() == 1; }));
  EXPECT_EQ(rig.find("site-place-sheet"), nullptr);
}
