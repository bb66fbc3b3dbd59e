// The staff dashboard under Xvfb over a loopback backend: the six-vehicle fleet's
// counters, notice, activity and map; positions failing with and without an earlier
// answer; the taps by right; and the two empty views.
#include <gtest/gtest.h>

#include <map/marker_layer.h>

#include <nlohmann/json.hpp>

#include "base/i18n/tr.h"
#include "components/vehicle_mini_map.h"
#include "data/tracking/location_providers.h"
#include "features/home/home_dashboard_screen.h"
#include "features/home/kpi.h"
#include "home_rig.h"

using namespace hometest;
using fw::Json;

namespace {

const char* kVehiclesPath = "/api/v1/vehicles";
const char* kPositionsPath = "/api/v1/positions/live";

// A tracked, fresh, 40 km/h; B tracked, not stale, 12 km/h at (0, 0); C tracked, stale,
// at a real place; D tracked, no location; E untracked, fresh; F tracked, fresh, 3 km/h.
std::string sixVehicles() {
  Json list = Json::array();
  for (const char* id : {"A", "B", "C", "D", "E", "F"}) {
    Json v = {{"id", id}, {"name", std::string("Truck ") + id}, {"plate", std::string("P-") + id}};
    // E is the untracked vehicle because it has no deviceId, yet sixFixes gives it a fresh fix.
    // The counters and activity must leave it out while the map still draws it.
    if (std::string(id) != "E") v["deviceId"] = std::string("dev-") + id;
    list.push_back(std::move(v));
  }
  return list.dump();
}

// Fixes are keyed by vehicle id. D is left out on purpose, as the tracked vehicle without a
// location, and B has neither a real place nor a fix time. Several tests count on these exact
// values, so a changed speed or stale flag moves the counters, chips and markers.
std::string sixFixes() {
  auto fix = [](double lat, double lng, double speed, bool stale, const char* at) {
    return Json{{"latitude", lat}, {"longitude", lng}, {"speedKmh", speed}, {"stale", stale}, {"fixTime", at}};
  };
  return Json{{"fixes",
               {{"A", fix(36.7538, 3.0588, 40, false, "2026-05-01T09:30:00Z")},
                {"B", fix(0, 0, 12, false, "")},
                {"C", fix(36.70, 3.10, 0, true, "2026-04-30T22:05:00Z")},
                {"E", fix(36.72, 3.02, 0, false, "2026-05-01T09:31:00Z")},
                {"F", fix(36.74, 3.04, 3, false, "2026-05-01T09:32:00Z")}}}}
      .dump();
}

struct DashboardRig : HomeRig {
  explicit DashboardRig(std::vector<std::string> rights = {"vehicles.read"}, std::string language = "en")
      : HomeRig({member("o1", std::move(rights))}, std::move(language)) {}

  // Serves the fleet and its positions. The argument is fixed when the route is registered and
  // makes the very first answer fail; failPositions is read at each request, so a test can load
  // good positions and then make the next refresh fail.
  void serveSixVehicles(bool positionsFail = false) {
    h.server.on("GET", kVehiclesPath, LoopbackReply::json(200, sixVehicles()));
    h.server.on("GET", kPositionsPath, [this, positionsFail, fixes = fixes](const RecordedRequest&) {
      return positionsFail || failPositions ? LoopbackReply::json(500, R"({"error":"gps_down"})")
                                            : LoopbackReply::json(200, *fixes);
    });
  }
  app::HomeDashboardScreen& open() { return show(*Gtk::make_managed<app::HomeDashboardScreen>(container(), *router)); }
  std::string value(const std::string& kpi) { return textOf("home-kpi-" + kpi + "-value"); }
  // Waits for the vehicle list, not for the positions: the total of 6 comes from the list and is
  // reached even when positions fail. A test that needs the fixes must also wait for a counter
  // built from them, such as online.
  bool settled() {
    return waitFor([&] { return shows("home-content") && textOf("home-kpi-total-value") == "6"; });
  }
  app::VehicleMiniMap* miniMap() { return findAs<app::VehicleMiniMap>(app::VehicleMiniMap::kKey); }

