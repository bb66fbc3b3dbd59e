// The driver's day, the driver profile and the home tab under Xvfb over a loopback
// backend: a member without driver record, a driver without truck, a stale and a live
// tracker fix, the trail card and the plan shortcut by right; the profile's letter and
// truck label; the home tab switching in place when the organisation changes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/driver_live/driver_live_providers.h"
#include "features/home/assigned_vehicle_row.h"
#include "features/home/driver_day_screen.h"
#include "features/home/driver_profile_screen.h"
#include "features/home/home_tab_screen.h"
#include "features/trips/driver_trail_card.h"
#include "home_rig.h"

using namespace hometest;
using fw::Json;

namespace {

const char* kSelfPath = "/api/v1/gps/driver/me";
// The v1 in this path is the id of kTruck, and the two must stay equal: the tests register the
// tracker reply under this path, so a truck with another id would ask for a location that has no
// reply set up here.
const char* kLocationPath = "/api/v1/vehicles/v1/location";

// Passing nullptr gives "vehicle": null, which stands for a driver who has a record but no truck.
// The d1 is also the driver in the history route that DriverRig sets up, so change both together.
std::string selfWith(const Json& vehicle) { return Json{{"driverId", "d1"}, {"vehicle", vehicle}}.dump(); }
const Json kTruck = {{"id", "v1"}, {"name", "Mixer 4"}, {"plate", "00123-116-16"}};

struct DriverRig : HomeRig {
  explicit DriverRig(std::vector<std::string> rights = {"gps.driver.report"}, std::string language = "en")
      : HomeRig({member("o1", std::move(rights), "driver")}, std::move(language)) {
    // An empty list of points is enough for the trail card to have an answer. The tests check
    // whether the card is there, not what it draws.
    h.server.on("GET", "/api/v1/gps/drivers/d1/history", LoopbackReply::json(200, R"({"points":[]})"));
  }
  void openDay() { show(*Gtk::make_managed<app::DriverDayScreen>(container(), *router)); }
  void openProfile() { show(*Gtk::make_managed<app::DriverProfileScreen>(container(), *router)); }
};

}  // namespace

TEST(DriverDay, WithoutDriverRecord) {
  // The history right is granted on purpose. Without it the trail card would be missing for lack
  // of the right, and the check below would no longer show that the missing driver record removes
  // it.
  DriverRig rig({"gps.driver.report", "gps.history.read"});
  rig.h.server.on("GET", kSelfPath, LoopbackReply::json(404, R"({"error":"not_found"})"));
  rig.openDay();
  ASSERT_TRUE(rig.waitShown("driver-day-no-profile"));
  EXPECT_EQ(rig.textOf("driver-day-no-profile"),
            "This account is not linked to a driver profile yet, so the phone has no position to send.");
  EXPECT_EQ(rig.queryOf(kSelfPath), "orgId=o1");
  EXPECT_FALSE(rig.find(app::DriverTrailCard::kKey));
  EXPECT_FALSE(rig.find("driver-day-truck"));
}

TEST(DriverDay, ADriverWithoutTruck) {
  DriverRig rig;
  rig.h.server.on("GET", kSelfPath, LoopbackReply::json(200, selfWith(nullptr)));
  rig.openDay();
  ASSERT_TRUE(rig.waitShown("driver-day-truck"));
  EXPECT_EQ(rig.textOf("driver-day-truck-label"), "No truck assigned");
  EXPECT_EQ(rig.textOf("driver-day-ask-dispatcher"), "Ask your dispatcher to assign you a vehicle.");
  EXPECT_FALSE(rig.find("driver-day-tracker"));
  // With no truck there is no vehicle id to ask about, so the location route must stay at zero
  // requests; a hidden tracker row alone would not prove that.
  EXPECT_EQ(rig.h.server.countOf("GET", kLocationPath), 0u);
}

TEST(DriverDay, TheTrackerRowOfTheTruck) {
  struct Case {
    const char* name;
    LoopbackReply reply;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"a live fix",
       LoopbackReply::json(200, R"({"latitude":36.7538,"longitude":3.0588,"fixTime":"2026-05-01T09:30:00Z"})"),
       "\u206636.75380, 3.05880\u2069 · \u20662026-05-01 10:30\u2069"},
      {"a stale fix",
       LoopbackReply::json(200,
                           R"({"latitude":36.7538,"longitude":3.0588,"stale":true,"fixTime":"2026-05-01T09:30:00Z"})"),
       "Stale — last known · \u20662026-05-01 10:30\u2069"},
      {"a fix without time", LoopbackReply::json(200, R"({"lat":36.7,"lng":3.05})"), "\u206636.70000, 3.05000\u2069"},
      {"no position in the answer", LoopbackReply::json(200, "{}"), "No live position for this vehicle."},
      {"a failure", LoopbackReply::json(500, R"({"error":"down"})"), "No live position for this vehicle."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DriverRig rig;
    rig.h.server.on("GET", kSelfPath, LoopbackReply::json(200, selfWith(kTruck)));
    rig.h.server.on("GET", kLocationPath, c.reply);
    rig.openDay();
    ASSERT_TRUE(rig.waitShown("driver-day-tracker"));
    EXPECT_EQ(rig.textOf("driver-day-truck-label"), "Mixer 4 · 00123-116-16");
    EXPECT_EQ(rig.textOf("driver-day-tracker-title"), "From the truck’s tracker");
    // That the row is shown does not mean that the location reply has been handled, so the text is
    // polled until it matches, and the last text read is printed on failure.
    EXPECT_TRUE(rig.waitFor([&] { return rig.textOf("driver-day-tracker-text") == c.text; }))
        << rig.textOf("driver-day-tracker-text");
    EXPECT_FALSE(rig.shows("driver-day-ask-dispatcher"));
  }
}

