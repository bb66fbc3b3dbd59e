// The base editor under Xvfb with the company sites and the desktop's position fixed by
// the test and the writes against a loopback server: where a new base opens, the zone
// made, kept, cleared or left with the alert switch, the manage right, the removal, and
// a base's own radius kept until the user picks a size.
#include <gtest/gtest.h>
#include <ui/find_widget.h>
#include <ui/modal_layer.h>

#include <nlohmann/json.hpp>

#include "app/sites/sites_screen_rig.h"
#include "data/geofences/geofence_providers.h"
#include "data/sync/store_providers.h"
#include "features/sites/base_edit_screen.h"

using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

namespace {

// The one zones path, used both to register the server's routes and to look requests up
// afterwards. The routes for a single zone add "/" and its id to it.
constexpr const char* kZonesPath = "/api/v1/geofences";

inline fw::Task<bool> grantedPosition() { co_return true; }
inline fw::Task<fw::map::LatLng> userPosition() { co_return fw::map::LatLng{36.81, 3.12}; }

// Sets latitude, longitude, radius and version every time because SiteServer::hold dereferences
// them. Leaving out geofenceId gives a base without a zone, which the editor shows with its alert
// off.
app::CompanySite baseSite(const std::string& id, const std::string& name, std::int64_t radiusM,
                          std::optional<std::string> geofenceId = std::nullopt) {
  app::CompanySite site;
  site.id = id;
  site.organizationId = "o1";
  site.name = name;
  site.type = "depot";
  site.latitude = 36.75;
  site.longitude = 3.05;
  site.radiusM = radiusM;
  site.geofenceId = std::move(geofenceId);
  site.version = 1;
  return site;
}

// The server's view of the sites it was sent: each patch applied to what it holds.
class SiteServer {
 public:
  // Merges only the top-level keys of the body. A null in the patch is stored as null and does not
  // erase the key, so {"geofenceId": null} leaves the site holding a null link.
  nlohmann::json apply(const std::string& id, const std::string& body) {
    nlohmann::json& site = sites_[id];
    // operator[] adds a null entry for an id not seen before, and this line turns it into a bare
    // site. Assigning keys alone would leave the version missing and the increment below would
    // throw.
    if (site.is_null()) site = {{"id", id}, {"organizationId", "o1"}, {"type", "depot"}, {"version", 1}};
    const nlohmann::json patch = nlohmann::json::parse(body);
    for (const auto& [key, value] : patch.items()) site[key] = value;
    // Counts every accepted write: the POST for a new base starts from 1 and answers version 2,
    // and a patch after it answers 3.
    site["version"] = site["version"].get<int>() + 1;
    return {{"site", site}};
  }
  // Requires a site whose position, radius and version are all set, as baseSite gives it, since
  // the optionals are dereferenced unchecked here.
  void hold(const app::CompanySite& s) {
    sites_[s.id] = {{"id", s.id},
                    {"organizationId", "o1"},
                    {"name", s.name},
                    {"type", "depot"},
                    {"latitude", *s.latitude},
                    {"longitude", *s.longitude},
                    {"radiusM", *s.radiusM},
                    {"version", *s.version}};
    // The key is left out for a base without a zone. Only a patch that clears the link puts a null
    // there.
    if (s.geofenceId) sites_[s.id]["geofenceId"] = *s.geofenceId;
  }

