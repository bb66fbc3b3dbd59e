// The geofences screen, the zone sheet and the zone layers under Xvfb against a loopback
// server: the cards' lines for usable and unusable zones, the rights (no request without
// one, no delete button for a reader), a confirmed delete that reloads and closes, a
// refused one that stays open, and what the layers draw.
#include <gtest/gtest.h>
#include <ui/find_widget.h>

#include <nlohmann/json.hpp>

#include "app/support/auth_harness.h"
#include "base/i18n/locale_provider.h"
#include "data/geofences/geofence_providers.h"
#include "data/orgs/org_providers.h"
#include "data/sync/store_providers.h"
#include "data/sync/sync_providers.h"
#include "components/geofence_layers.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"
#include "features/sites/geofence_sheet.h"
#include "features/sites/geofences_screen.h"

using app::Geofence;
using app::GeofenceShape;
using fw::map::LatLng;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

namespace {

constexpr const char* kList = "/api/v1/geofences";

// Completes at once with an empty set, so no zone in these tests counts as having a local change
// still waiting.
inline fw::Task<std::set<std::string>> noPendingZones() { co_return std::set<std::string>{}; }

// Two usable zones and three unusable ones. g2 spells its type with a capital and nests its ring
// as GeoJSON does, while g4 has a flat ring of only two points. g3 has no radius, and g5 has no
// name and a geojson string that does not parse. Positions are longitude first, the reverse of
// LatLng. Several tests rely on exactly g1 and g2 being usable.
const char* kZones = R"({"geofences":[
  {"id":"g1","name":"Base Est","geojson":{"type":"circle","center":[3.05,36.75],"radiusM":300}},
  {"id":"g2","name":"Carrière","geojson":{"type":"Polygon","coordinates":[[[3,36],[3.1,36],[3.1,36.1]]]}},
  {"id":"g3","name":"Vide","geojson":{"type":"circle","center":[3.05,36.75]}},
  {"id":"g4","name":"Trait","geojson":{"type":"polygon","coordinates":[[3,36],[3.1,36]]}},
  {"id":"g5","name":"","geojson":"{broken"}
]})";

// Holds the harness, its replies and the router for one test. The overrides are added in the
// constructor, before a test first asks for container(), and the rights are fixed from then on.
// The replies stay changeable through listReply and deleteReply.
class GeofencesRig : public ui_test::PageWindow {
 public:
  // The default initialisers of listReply and deleteReply have run by the time this body starts,
  // so the handlers below copy pointers that are already set.
  explicit GeofencesRig(std::set<std::string> rights) : rights_(std::move(rights)) {
    h.storeTokens();
    auto& o = h.extraOverrides;
    o.push_back(app::localeProvider.overrideWithValue(std::string("en")));
    o.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>("o1")));
    // A null store leaves the loopback server as the source of the zones, which is what makes
    // lists() a count of loads.
    o.push_back(app::localStoreProvider.overrideWithValue(std::shared_ptr<app::LocalStore>()));
    // Reads rights_ through this, so the rig has to outlive whatever still asks for a permission.
    // A key that is not in the set is simply refused.
    o.push_back(app::hasOrgPermissionProvider.overrideWith(
        [this](fw::Ref&, const std::string& key) { return rights_.count(key) > 0; }));
    o.push_back(app::pendingRowIdsProvider.overrideWith([](fw::Ref&, const std::string&) { return noPendingZones(); }));
    // The handler copies the pointer and reads the reply at each request. A test can therefore
    // assign *listReply before open(), or between two loads, and the next request gets the new
    // answer.
    h.server.on("GET", kList, [reply = listReply](const RecordedRequest&) { return *reply; });
    h.server.on("DELETE", "/api/v1/geofences/g1", [reply = deleteReply](const RecordedRequest&) { return *reply; });
    fw::RouterOptions options;
    // The route builds only a label. The screen under test is put in the window by open() and
    // takes the router as an argument.
    options.routes.push_back(fw::Route::page("/more/geofences", [](fw::Router&, const fw::RouteMatch& match) {
      return static_cast<Gtk::Widget*>(Gtk::make_managed<Gtk::Label>(match.path()));
    }));
    options.initialLocation = "/more/geofences";
    router = std::make_unique<fw::Router>(std::move(options));
  }
  // Closes the window in the destructor's body, while the harness, the router and rights_ still
  // exist. Left to the base class, the page would go after the members it refers to.
  ~GeofencesRig() { close(); }

  fw::ProviderContainer& container() { return h.container(); }
  // The screen is a managed widget, so its parent owns it and the reference holds only as long as
  // the window keeps the page. Replies that the first load should see must be set before this
  // call.
  app::GeofencesScreen& open() {
    auto* screen = Gtk::make_managed<app::GeofencesScreen>(container(), *router);
    PageWindow::show(*screen, 800, 1000);
    return *screen;
  }
  std::string labelOf(const std::string& card, const std::string& part) {
    auto* root = find(card);
    auto* label = root ? fw::ui::findWidgetAs<Gtk::Label>(*root, part) : nullptr;
    return label ? label->get_text().raw() : "<none>";
  }
  // Gives an empty string when no snack bar is showing, so a waitFor that compares the text just
  // keeps waiting.
  std::string snack() { return host.snackBars().showing() ? host.snackBars().text().raw() : ""; }
  std::size_t lists() { return h.server.countOf("GET", kList); }

  apptest::AuthHarness h;
  // Shared with the server, which may still answer while the rig goes.
  std::shared_ptr<LoopbackReply> listReply = std::make_shared<LoopbackReply>(LoopbackReply::json(200, kZones));
  std::shared_ptr<LoopbackReply> deleteReply = std::make_shared<LoopbackReply>(LoopbackReply::json(204, ""));
  std::unique_ptr<fw::Router> router;

 private:
  std::set<std::string> rights_;
};

}  // namespace

