// The frame of "/vehicles" and the fleet availability card under Xvfb, on the test's own
// clock: who sees what, the search field, the list's states, the 30 s position refresh
// and the card's one-minute reload, which a server without the availability stops.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/fleet/fleet_screen_rig.h"
#include "components/fleet_availability_card.h"
#include "data/fleet/fleet_availability_provider.h"
#include "features/fleet/fleet_list_screen.h"

using fleettest::FleetRig;
using fw::Json;
using testsupport::LoopbackReply;
using namespace std::chrono_literals;

namespace {

// The category is given but no device, driver or position, which is enough for the list to leave
// its empty state.
void oneVehicle(FleetRig& rig) {
  rig.vehicles = {app::ApiVehicle::fromJson(Json{{"id", "m1"}, {"name", "Toupie 1"}, {"category", "Malaxeur"}})};
}

// The screen is managed by the window it is shown in, so the reference returned is good only until
// the rig closes.
app::FleetListScreen& openFrame(FleetRig& rig) {
  auto* screen = Gtk::make_managed<app::FleetListScreen>(rig.container(), *rig.router);
  rig.show(*screen);
  return *screen;
}

// GTK gives an empty name when no icon is set. The entry is used without a check, so call this
// only once the list's body is shown.
bool clearIconShown(FleetRig& rig) {
  auto* entry = rig.findAs<Gtk::Entry>("fleet-search");
  return entry->get_icon_name(Gtk::ENTRY_ICON_SECONDARY) != "";
}

// The vehicles carry no kind and so are read as mixers. The mixers' summary has only "busy", which
// leaves the other states to be counted as 0, and the pumps add up to 1 + 1 = 2.
std::string availabilityBody(int mixers) {
  Json vehicles = Json::array();
  for (int i = 0; i < mixers; ++i)
    vehicles.push_back({{"id", "m" + std::to_string(i)}, {"name", "Toupie " + std::to_string(i)}, {"state", "busy"}});
  return Json{{"summary", {{"mixers", {{"busy", mixers}}}, {"pumps", {{"available", 1}, {"busy", 1}}}}},
              {"vehicles", vehicles}}
      .dump();
}

}  // namespace

TEST(FleetListFrame, RightsDecideTheFrameAndTheAddButton) {
  struct Case {
    std::vector<std::string> rights;
    bool locked;
    bool add;
  };
  // Reading assigned vehicles is enough to open the list, but adding needs its own right. A right
  // from another area gives the lock.
  const Case cases[] = {
      {{"vehicles.read_assigned"}, false, false},
      {{"vehicles.read", "vehicles.create"}, false, true},
      {{"drivers.read"}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rights.front());
    FleetRig rig(c.rights);
    oneVehicle(rig);
    openFrame(rig);
    // Waiting for the view this case expects lets the frame settle first; checked too early, an
    // absent add button would prove nothing.
    ASSERT_TRUE(rig.waitFor([&] { return rig.shows(c.locked ? "fleet-locked" : "fleet-body"); }));
    EXPECT_EQ(rig.shows("fleet-add"), c.add);
    EXPECT_EQ(rig.vehicleLoads > 0, !c.locked) << "the lock reads no vehicles";
  }
}

TEST(FleetListFrame, SearchIsTrimmedAndTheClearIconFollowsIt) {
  FleetRig rig({"vehicles.read"});
  oneVehicle(rig);
  auto& screen = openFrame(rig);
  ASSERT_TRUE(rig.waitShown("fleet-body"));
  auto* entry = rig.findAs<Gtk::Entry>("fleet-search");
  EXPECT_FALSE(clearIconShown(rig));
  // The query is the trimmed text and the icon follows the query, so an entry holding three blanks
  // still counts as empty.
  entry->set_text("   ");
  EXPECT_EQ(screen.query(), "");
  EXPECT_FALSE(clearIconShown(rig)) << "blanks alone are no search";
  entry->set_text("  toupie ");
  EXPECT_EQ(screen.query(), "toupie");
  EXPECT_TRUE(clearIconShown(rig));
  // The entry's text changes here but the trimmed query does not: "  toupie " and "toupie" are the
  // same search.
  entry->set_text("toupie");
  EXPECT_EQ(screen.query(), "toupie");
  entry->set_text("");
  EXPECT_FALSE(clearIconShown(rig));
}