 private:
  std::map<std::string, nlohmann::json> sites_;
};

struct BaseEditRig : sitestest::SitesRig {
  BaseEditRig() {
    // With a null store, nothing is queued locally: each write goes straight to the loopback
    // server, which is what lets the tests compare the exact order of requests.
    h.extraOverrides.push_back(app::localStoreProvider.overrideWithValue(std::shared_ptr<app::LocalStore>()));
    // Both manage rights are the default. A test that needs fewer replaces the set before it opens
    // the editor.
    rights = {"sites.manage", "gps.geofences.manage"};
    // The handler holds its own copy of the shared pointer and reads the rows when a request
    // arrives. A test must therefore assign through the pointer, as in *rig.zones; pointing
    // rig.zones at a new object would leave the server on the old rows.
    h.server.on("GET", kZonesPath, [zones = zones](const RecordedRequest&) {
      return LoopbackReply::json(200, nlohmann::json{{"geofences", *zones}}.dump());
    });
    // Whatever the body says, the new site gets the id b-new, so the later patch that links its
    // zone has a known path.
    h.server.on("POST", "/api/v1/company-sites", [sites = sites](const RecordedRequest& r) {
      return LoopbackReply::json(201, sites->apply("b-new", r.body).dump());
    });
    // b-new needs a patch route as well as b1, because a new base's zone is linked by a separate
    // patch after the site has been created.
    for (const char* id : {"b1", "b-new"})
      h.server.on("PATCH", std::string("/api/v1/company-sites/") + id,
                  [sites = sites, refusal = refusal, id](const RecordedRequest& r) {
                    // Checked on each request, so a test can set it after the rig is built. A
                    // refused patch is not applied to the held site.
                    if (*refusal) return **refusal;
                    return LoopbackReply::json(200, sites->apply(id, r.body).dump());
                  });
    // The zone routes answer with empty objects. The repository then returns the zone it sent, so
    // these replies need no matching content.
    h.server.on("POST", kZonesPath, LoopbackReply::json(201, "{}"));
    for (const char* id : {"g1", "g2"}) {
      h.server.on("PATCH", std::string(kZonesPath) + "/" + id, LoopbackReply::json(200, "{}"));
      h.server.on("DELETE", std::string(kZonesPath) + "/" + id, LoopbackReply::json(204, ""));
    }
    router->push("/vehicles/editor");  // the page the editor closes back from
  }

  // Fills both sides: company is what the editor loads, and sites is what the patches are merged
  // into. With only the first, the reply to a patch would carry just the patched fields and the
  // defaults.
  void holdBase(const app::CompanySite& site) {
    company.push_back(site);
    sites->hold(site);
  }
  // The id picks the mode: nullopt opens a new base, a value opens that one. The widget is
  // managed, so its parent owns it and the returned reference is good only while the parent keeps
  // it.
  app::BaseEditScreen& openEditor(std::optional<std::string> id) {
    auto* screen = Gtk::make_managed<app::BaseEditScreen>(container(), *router, std::move(id));
    PageWindow::show(*screen, 900, 1200);
    return *screen;
  }
  std::string textOf(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    return label ? label->get_text().raw() : "<none>";
  }
  // Reads as empty when no bar is showing, so a test can check that nothing was said.
  std::string snack() { return host.snackBars().showing() ? host.snackBars().text().raw() : ""; }
  // Leaving the editor follows the replies to the writes, so this waits for the route. A true
  // result also means the writes that lead to closing have been sent, which the request checks
  // after it rely on.
  bool closed() {
    return waitFor([&] { return router->location().path() == "/more/sites"; });
  }
  // The bodies of the requests of that method and path, in the order sent.
  std::vector<nlohmann::json> bodies(const std::string& method, const std::string& path) {
    // A request without a body is kept as a JSON null, so the size of the list still equals the
    // number of requests.
    std::vector<nlohmann::json> found;
    for (const RecordedRequest& r : h.server.requests())
      if (r.method == method && r.path == path)
        found.push_back(r.body.empty() ? nlohmann::json() : nlohmann::json::parse(r.body));
    return found;
  }
  // The order of the writes, as "METHOD path".
  std::vector<std::string> writes() {
    // Reads are left out because how often and when the screen loads its data is not what these
    // tests fix; the writes alone have an exact order.
    std::vector<std::string> found;
    for (const RecordedRequest& r : h.server.requests())
      if (r.method != "GET") found.push_back(r.method + " " + r.path);
    return found;
  }
  void setName(const std::string& text) { findAs<Gtk::Entry>("base-name-entry")->set_text(text); }
  // Flips whatever state the switch is in, so the same call turns the alert on for a base without
  // a zone and off for one with a zone. Pumping lets the handlers run before the next check.
  void toggleAlert() {
    auto* control = findAs<Gtk::Switch>("base-alert-switch");
    control->set_active(!control->get_active());
    ui_test::pumpPending();
  }