TEST(GeofencesScreen, CardsSayWhatEachZoneIsAndWhetherItRings) {
  GeofencesRig rig({"gps.geofences.read"});
  rig.open();
  ASSERT_TRUE(rig.waitShown("geofence-card-g1"));
  EXPECT_TRUE(rig.shows("geofences-intro"));
  // Starts with the separator because it is appended to the size text in the card's subtitle. The
  // sheet shows the same sentence without it.
  const std::string noRing =
      " · Not watched — this zone has no usable shape, so no alert ever rings. Redraw it on the web console.";
  struct Card {
    std::string id, name, subtitle;
  };
  // The numbers sit between U+2066 and U+2069, invisible direction isolates that the expected text
  // must contain too. g2's nested ring gives 3 points and rings, g4's 2 points are too few. g5
  // cannot be parsed and is shown as a circle of 0 m, with a dash for its empty name.
  for (const Card& c : std::vector<Card>{{"g1", "Base Est", "Circle · \u2066300 m\u2069"},
                                         {"g2", "Carrière", "Drawn zone · 3 points"},
                                         {"g3", "Vide", "Circle · \u20660 m\u2069" + noRing},
                                         {"g4", "Trait", "Drawn zone · 2 points" + noRing},
                                         {"g5", "—", "Circle · \u20660 m\u2069" + noRing}}) {
    EXPECT_EQ(rig.labelOf("geofence-card-" + c.id, "geofence-card-name"), c.name) << c.id;
    EXPECT_EQ(rig.labelOf("geofence-card-" + c.id, "geofence-card-subtitle"), c.subtitle) << c.id;
  }
}

TEST(GeofencesScreen, AnEmptyListAFailureAndNoRight) {
  {
    // Holds the manage right without the read right, which is enough to get past the check and
    // load the list.
    GeofencesRig rig({"gps.geofences.manage"});
    *rig.listReply = LoopbackReply::json(200, R"({"geofences":[]})");
    rig.open();
    ASSERT_TRUE(rig.waitShown("live-empty-message"));
    EXPECT_EQ(rig.findAs<Gtk::Label>("live-empty-message")->get_text(),
              "No geofence yet. A geofence is what makes a truck arriving or leaving a place ring.");
  }
  {
    GeofencesRig rig({"gps.geofences.read"});
    *rig.listReply = LoopbackReply::json(500, "");
    rig.open();
    ASSERT_TRUE(rig.waitShown("live-error"));
    *rig.listReply = LoopbackReply::json(200, kZones);
    // The reply was swapped after the failure, so the cards can only come from the load this press
    // starts.
    ASSERT_TRUE(rig.press("geofences-refresh"));
    EXPECT_TRUE(rig.waitShown("geofence-card-g2"));
    // One failed load and one refresh. A third request would mean that the screen retried by
    // itself.
    EXPECT_EQ(rig.lists(), 2u);
  }
  {
    GeofencesRig rig({});
    rig.open();
    ASSERT_TRUE(rig.waitShown("live-empty-message"));
    // The message widget is the same one an empty list shows, so the count of zero requests is
    // what tells a missing right from an empty answer.
    EXPECT_EQ(rig.lists(), 0u);
    EXPECT_EQ(rig.find("geofence-card-g1"), nullptr);
  }
}