TEST(FleetListFrame, EmptyViewsNameWhatIsMissing) {
  for (bool noOrganisation : {true, false}) {
    SCOPED_TRACE(noOrganisation);
    FleetRig rig({"vehicles.read"});
    // Both cases have an empty vehicle list and differ only in the memberships, so the message has
    // to come from those.
    rig.noMemberships = noOrganisation;
    // Without a membership nothing grants the right: the test grants it, to reach the list.
    rig.h.extraOverrides.push_back(app::hasOrgPermissionProvider.overrideWith(
        [](fw::Ref&, const std::string& key) { return key == "vehicles.read"; }));
    openFrame(rig);
    ASSERT_TRUE(rig.waitShown("fleet-empty"));
    auto* empty = rig.findAs<Gtk::Label>("live-empty-message");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->get_text(),
              noOrganisation ? "No organizations found for this account." : "No vehicles in this organization yet.");
  }
}

TEST(FleetListFrame, FailedFirstLoadRetriesAndFailedReloadKeepsTheList) {
  FleetRig rig({"vehicles.read"});
  oneVehicle(rig);
  // Set before the frame opens, so that the very first load fails and there is no earlier list to
  // fall back on.
  rig.failVehicles = true;
  openFrame(rig);
  ASSERT_TRUE(rig.waitShown("fleet-error"));
  // The server must recover before the press, since the retry asks at once.
  rig.failVehicles = false;
  ASSERT_TRUE(rig.press("live-error-action"));
  ASSERT_TRUE(rig.waitShown("fleet-body")) << "the retry reloads the vehicles";
  EXPECT_FALSE(rig.shows("stale-bar"));

  rig.failVehicles = true;
  // A reload, as the pull and the list's refresh do it: the list stays while it runs.
  rig.container().refresh(app::vehiclesProvider(std::optional<std::string>("o1")));
  ASSERT_TRUE(rig.waitShown("stale-bar"));
  EXPECT_TRUE(rig.shows("fleet-body")) << "the list held stays under the stale bar";
}

TEST(FleetListFrame, PositionsReloadEveryThirtySecondsWhileShown) {
  FleetRig rig({"vehicles.read"});
  oneVehicle(rig);
  openFrame(rig);
  ASSERT_TRUE(rig.waitShown("fleet-body"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.locationLoads >= 1; }));
  // The count is taken as found, not assumed to be 1, and later checks are relative to it, so
  // extra loads while opening do no harm.
  const int first = rig.locationLoads;
  rig.clock.advance(29s);
  // Running the pending events gives a reload started too early the chance to show up in the
  // count.
  ui_test::pumpPending();
  EXPECT_EQ(rig.locationLoads, first);
  rig.clock.advance(1s);
  ASSERT_TRUE(rig.waitFor([&] { return rig.locationLoads == first + 1; }));
  // A second full period shows that the timer repeats and does not fire just once.
  rig.clock.advance(30s);
  ASSERT_TRUE(rig.waitFor([&] { return rig.locationLoads == first + 2; }));

  rig.close();
  // No pending timer is the direct proof; the 90 s that follow would otherwise have brought three
  // more loads.
  EXPECT_EQ(rig.clock.pendingCount(), 0u) << "leaving the screen stops its timer";
  rig.clock.advance(90s);
  ui_test::pumpPending();
  EXPECT_EQ(rig.locationLoads, first + 2);
}

TEST(FleetAvailabilityCardView, OnlyPlanningRightsSeeIt) {
  struct Case {
    std::vector<std::string> rights;
    bool shown;
  };
  // Any one of the first three rights is enough alone.
  const Case cases[] = {
      {{"planning.read"}, true}, {{"plant.read"}, true}, {{"vehicles.read"}, true}, {{"drivers.read"}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rights.front());
    FleetRig rig(c.rights);
    // The answer is registered before the card exists, and also for the case without rights, so a
    // request made by mistake would be counted and not simply fail.
    rig.h.server.on("GET", "/api/v1/fleet/availability", LoopbackReply::json(200, availabilityBody(2)));
    auto* card = Gtk::make_managed<app::FleetAvailabilityCard>(rig.container(), 6);
    // The card sits inside a page, so it can hide itself while its parent stays shown.
    auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    page->pack_start(*card, Gtk::PACK_SHRINK);
    rig.show(*page);
    if (c.shown) {
      ASSERT_TRUE(rig.waitShown("fa-row"));
      EXPECT_EQ(rig.findAs<Gtk::Label>("fa-chip-busy")->get_text(), "2 On a delivery");
      // The summary has no "available" count, yet the chip is there and reads 0.
      EXPECT_EQ(rig.findAs<Gtk::Label>("fa-chip-available")->get_text(), "0 Available");
      EXPECT_EQ(rig.findAs<Gtk::Label>("fa-pumps")->get_text(), "Pumps: 1 available of 2");
      // The request must carry the organisation, or the server could not tell whose fleet is
      // meant.
      EXPECT_EQ(rig.h.server.requests().front().queryValue("orgId"), "o1");
    } else {
      ui_test::pumpPending();
      EXPECT_FALSE(card->get_visible());
      EXPECT_EQ(rig.h.server.countOf("GET", "/api/v1/fleet/availability"), 0u) << "nothing asked without a right";
    }
  }
}