  std::shared_ptr<nlohmann::json> zones = std::make_shared<nlohmann::json>(nlohmann::json::array());
  std::shared_ptr<SiteServer> sites = std::make_shared<SiteServer>();
  // Set, the server refuses every site patch with it.
  std::shared_ptr<std::optional<LoopbackReply>> refusal = std::make_shared<std::optional<LoopbackReply>>();
};

// Centred on the position baseSite uses, written longitude first. Its 250 m matches the base in
// most tests; the radius test gives the base 300 m to tell the two apart.
const nlohmann::json kCircleG1 = {{"id", "g1"},
                                  {"name", "Base Est"},
                                  {"version", 2},
                                  {"geojson", {{"type", "circle"}, {"center", {3.05, 36.75}}, {"radiusM", 250}}}};
// A zone drawn by hand. Switching the alert off must unlink it but not delete it, unlike the
// circle g1.
const nlohmann::json kPolygonG2 = {
    {"id", "g2"},
    {"name", "Carrière"},
    {"geojson", {{"type", "Polygon"}, {"coordinates", {{{3, 36}, {3.1, 36}, {3.1, 36.1}}}}}}};

}  // namespace

// Three rigs for the three places a new base can open: the user's position at zoom 16, else the
// first base at zoom 16, else the default centre at zoom 11. Only the user's position also sets
// the point; the other two move the camera and leave the pin for the user to place.
TEST(BaseEditScreen, ANewBaseOpensOnTheUserWhenGrantedElseQuietlyOnTheFirstBaseOrTheDefault) {
  {
    BaseEditRig rig;
    rig.position = {grantedPosition, userPosition};
    auto& screen = rig.openEditor(std::nullopt);
    ASSERT_TRUE(rig.waitFor([&] { return screen.point().has_value(); }));
    EXPECT_EQ(*screen.point(), (fw::map::LatLng{36.81, 3.12}));
    EXPECT_EQ(screen.map().camera().center(), (fw::map::LatLng{36.81, 3.12}));
    EXPECT_EQ(screen.map().camera().zoom(), 16);
    EXPECT_EQ(rig.find("base-remove")->get_visible(), false);
    // A point but no name: nothing to save yet.
    EXPECT_FALSE(rig.findAs<Gtk::Button>("base-save")->get_sensitive());
    // The point is already set, so the name is the one thing still needed to enable the button.
    rig.setName("  Base Nord ");
    EXPECT_TRUE(rig.findAs<Gtk::Button>("base-save")->get_sensitive());
  }
  {
    BaseEditRig rig;
    auto& screen = rig.openEditor(std::nullopt);
    // The checks below are that nothing happened, so they mean something only once the position
    // attempt has ended and the bases have been loaded.
    ASSERT_TRUE(rig.waitFor([&] { return !screen.locating() && rig.companyLoads > 0; }));
    ui_test::pumpPending();
    EXPECT_FALSE(screen.point().has_value());
    EXPECT_EQ(screen.map().camera().center(), app::BaseEditScreen::kDefaultCenter);
    EXPECT_EQ(screen.map().camera().zoom(), 11);
    // The attempt made on opening fails without a message; the same failure after pressing the
    // button is reported.
    EXPECT_EQ(rig.snack(), "");
    // The button asks loudly.
    ASSERT_TRUE(rig.press("base-here"));
    ASSERT_TRUE(rig.waitFor([&] { return rig.snack() == "Could not get your position."; }));
  }
  {
    BaseEditRig rig;
    rig.rights = {"sites.read"};
    app::CompanySite west = baseSite("b2", "Base Ouest", 250);
    west.latitude = 36.70;
    west.longitude = 2.90;
    rig.holdBase(west);
    auto& screen = rig.openEditor(std::nullopt);
    // Waits on the camera because the point never gets a value in this case.
    ASSERT_TRUE(rig.waitFor([&] { return screen.map().camera().center() == fw::map::LatLng{36.70, 2.90}; }));
    EXPECT_EQ(screen.map().camera().zoom(), 16);
    EXPECT_FALSE(screen.point().has_value());
    EXPECT_EQ(rig.snack(), "");
  }
}