TEST(DriverDay, TheTrailAndTheShortcutsFollowTheRights) {
  struct Case {
    const char* name;
    std::vector<std::string> rights;
    bool trail;
    bool plan;
    bool map;
  };
  // The first two cases differ by gps.history.read alone, so that right decides the trail. The
  // third drops it and adds the plan and map rights, which proves that the shortcuts do not bring
  // the trail with them.
  const std::vector<Case> cases = {
      {"a driver alone", {"gps.driver.report"}, false, false, false},
      {"with the history", {"gps.driver.report", "gps.history.read"}, true, false, false},
      {"with the plan and the map",
       {"gps.driver.report", "deliveries.read_assigned", "gps.live.read_assigned"},
       false,
       true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DriverRig rig(c.rights);
    rig.h.server.on("GET", kSelfPath, LoopbackReply::json(200, selfWith(kTruck)));
    // An answer without a position still shows the tracker row, with its "No live position" text,
    // so the wait below works and the case stays about rights.
    rig.h.server.on("GET", kLocationPath, LoopbackReply::json(200, "{}"));
    rig.openDay();
    ASSERT_TRUE(rig.waitShown("driver-day-tracker"));
    ASSERT_TRUE(rig.waitShown("driver-day-profile"));
    EXPECT_EQ(rig.shows(app::DriverTrailCard::kKey), c.trail);
    EXPECT_FALSE(rig.shows(app::AlertsBellAction::kKey)) << "no alerts right, no bell";
    EXPECT_EQ(rig.shows("driver-day-plan"), c.plan);
    EXPECT_EQ(rig.shows("driver-day-map"), c.map);
    if (c.plan) {
      // The allocated height is known only after GTK has laid the button out, hence the wait. It
      // is measured before the press, which changes the route.
      EXPECT_TRUE(rig.waitFor([&] {
        return rig.find("driver-day-plan")->get_allocated_height() == app::QuickActions::kPlanHeight;
      })) << rig.find("driver-day-plan")->get_allocated_height();
      ASSERT_TRUE(rig.press("driver-day-plan"));
      EXPECT_EQ(rig.path(), "/more/plan");
    }
  }
}

TEST(DriverDay, TheProfileShortcutOpensTheDriverProfile) {
  DriverRig rig;
  // The driver has no truck here, so this also shows that the profile shortcut does not depend on
  // one.
  rig.h.server.on("GET", kSelfPath, LoopbackReply::json(200, selfWith(nullptr)));
  rig.openDay();
  ASSERT_TRUE(rig.press("driver-day-profile"));
  EXPECT_EQ(rig.path(), "/more/driver");
}

// The name line falls back to the translated title, and the avatar takes the first letter of that
// same line: "Profil chauffeur" gives P. A changed translation therefore changes both
// expectations.
TEST(DriverProfile, TheLetterOfAnAccountWithoutEmailFollowsTheLanguage) {
  struct Case {
    const char* language;
    const char* line;
    const char* letter;
  };
  for (const Case& c :
       {Case{"en", "Driver profile", "D"}, Case{"fr", "Profil chauffeur", "P"}, Case{"ar", "ملف السائق", "م"}}) {
    SCOPED_TRACE(c.language);
    DriverRig rig({"gps.driver.report"}, c.language);
    rig.h.server.on("GET", kSelfPath, LoopbackReply::json(200, selfWith(nullptr)));
    rig.openProfile();
    ASSERT_TRUE(rig.waitShown("driver-profile-identity"));
    EXPECT_EQ(rig.textOf("driver-profile-name"), c.line);
    EXPECT_EQ(rig.textOf("driver-profile-avatar"), c.letter);
    EXPECT_FALSE(rig.find("driver-profile-vehicle-card")) << "no vehicle, no vehicle card";
  }
}

TEST(DriverProfile, TheVehicleRowLabelAndTap) {
  struct Case {
    const char* name;
    Json vehicle;
    std::vector<std::string> rights;
    std::string label;
    bool reacts;
  };
  // The label joins name and plate, leaving out what is blank or repeated. A name of one space and
  // an empty plate leave the id, cut from v12345678 to v1234567. " AB-1 " is trimmed, then equals
  // the plate and is written once. The first case alone holds vehicles.read, so it alone has a
  // chevron and a reaction.
  const std::vector<Case> cases = {
      {"a 9-character id cut to 8",
       {{"id", "v12345678"}, {"name", " "}, {"plate", ""}},
       {"vehicles.read"},
       "v1234567",
       true},
      {"a name and an empty plate", {{"id", "v1"}, {"name", "Mixer 4"}, {"plate", ""}}, {}, "Mixer 4", false},
      {"name and plate equal", {{"id", "v1"}, {"name", " AB-1 "}, {"plate", "AB-1"}}, {}, "AB-1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rights = c.rights;
    // The case lists only what it adds; the driver right is appended to a copy, since the case
    // itself is const.
    rights.push_back("gps.driver.report");
    DriverRig rig(rights);
    rig.h.server.on("GET", kSelfPath, LoopbackReply::json(200, selfWith(c.vehicle)));
    rig.openProfile();
    ASSERT_TRUE(rig.waitShown("driver-profile-vehicle-card"));
    EXPECT_EQ(rig.textOf("driver-profile-vehicle-label"), c.label);
    EXPECT_EQ(rig.find("driver-profile-vehicle-chevron") != nullptr, c.reacts);
    ASSERT_TRUE(rig.press("driver-profile-vehicle"));
    // The target is built from the full id, so the first case must open /vehicles/v12345678
    // although its label is cut. Without the right the press still finds the row, but the path
    // stays at /home.
    EXPECT_EQ(rig.path(), c.reacts ? "/vehicles/" + c.vehicle["id"].get<std::string>() : std::string("/home"));
  }
}

TEST(DriverProfile, AVehicleWithoutIdAndNoRecord) {
  {
    DriverRig rig;
    // A vehicle with a name but no id counts as no vehicle. Waiting for the identity block first
    // means the page has been built before the card is looked for.
    rig.h.server.on("GET", kSelfPath, LoopbackReply::json(200, selfWith({{"name", "Mixer 4"}})));
    rig.openProfile();
    ASSERT_TRUE(rig.waitShown("driver-profile-identity"));
    EXPECT_FALSE(rig.find("driver-profile-vehicle-card"));
  }
  {
    DriverRig rig;
    rig.h.server.on("GET", kSelfPath, LoopbackReply::json(404, "{}"));
    rig.openProfile();
    ASSERT_TRUE(rig.waitShown("driver-profile-none"));
    EXPECT_EQ(rig.textOf("driver-profile-none"),
              "This account is not linked to a driver profile yet, so the phone has no position to send.");
  }
}

TEST(HomeTab, SwitchesInPlaceWhenTheOrganisationChanges) {
  // o1 and o3 hold different rights but both start on the dashboard, while o2 starts on the
  // driver's day. That gives one switch that must keep the screen and one that must replace it.
  HomeRig rig({member("o1", {"vehicles.read", "vehicles.update"}), member("o2", {"gps.driver.report"}, "driver"),
               member("o3", {"vehicles.read"})});
  int made = 0;
  auto page = [&made](const char* name) {
    return [&made, name](fw::Router&) -> Gtk::Widget* {
      ++made;
      auto* label = Gtk::make_managed<Gtk::Label>(name);
      label->set_name(name);
      return label;
    };
  };
  app::HomeStartPages pages{page("start-dashboard"), page("start-driver-day"), page("start-plan"),
                            page("start-installations"), page("start-more")};
  auto& tab = rig.show(*Gtk::make_managed<app::HomeTabScreen>(rig.container(), *rig.router, pages));
  // The memberships arrive after the first build: the more screen, then the dashboard.
  EXPECT_EQ(tab.showing(), app::HomeStart::more);
  ASSERT_TRUE(rig.waitShown("start-dashboard"));
  Gtk::Widget* dashboard = tab.current();

  rig.choose("o3");
  // The condition is never true, so this runs the main loop for the full 100 ms. A wrong rebuild
  // gets time to happen before the checks that none did.
  ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(tab.current(), dashboard) << "the same choice keeps the same screen";
  // The two pages made are the more screen and the dashboard; choosing o3 added none.
  EXPECT_EQ(made, 2);

  rig.choose("o2");
  ASSERT_TRUE(rig.waitShown("start-driver-day"));
  EXPECT_EQ(tab.showing(), app::HomeStart::driverDay);
  EXPECT_FALSE(rig.find("start-dashboard")) << "the dashboard is gone";
  EXPECT_EQ(rig.path(), "/home") << "nothing navigated";
  rig.choose("o1");
  EXPECT_TRUE(rig.waitShown("start-dashboard"));
}