TEST(GeofenceSheet, AReaderSeesTheZoneWithoutTheDeleteButton) {
  GeofencesRig rig({"gps.geofences.read"});
  rig.open();
  // g5 is the zone with the broken geojson. Its card must still open a sheet, and the sheet must
  // say why nothing rings.
  ASSERT_TRUE(rig.press("geofence-card-g5"));
  ASSERT_TRUE(rig.waitShown("geofence-sheet"));
  auto* sheet = rig.findAs<app::GeofenceSheet>("geofence-sheet");
  EXPECT_EQ(sheet->title(), "Geofences");
  EXPECT_EQ(rig.findAs<Gtk::Label>("geofence-watch-text")->get_text(),
            "Not watched — this zone has no usable shape, so no alert ever rings. Redraw it on the web console.");
  // The button is not built at all for a reader, which is stricter than being hidden: find() would
  // still be expected to return a hidden widget.
  EXPECT_EQ(rig.find("geofence-delete-g5"), nullptr);
  rig.host.topModal()->close();
  // The first sheet has to be gone before the second opens, since both use the same widget names
  // and the lookups below could otherwise meet the old one.
  ASSERT_TRUE(rig.waitFor([&] { return rig.host.openModals() == 0; }));
  ASSERT_TRUE(rig.press("geofence-card-g1"));
  ASSERT_TRUE(rig.waitShown("geofence-sheet"));
  EXPECT_EQ(rig.findAs<Gtk::Label>("geofence-watch-text")->get_text(), "Watched: rings on entry and exit");
}

// A circle's size is its radius; a drawn zone's is its outline, never a "radius".
TEST(GeofenceSheet, TheSizeLineNamesWhatItMeasures) {
  // One card with the field its sheet must have and the one it must not. A null value means that
  // the field's text is not compared.
  struct Case {
    const char* card;
    const char* field;
    const char* absent;
    const char* value;
  };
  for (const Case& c : {Case{"geofence-card-g2", "site-field-gfOutline", "site-field-gfRadius", "3 points"},
                        Case{"geofence-card-g1", "site-field-gfRadius", "site-field-gfOutline", nullptr}}) {
    SCOPED_TRACE(c.card);
    GeofencesRig rig({"gps.geofences.read"});
    rig.open();
    ASSERT_TRUE(rig.press(c.card));
    ASSERT_TRUE(rig.waitShown("geofence-sheet"));
    Gtk::Widget* field = rig.find(c.field);
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->get_visible());
    EXPECT_EQ(rig.find(c.absent), nullptr);
    if (c.value) {
      auto* value = fw::ui::findWidgetAs<Gtk::Label>(*field, "site-field-value");
      ASSERT_NE(value, nullptr);
      EXPECT_EQ(value->get_text(), c.value);
    }
  }
}

TEST(GeofenceSheet, AConfirmedDeleteClosesTheSheetAndReloadsTheList) {
  GeofencesRig rig({"gps.geofences.manage"});
  rig.open();
  ASSERT_TRUE(rig.press("geofence-card-g1"));
  ASSERT_TRUE(rig.press("geofence-delete-g1"));
  ASSERT_TRUE(rig.waitShown("fleet-confirm"));
  EXPECT_EQ(rig.findAs<Gtk::Label>("fleet-confirm-message")->get_text(),
            "Delete Base Est? Trucks entering or leaving it will stop ringing.");
  // Cancelled, nothing is sent.
  ASSERT_TRUE(rig.press("cancel"));
  // Lets queued work run before the count is read, so a request started by the cancel has a chance
  // to show up.
  ui_test::pumpPending();
  EXPECT_EQ(rig.h.server.countOf("DELETE", "/api/v1/geofences/g1"), 0u);
  EXPECT_TRUE(rig.shows("geofence-sheet"));

  // Taken before the delete, so the reload is checked as one load more than this rather than as a
  // fixed total.
  const auto listed = rig.lists();
  ASSERT_TRUE(rig.press("geofence-delete-g1"));
  ASSERT_TRUE(rig.press("confirm"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.snack() == "Geofence deleted"; })) << rig.snack();
  EXPECT_EQ(rig.h.server.countOf("DELETE", "/api/v1/geofences/g1"), 1u);
  // Closing the sheet and reloading the list are waited for separately, because neither has to be
  // finished when the snack bar appears.
  EXPECT_TRUE(rig.waitFor([&] { return rig.host.openModals() == 0; }));
  EXPECT_TRUE(rig.waitFor([&] { return rig.lists() == listed + 1; }));
}

TEST(GeofenceSheet, ARefusedDeleteStaysOpenWithItsText) {
  GeofencesRig rig({"gps.geofences.manage"});
  *rig.deleteReply = LoopbackReply::json(403, R"({"message":"No"})");
  rig.open();
  ASSERT_TRUE(rig.press("geofence-card-g1"));
  ASSERT_TRUE(rig.press("geofence-delete-g1"));
  ASSERT_TRUE(rig.press("confirm"));
  // The text comes from the app and not from the reply, whose own message is "No".
  ASSERT_TRUE(rig.waitFor([&] { return rig.snack() == "Not in your role"; })) << rig.snack();
  // Gives a wrongly started close or reload the chance to happen before the two checks that
  // nothing changed.
  ui_test::pumpPending();
  EXPECT_TRUE(rig.shows("geofence-sheet"));
  // Still the one load made by open(): a refused delete does not reload the list.
  EXPECT_EQ(rig.lists(), 1u);
}