  bool failPositions = false;
  // Shared with the server's handler, which may still answer while the rig goes.
  std::shared_ptr<std::string> fixes = std::make_shared<std::string>(sixFixes());
};

// How many visible labels under `widget` read `text`, in any letter case.
int labelsReading(Gtk::Widget& widget, const Glib::ustring& text) {
  int count = 0;
  if (auto* label = dynamic_cast<Gtk::Label*>(&widget); label && label->is_visible())
    count += label->get_text().casefold() == text.casefold() ? 1 : 0;
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
    for (Gtk::Widget* child : container->get_children()) count += labelsReading(*child, text);
  return count;
}

}  // namespace

TEST(HomeDashboard, TheOverviewIsNamedOnceInEachLanguage) {
  for (const char* language : {"en", "fr", "ar"}) {
    SCOPED_TRACE(language);
    DashboardRig rig({"vehicles.read"}, language);
    rig.serveSixVehicles();
    rig.open();
    ASSERT_TRUE(rig.settled());
    EXPECT_EQ(labelsReading(*rig.find("home-content"), app::tr("homeOverview", language)), 1);
  }
}

TEST(HomeDashboard, CountsTheSixVehicleFleet) {
  DashboardRig rig;
  rig.serveSixVehicles();
  rig.open();
  ASSERT_TRUE(rig.settled());
  // Five vehicles are tracked. A, B and F have fresh fixes, so online is 3; C is stale and D has
  // no fix, so offline is 2. Of the fresh ones A at 40 km/h and B at 12 are moving, while F at 3
  // is not, so moving is 2. E is untracked and counts in the total alone, which gives 3 + 2 + 1 =
  // 6.
  ASSERT_TRUE(rig.waitFor([&] { return rig.value("online") == "3"; }));
  EXPECT_EQ(rig.value("moving"), "2");
  EXPECT_EQ(rig.value("offline"), "2");
  // Each tile says its label once, under its value.
  EXPECT_EQ(rig.textOf("home-kpi-total-label"), "Total vehicles");
  EXPECT_EQ(rig.textOf("home-kpi-offline-label"), "Trackers offline");
  EXPECT_FALSE(rig.find("home-kpi-total-chip"));
  EXPECT_FALSE(rig.find("home-kpi-offline-chip"));
  EXPECT_EQ(rig.textOf("home-no-tracker-text"), "1 truck has no GPS tracker yet");
  EXPECT_FALSE(rig.shows("home-positions-unavailable"));
  EXPECT_EQ(rig.queryOf(kVehiclesPath), "orgId=o1");
}