// Follows a new base through its three writes: the site is posted, the zone is posted, and a patch
// then links the two.
TEST(BaseEditScreen, ANewBaseIsCreatedAsADepotWithItsZoneWhenTheAlertIsOn) {
  BaseEditRig rig;
  auto& screen = rig.openEditor(std::nullopt);
  ASSERT_TRUE(rig.waitShown("base-alert-switch"));
  screen.choose({36.8, 3.2});
  rig.setName(" Base Nord ");
  ASSERT_TRUE(rig.press("base-size-large"));
  rig.toggleAlert();
  EXPECT_TRUE(rig.shows("base-alert-note"));
  // The circle drawn on the map must already have the picked size before anything is saved.
  ASSERT_EQ(screen.alertCircle()->circles().size(), 1u);
  EXPECT_EQ(screen.alertCircle()->circles()[0].radius, app::BaseSize::large.radiusM);
  ASSERT_TRUE(rig.press("base-save"));
  ASSERT_TRUE(rig.closed());
  EXPECT_EQ(rig.snack(), "Base saved");
  const auto created = rig.bodies("POST", "/api/v1/company-sites");
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].value("name", ""), "Base Nord");
  EXPECT_EQ(created[0].value("type", ""), "depot");
  EXPECT_EQ(created[0].value("radiusM", 0), app::BaseSize::large.radiusM);
  const auto zones = rig.bodies("POST", kZonesPath);
  ASSERT_EQ(zones.size(), 1u);
  EXPECT_EQ(zones[0].value("name", ""), "Base Nord");
  EXPECT_EQ(zones[0]["geojson"]["radiusM"], app::BaseSize::large.radiusM);
  // The point was chosen as latitude 36.8, longitude 3.2; the zone sent must have them the other
  // way round.
  EXPECT_EQ(zones[0]["geojson"]["center"], nlohmann::json({3.2, 36.8}));
  const auto links = rig.bodies("PATCH", "/api/v1/company-sites/b-new");
  ASSERT_EQ(links.size(), 1u);
  // The server answers the zone POST with an empty object, so the linked id can only be the one
  // the client made and sent in that POST.
  EXPECT_EQ(links[0], nlohmann::json({{"geofenceId", zones[0]["id"]}}));
}