TEST(GeofenceLayers, OnlyWatchedZonesAreDrawnCirclesPolygonsThenPins) {
  Geofence circle = Geofence::circle("c", "Base", LatLng{36.75, 3.05}, 300);
  // The unusable zones are copies that lack one thing each: this one its radius, and the line
  // below the third point of its ring.
  Geofence noRadius = circle;
  noRadius.id = "c0";
  noRadius.radiusM.reset();
  Geofence polygon;
  polygon.id = "p";
  polygon.shape = GeofenceShape::polygon;
  polygon.ring = {{36.0, 3.0}, {36.0, 3.3}, {36.3, 3.3}};
  Geofence line = polygon;
  line.id = "p2";
  line.ring.pop_back();

  // With no usable zone there are no layers at all, not three empty ones.
  EXPECT_TRUE(app::geofenceLayers({noRadius, line}, {}).empty());
  std::vector<std::string> tapped;
  const auto layers =
      app::geofenceLayers({noRadius, polygon, line, circle}, [&](const Geofence& zone) { tapped.push_back(zone.id); });
  // The layers come in a fixed order, circles first, although the polygon precedes the circle in
  // the input.
  ASSERT_EQ(layers.size(), 3u);
  auto* circles = dynamic_cast<fw::map::CircleLayer*>(layers[0].get());
  auto* polygons = dynamic_cast<fw::map::PolygonLayer*>(layers[1].get());
  auto* pins = dynamic_cast<fw::map::MarkerLayer*>(layers[2].get());
  ASSERT_TRUE(circles && polygons && pins);
  ASSERT_EQ(circles->circles().size(), 1u);
  EXPECT_EQ(circles->circles()[0].radius, 300);
  EXPECT_TRUE(circles->circles()[0].radiusInMeters);
  EXPECT_DOUBLE_EQ(circles->circles()[0].fill.alpha, 0.10);
  EXPECT_EQ(circles->circles()[0].borderWidth, 2);
  ASSERT_EQ(polygons->polygons().size(), 1u);
  EXPECT_DOUBLE_EQ(polygons->polygons()[0].fill.alpha, 0.12);
  EXPECT_EQ(polygons->polygons()[0].points.size(), 3u);
  ASSERT_EQ(pins->markers().size(), 2u);
  // Pins keep the order of the input, so the polygon's comes before the circle's, and the two
  // unusable zones get none.
  EXPECT_EQ(pins->markers()[0].id, "geofence-pin-p");
  // The pin stands at the mean of the ring's points: (36.0 + 36.0 + 36.3) / 3 = 36.1 and (3.0 +
  // 3.3 + 3.3) / 3 = 3.2. The middle of the bounding box would be 36.15 and 3.15.
  EXPECT_NEAR(pins->markers()[0].position.latitude, 36.1, 1e-9);
  EXPECT_NEAR(pins->markers()[0].position.longitude, 3.2, 1e-9);
  EXPECT_EQ(pins->markers()[1].id, "geofence-pin-c");
  EXPECT_EQ(pins->markers()[1].position, (LatLng{36.75, 3.05}));
  EXPECT_EQ(pins->markers()[1].size.width, 150);
  EXPECT_EQ(pins->markers()[1].size.height, 28);
  // The callback receives the zone itself, so the recorded id is "c" without the prefix that the
  // marker's id carries.
  pins->markers()[1].onTap();
  EXPECT_EQ(tapped, std::vector<std::string>{"c"});
}

TEST(GeofenceLayers, TheMapLayerFollowsTheListOnlyWithTheRight) {
  for (const bool mayRead : {true, false}) {
    GeofencesRig rig(mayRead ? std::set<std::string>{"gps.geofences.read"} : std::set<std::string>{});
    // Built directly on the container with no screen open, so every request counted below was
    // started by the layer. It is declared after the rig and is destroyed before it.
    app::GeofenceLayer layer(rig.container(), {});
    if (mayRead) {
      // g1 gives the circle layer, g2 the polygon layer, and both give the pins. The layers stay
      // short of three until the list has arrived.
      ASSERT_TRUE(rig.waitFor([&] { return layer.layers().size() == 3; }));
    } else {
      ui_test::pumpPending();
      EXPECT_TRUE(layer.layers().empty());
    }
    EXPECT_EQ(rig.lists(), mayRead ? 1u : 0u);
  }
}