TEST(HomeDashboard, TheActivityCardsAndTheMap) {
  DashboardRig rig;
  rig.serveSixVehicles();
  rig.open();
  ASSERT_TRUE(rig.settled());
  ASSERT_TRUE(rig.waitFor([&] { return rig.value("online") == "3"; }));
  struct Card {
    const char* id;
    const char* chip;
    const char* subtitle;
  };
  // The cards judge differently from the counters: B is online and moving there, but its fix at
  // (0, 0) makes its card Offline. F at 3 km/h reads Stopped. Times are again one hour ahead of
  // UTC, so 22:05Z on 30 April reads 23:05.
  for (const Card& c : {Card{"A", "Moving", "Last update: \u20662026-05-01 10:30\u2069"},
                        Card{"B", "Offline", "No GPS device mapped to this vehicle."},
                        Card{"C", "Offline", "Last update: \u20662026-04-30 23:05\u2069"},
                        Card{"D", "Offline", "No live position for this vehicle."},
                        Card{"F", "Stopped", "Last update: \u20662026-05-01 10:32\u2069"}}) {
    SCOPED_TRACE(c.id);
    const std::string card = std::string("home-activity-") + c.id;
    EXPECT_EQ(rig.textOf(card + "-title"), std::string("Truck ") + c.id + " · P-" + c.id);
    EXPECT_EQ(rig.textOf(card + "-chip"), c.chip);
    EXPECT_EQ(rig.textOf(card + "-subtitle"), c.subtitle);
  }
  EXPECT_FALSE(rig.find("home-activity-E")) << "an untracked vehicle has no activity card";
  // Compares the whole list, so an extra card or a change from the fleet's order fails too.
  EXPECT_EQ(namesUnder(*rig.find("home-activity"), "home-activity-", "-title"),
            (std::vector<std::string>{"A", "B", "C", "D", "F"}));

  auto* map = rig.miniMap();
  ASSERT_TRUE(map);
  // The centre is A's position, the first vehicle with a usable place, and not an average of the
  // fleet.
  EXPECT_NEAR(map->map().camera().center().latitude, 36.7538, 1e-9);
  EXPECT_NEAR(map->map().camera().center().longitude, 3.0588, 1e-9);
  EXPECT_EQ(map->map().camera().zoom(), 9);
  ASSERT_TRUE(map->markerLayer());
  const auto& markers = map->markerLayer()->markers();
  // B is dropped for its (0, 0) position and D for having no fix. The size is asserted before the
  // indexed reads below, where 1 is C and 2 is E.
  ASSERT_EQ(markers.size(), 4u);  // A, C, E, F
  EXPECT_NEAR(markers[1].position.latitude, 36.70, 1e-9);
  EXPECT_EQ(markers[1].label, "Stopped") << "the stale C is not live";
  // E stands at 0 km/h and is still labelled "Moving": the marker's label follows whether the fix
  // is live, not its speed. A stale vehicle keeps its marker with the label "Stopped".
  EXPECT_EQ(markers[2].label, "Moving") << "the untracked E has a live marker";
  EXPECT_TRUE(rig.waitFor([&] { return map->get_allocated_height() == 170; }));
}