// Each case gives the link, the zones the server lists, whether the switch is flipped, and the
// full list of writes expected. The site's own fields go first each time. A new zone is posted
// before it is linked, and a circle is unlinked before it is deleted, so the base never points at
// a zone that is not there.
TEST(BaseEditScreen, TheAlertSwitchMakesKeepsClearsOrLeavesTheZone) {
  struct Case {
    const char* what;
    std::optional<std::string> geofenceId;
    nlohmann::json zones;
    bool toggle;
    std::vector<std::string> writes;
  };
  const std::vector<Case> cases = {
      {"alert turned on for a base without zone",
       std::nullopt,
       nlohmann::json::array(),
       true,
       {"PATCH /api/v1/company-sites/b1", "POST /api/v1/geofences", "PATCH /api/v1/company-sites/b1"}},
      {"saved again with its zone",
       "g1",
       {kCircleG1},
       false,
       {"PATCH /api/v1/company-sites/b1", "PATCH /api/v1/geofences/g1"}},
      {"alert off with a circle",
       "g1",
       {kCircleG1},
       true,
       {"PATCH /api/v1/company-sites/b1", "PATCH /api/v1/company-sites/b1", "DELETE /api/v1/geofences/g1"}},
      {"alert off with a drawn zone",
       "g2",
       {kPolygonG2},
       true,
       {"PATCH /api/v1/company-sites/b1", "PATCH /api/v1/company-sites/b1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BaseEditRig rig;
    *rig.zones = c.zones;
    rig.holdBase(baseSite("b1", "Base Est", 250, c.geofenceId));
    auto& screen = rig.openEditor("b1");
    ASSERT_TRUE(rig.waitFor([&] { return screen.point().has_value(); }));
    // The count rises when the request arrives, not when the screen has its reply, hence the pump
    // after it. The zone rows matter here: they tell a circle, which is deleted, from a drawn
    // zone, which is kept.
    ASSERT_TRUE(rig.waitFor([&] { return rig.h.server.countOf("GET", kZonesPath) > 0; }));
    ui_test::pumpPending();
    // Before any toggle the switch follows the link alone: on with a geofenceId, off without.
    EXPECT_EQ(screen.alertOn(), c.geofenceId.has_value());
    if (c.toggle) rig.toggleAlert();
    ASSERT_TRUE(rig.press("base-save"));
    ASSERT_TRUE(rig.closed());
    // Comparing whole lists catches an extra write or a changed order as well as a missing one.
    EXPECT_EQ(rig.writes(), c.writes);
    const auto patches = rig.bodies("PATCH", "/api/v1/company-sites/b1");
    ASSERT_FALSE(patches.empty());
    // The first patch has exactly these four fields. The link is never mixed in with them; it
    // travels in a patch of its own.
    EXPECT_EQ(patches[0],
              nlohmann::json({{"name", "Base Est"}, {"latitude", 36.75}, {"longitude", 3.05}, {"radiusM", 250}}));
    // Only the two cases that clear the link are checked here. Turning the alert on also sends two
    // patches, but the second one holds a generated id, which the test for a new base compares.
    if (c.geofenceId && c.toggle) {
      ASSERT_EQ(patches.size(), 2u);
      EXPECT_EQ(patches[1], nlohmann::json({{"geofenceId", nullptr}}));
    }
  }
}

// The user may change bases but not zones. The switch gives way to a plain line of text, yet a
// linked circle still has to follow its base's name and position, or it would go on watching the
// old place.
TEST(BaseEditScreen, WithoutTheZoneRightTheBaseStillSavesItsZone) {
  BaseEditRig rig;
  rig.rights = {"sites.manage", "gps.geofences.read"};
  *rig.zones = {kCircleG1};
  rig.holdBase(baseSite("b1", "Base Est", 250, "g1"));
  auto& screen = rig.openEditor("b1");
  ASSERT_TRUE(rig.waitShown("base-watched"));
  EXPECT_EQ(rig.textOf("base-watched"), "Watched: rings on entry and exit");
  EXPECT_FALSE(rig.shows("base-alert"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.h.server.countOf("GET", kZonesPath) > 0; }));
  ui_test::pumpPending();
  rig.setName("Base Est 2");
  screen.choose({36.76, 3.06});
  ASSERT_TRUE(rig.press("base-save"));
  ASSERT_TRUE(rig.closed());
  const auto zones = rig.bodies("PATCH", "/api/v1/geofences/g1");
  ASSERT_EQ(zones.size(), 1u);
  EXPECT_EQ(zones[0].value("name", ""), "Base Est 2");
  // The point moved to latitude 36.76, longitude 3.06, and the linked circle moved with it.
  EXPECT_EQ(zones[0]["geojson"]["center"], nlohmann::json({3.06, 36.76}));
}

// Removing a base does not delete the site: it is patched to inactive, its link is then cleared,
// and the circle is deleted last, when nothing refers to it any more.
TEST(BaseEditScreen, RemovalRetiresTheSiteThenClearsAndDeletesItsCircle) {
  BaseEditRig rig;
  *rig.zones = {kCircleG1};
  rig.holdBase(baseSite("b1", "Base Est", 250, "g1"));
  rig.openEditor("b1");
  ASSERT_TRUE(rig.waitFor([&] { return rig.h.server.countOf("GET", kZonesPath) > 0; }));
  ui_test::pumpPending();
  // Cancelling sends nothing.
  ASSERT_TRUE(rig.press("base-remove"));
  ASSERT_TRUE(rig.waitShown("base-remove-dialog-message"));
  EXPECT_EQ(rig.textOf("base-remove-dialog-message"), "Remove Base Est? Trucks will no longer show as at this base.");
  ASSERT_TRUE(rig.press("cancel"));
  // Checked before the second press, so the writes compared at the end come from the confirmed
  // removal alone.
  EXPECT_TRUE(rig.writes().empty());
  ASSERT_TRUE(rig.press("base-remove"));
  ASSERT_TRUE(rig.press("base-remove-confirm"));
  ASSERT_TRUE(rig.closed());
  EXPECT_EQ(rig.snack(), "Base removed");
  EXPECT_EQ(rig.writes(), (std::vector<std::string>{"PATCH /api/v1/company-sites/b1", "PATCH /api/v1/company-sites/b1",
                                                    "DELETE /api/v1/geofences/g1"}));
  const auto patches = rig.bodies("PATCH", "/api/v1/company-sites/b1");
  EXPECT_EQ(patches[0], nlohmann::json({{"status", "inactive"}}));
  EXPECT_EQ(patches[1], nlohmann::json({{"geofenceId", nullptr}}));
}

// Runs twice on a 300 m base, a radius that is none of the sizes on offer. Renaming must save 300
// both in the site and in its zone; picking Medium must save 250 in both.
TEST(BaseEditScreen, ABaseKeepsItsOwnRadiusUntilASizeIsPicked) {
  for (const bool pickMedium : {false, true}) {
    SCOPED_TRACE(pickMedium ? "medium picked" : "renamed only");
    BaseEditRig rig;
    *rig.zones = {kCircleG1};
    // The zone row says 250 m and the base 300 m, so the 300 expected on the map shows that the
    // circle is drawn from the base.
    rig.holdBase(baseSite("b1", "Base Est", 300, "g1"));
    auto& screen = rig.openEditor("b1");
    ASSERT_TRUE(rig.waitFor([&] { return screen.point().has_value(); }));
    ASSERT_TRUE(rig.waitFor([&] { return rig.h.server.countOf("GET", kZonesPath) > 0; }));
    ui_test::pumpPending();
    // 300 m shows as Medium, the nearest size, but stays 300 m.
    EXPECT_TRUE(rig.findAs<Gtk::ToggleButton>("base-size-medium")->get_active());
    EXPECT_EQ(rig.textOf("base-size-meters"), "about 300 m around the pin");
    ASSERT_EQ(screen.alertCircle()->circles().size(), 1u);
    EXPECT_EQ(screen.alertCircle()->circles()[0].radius, 300);
    rig.setName("Base Est rénovée");
    if (pickMedium) {
      // Medium is already the active button here, so pressing it has to count as a choice even
      // though the highlighted size does not change.
      ASSERT_TRUE(rig.press("base-size-medium"));
      EXPECT_EQ(rig.textOf("base-size-meters"), "about 250 m around the pin");
    }
    const int expected = pickMedium ? 250 : 300;
    ASSERT_TRUE(rig.press("base-save"));
    ASSERT_TRUE(rig.closed());
    const auto patches = rig.bodies("PATCH", "/api/v1/company-sites/b1");
    // A single patch: the link to g1 stays as it was and is not sent again.
    ASSERT_EQ(patches.size(), 1u);
    EXPECT_EQ(patches[0].value("radiusM", 0), expected);
    const auto zones = rig.bodies("PATCH", "/api/v1/geofences/g1");
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(zones[0]["geojson"]["radiusM"], expected);
  }
}

// The text depends on the status: a 403 gives a fixed sentence and ignores the server's "nope", a
// 409 shows the server's own message, and a 500 without a message falls back to the general one.
TEST(BaseEditScreen, AFailedSaveSaysWhyAndStaysOpen) {
  struct Case {
    LoopbackReply reply;
    std::string text;
  };
  for (const Case& c : std::vector<Case>{{LoopbackReply::json(403, R"({"message":"nope"})"), "Not in your role"},
                                         {LoopbackReply::json(409, R"({"message":"Base locked"})"), "Base locked"},
                                         {LoopbackReply::json(500, "{}"), "Could not save. Try again."}}) {
    SCOPED_TRACE(c.text);
    BaseEditRig rig;
    // Without a zone the site patch is the only write, and it is the one refused.
    rig.holdBase(baseSite("b1", "Base Est", 250));
    *rig.refusal = c.reply;
    auto& screen = rig.openEditor("b1");
    ASSERT_TRUE(rig.waitFor([&] { return screen.point().has_value(); }));
    ASSERT_TRUE(rig.press("base-save"));
    // Both conditions are needed: the screen is also not busy before the save has started, so
    // waiting on that alone could end too early.
    ASSERT_TRUE(rig.waitFor([&] { return !screen.busy() && !rig.snack().empty(); }));
    EXPECT_EQ(rig.snack(), c.text);
    // The editor stays on its route with the button enabled, so the user can try again with what
    // was typed.
    EXPECT_EQ(rig.router->location().path(), "/vehicles/editor");
    EXPECT_TRUE(rig.findAs<Gtk::Button>("base-save")->get_sensitive());
  }
}