TEST(FleetAvailabilityCardView, ExpandsAndReloadsEveryMinuteUntilItLeaves) {
  FleetRig rig({"planning.read"});
  rig.h.server.on("GET", "/api/v1/fleet/availability",
                  testsupport::LoopbackServer::sequence({LoopbackReply::json(200, availabilityBody(8)),
                                                         LoopbackReply::json(500, R"({"error":"down"})"),
                                                         LoopbackReply::json(200, availabilityBody(8))}));
  auto* card = Gtk::make_managed<app::FleetAvailabilityCard>(rig.container(), 6);
  rig.show(*card);
  ASSERT_TRUE(rig.waitShown("fa-row"));
  // Rows are counted by their name labels: 6 of the 8 vehicles at first, which leaves 2 for the
  // button's text.
  auto rows = [&] { return fleettest::namesUnder(*card, "fa-row-name").size(); };
  auto toggle = [&] { return rig.findAs<fw::ui::ActionButton>("fa-toggle")->labelText(); };
  EXPECT_EQ(rows(), 6u);
  EXPECT_EQ(toggle(), "Show all (2 more)");
  ASSERT_TRUE(rig.press("fa-toggle"));
  ASSERT_TRUE(rig.waitFor([&] { return rows() == 8u; }));
  EXPECT_EQ(toggle(), "Show less");

  const auto asked = [&] { return rig.h.server.countOf("GET", "/api/v1/fleet/availability"); };
  // Expanding shows vehicles already held and asks the server nothing.
  EXPECT_EQ(asked(), 1u);
  rig.clock.advance(59s);
  ui_test::pumpPending();
  EXPECT_EQ(asked(), 1u);
  // This completes the first minute, 59 s + 1 s, and triggers the second request.
  rig.clock.advance(1s);
  ASSERT_TRUE(rig.waitShown("fa-failed")) << "the second answer fails";
  EXPECT_EQ(rig.findAs<Gtk::Label>("fa-failed")->get_text(), "Could not read the fleet's positions.");
  // The timer has to survive the failed answer, otherwise the card would stay on its error text.
  rig.clock.advance(60s);
  ASSERT_TRUE(rig.waitShown("fa-row")) << "a failure is asked again a minute later";
  EXPECT_EQ(asked(), 3u);
  // The rows were replaced by the failure text in between, so the flag cannot live in the rows.
  EXPECT_TRUE(card->expanded()) << "the expanded flag lives with the card";

  // The card belongs to the window and may be gone after this, so from here on only the server's
  // count is read.
  rig.close();
  ui_test::pumpPending();
  rig.clock.advance(5min);
  ui_test::pumpPending();
  EXPECT_EQ(asked(), 3u) << "nothing is asked once the card has left";
}

TEST(FleetAvailabilityCardView, AServerWithoutTheAvailabilityIsNotAskedAgain) {
  FleetRig rig({"planning.read"});
  rig.h.server.on("GET", "/api/v1/fleet/availability", LoopbackReply::json(404, R"({"error":"not_found"})"));
  rig.show(*Gtk::make_managed<app::FleetAvailabilityCard>(rig.container(), 6));
  ASSERT_TRUE(rig.waitShown("fa-failed"));
  // Five minutes would hold five reloads at the usual pace, so a count of 1 shows that the timer
  // has stopped. A 404 is thus treated as lasting, unlike the 500 in the test above, which is
  // asked again.
  rig.clock.advance(5min);
  ui_test::pumpPending();
  EXPECT_EQ(rig.h.server.countOf("GET", "/api/v1/fleet/availability"), 1u);
}