TEST(HomeDashboard, PositionsFailingWithoutAnEarlierAnswer) {
  DashboardRig rig;
  rig.serveSixVehicles(true);
  rig.open();
  ASSERT_TRUE(rig.settled());
  ASSERT_TRUE(rig.waitShown("home-positions-unavailable"));
  // The three counters that need positions show a dash, while the total stays at 6, as settled()
  // has already checked. The dash belongs to the value and must not leak into the label.
  for (const char* kpi : {"online", "moving", "offline"}) {
    SCOPED_TRACE(kpi);
    EXPECT_EQ(rig.value(kpi), "—");
    EXPECT_EQ(rig.textOf(std::string("home-kpi-") + kpi + "-label").find("—"), std::string::npos);
  }
  EXPECT_EQ(rig.textOf("home-positions-unavailable"), "Live positions are unavailable (GPS source error).");
  // The failure text takes the place of each card's own reason, so B and D no longer read
  // differently from the others.
  for (const char* id : {"A", "B", "C", "D", "F"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(rig.textOf(std::string("home-activity-") + id + "-subtitle"),
              "Live positions are unavailable (GPS source error).");
    EXPECT_EQ(rig.textOf(std::string("home-activity-") + id + "-chip"), "Offline");
  }
  EXPECT_EQ(rig.textOf("home-map-line"), "Live positions are unavailable (GPS source error).");
  EXPECT_FALSE(rig.miniMap());
}

TEST(HomeDashboard, PositionsFailingOverAnEarlierAnswerKeepTheNumbers) {
  DashboardRig rig;
  rig.serveSixVehicles();
  rig.open();
  ASSERT_TRUE(rig.settled());
  ASSERT_TRUE(rig.waitFor([&] { return rig.value("online") == "3"; }));
  // A refresh keeps the earlier answer while it runs and after it fails.
  rig.failPositions = true;
  // The provider must be given the same organisation as the dashboard uses, or the refresh would
  // load other data and the screen under test would see nothing.
  rig.container().refresh(app::fleetLocationsProvider(std::optional<std::string>("o1")));
  // The second request is the refresh, the first was the opening load. The count rises when the
  // server gets the request, before the screen has handled the reply, so the loop below runs 200
  // ms more for a wrong change to show.
  ASSERT_TRUE(rig.waitFor([&] { return rig.h.server.countOf("GET", kPositionsPath) == 2; }));
  ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(rig.value("online"), "3");
  EXPECT_EQ(rig.value("moving"), "2");
  EXPECT_EQ(rig.value("offline"), "2");
  EXPECT_FALSE(rig.shows("home-positions-unavailable"));
  EXPECT_TRUE(rig.miniMap());
}

// Under another tab the dashboard does not lay itself out again at each new answer of
// the live positions; it shows the latest one as soon as it is shown again.
TEST(HomeDashboard, UnderAnotherTabItWaitsAndCatchesUpWhenShown) {
  DashboardRig rig;
  rig.serveSixVehicles();
  auto* tabs = Gtk::make_managed<Gtk::Stack>();
  auto* home = Gtk::make_managed<app::HomeDashboardScreen>(rig.container(), *rig.router);
  auto* other = Gtk::make_managed<Gtk::Label>("other tab");
  tabs->add(*home, "home");
  tabs->add(*other, "other");
  rig.show(*tabs);
  // Gtk::Stack accepts a child as the visible one only if that child is itself shown, so the
  // choice follows rig.show.
  tabs->set_visible_child(*home);
  ASSERT_TRUE(rig.settled());
  ASSERT_TRUE(rig.waitFor([&] { return rig.value("online") == "3"; }));

  tabs->set_visible_child(*other);
  // The refresh must wait until the screen is really unmapped; otherwise it could still be on show
  // and would rightly update.
  ASSERT_TRUE(rig.waitFor([&] { return !home->get_mapped(); }));
  // The handler reads the shared string at each request, so writing the changed fixes back before
  // the refresh makes the second answer the stale one.
  Json allStale = Json::parse(*rig.fixes);
  for (auto& [id, fix] : allStale["fixes"].items()) fix["stale"] = true;
  *rig.fixes = allStale.dump();
  rig.container().refresh(app::fleetLocationsProvider(std::optional<std::string>("o1")));
  ASSERT_TRUE(rig.waitFor([&] { return rig.h.server.countOf("GET", kPositionsPath) == 2; }));
  ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(rig.value("online"), "3") << "laid out again while hidden";

  tabs->set_visible_child(*home);
  // The three vehicles that were online have stale fixes in the second answer, so the counter
  // drops from 3 to 0 once the screen is mapped again.
  EXPECT_TRUE(rig.waitFor([&] { return rig.value("online") == "0"; })) << "every fix is stale now";
}

TEST(HomeDashboard, TapsFollowTheRights) {
  struct Case {
    const char* name;
    std::vector<std::string> rights;
    const char* total;      // where the Total counter leads, or null for no reaction
    const char* moving;     // the same for Moving
    const char* noTracker;  // the same for the no-tracker card
  };
  // Total needs vehicles.read and Moving needs gps.live.read. The no-tracker card has two targets:
  // gps.devices.manage leads to a new installation and wins when both rights are held,
  // vehicles.read alone leads to the list, and with neither the tap does nothing.
  const std::vector<Case> cases = {
      {"every right",
       {"vehicles.read", "gps.live.read", "gps.devices.manage"},
       "/vehicles",
       "/map",
       "/more/installations/new"},
      {"vehicles only", {"vehicles.read"}, "/vehicles", nullptr, "/vehicles"},
      {"the map and installations",
       {"gps.live.read", "gps.devices.manage"},
       nullptr,
       "/map",
       "/more/installations/new"},
      {"nothing", {}, nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [name, target] : std::vector<std::pair<std::string, const char*>>{
             {"home-kpi-total", c.total}, {"home-kpi-moving", c.moving}, {"home-no-tracker", c.noTracker}}) {
      SCOPED_TRACE(name);
      // A tap may change the route, so each one gets a new rig starting at /home; otherwise an
      // earlier target could pass for the result of a tap without reaction.
      DashboardRig rig(c.rights);
      rig.serveSixVehicles();
      rig.open();
      ASSERT_TRUE(rig.settled());
      ASSERT_TRUE(rig.press(name));
      EXPECT_EQ(rig.path(), target ? target : "/home");
    }
    DashboardRig rig(c.rights);
    rig.serveSixVehicles();
    rig.open();
    ASSERT_TRUE(rig.settled());
    const bool map = std::find(c.rights.begin(), c.rights.end(), "gps.live.read") != c.rights.end();
    const bool install = std::find(c.rights.begin(), c.rights.end(), "gps.devices.manage") != c.rights.end();
    EXPECT_EQ(rig.shows("home-live-map"), map);
    EXPECT_EQ(rig.shows("home-fleet-map"), map);
    EXPECT_EQ(rig.shows("home-add-device"), install);
    // The row of buttons goes away when it would be empty, and either right is enough to keep it.
    EXPECT_EQ(rig.shows("home-buttons"), map || install);
  }
}

TEST(HomeDashboard, AnActivityCardOpensItsVehicle) {
  DashboardRig rig;
  rig.serveSixVehicles();
  rig.open();
  ASSERT_TRUE(rig.settled());
  ASSERT_TRUE(rig.press("home-activity-C"));
  EXPECT_EQ(rig.path(), "/vehicles/C");
}

TEST(HomeDashboard, NoOrganisationAgainstNoVehicles) {
  {
    // The plain HomeRig is used because DashboardRig comes with a membership in o1. With no
    // organisation the list must not even be requested; the second block has one whose list is
    // empty. Both show the same empty view, so the message tells them apart.
    HomeRig rig({}, "en", "");
    rig.show(*Gtk::make_managed<app::HomeDashboardScreen>(rig.container(), *rig.router));
    ASSERT_TRUE(rig.waitShown("home-empty"));
    EXPECT_EQ(rig.textOf("live-empty-message"), "No organizations found for this account.");
    EXPECT_EQ(rig.h.server.countOf("GET", kVehiclesPath), 0u);
  }
  {
    DashboardRig rig({"vehicles.read"}, "fr");
    rig.h.server.on("GET", kVehiclesPath, LoopbackReply::json(200, "[]"));
    rig.open();
    ASSERT_TRUE(rig.waitShown("home-empty"));
    EXPECT_EQ(rig.textOf("live-empty-message"), app::tr("emptyVehicles", "fr"));
  }
}

TEST(HomeDashboard, AFailedListShowsTheErrorAndItsRetryReloads) {
  DashboardRig rig;
  // The sequence answers the first request with a failure and the second with the fleet, so
  // settled() can pass only if the retry button loads the list again. serveSixVehicles is not
  // used, as it would put a successful list on this route.
  rig.h.server.on("GET", kVehiclesPath,
                  testsupport::LoopbackServer::sequence(
                      {LoopbackReply::json(500, R"({"error":"down"})"), LoopbackReply::json(200, sixVehicles())}));
  rig.h.server.on("GET", kPositionsPath, LoopbackReply::json(200, sixFixes()));
  rig.open();
  ASSERT_TRUE(rig.waitShown("home-error"));
  ASSERT_TRUE(rig.press("live-error-action"));
  EXPECT_TRUE(rig.settled());
}

TEST(HomeDashboard, TheBellKeepsToTheAlertsRight) {
  for (const bool alerts : {false, true}) {
    SCOPED_TRACE(alerts);
    // Both rounds hold vehicles.read, so alerts.read is the one difference that can bring the
    // bell.
    DashboardRig rig(alerts ? std::vector<std::string>{"vehicles.read", "alerts.read"}
                            : std::vector<std::string>{"vehicles.read"});
    rig.serveSixVehicles();
    rig.open();
    ASSERT_TRUE(rig.settled());
    EXPECT_EQ(rig.shows(app::AlertsBellAction::kKey), alerts);
  }
}
