/*
 * Opens the driver detail screen in a rig whose loopback server plays the backend, then reads the
 * texts, buttons and style classes of its named widgets. Each test registers its answer first,
 * because opening the screen is what sends the request, and then waits for the rotations title
 * before it looks at anything else. The tables run one fresh rig for each case, so no answer or
 * widget carries over. The last test also follows the link from the driver to the speed
 * infractions screen.
 */
#include <gtest/gtest.h>
#include <support/bidi_marks.h>

#include <nlohmann/json.hpp>

#include "features/reports/driver_detail_screen.h"
#include "features/reports/speed_infractions_screen.h"
#include "reports_rig.h"

namespace driverDetailTest {

using reportstest::LoopbackReply;
using reportstest::ReportsRig;
using reportstest::RigOptions;

constexpr const char* kDetail = "/api/v1/reports/rendement/driver";

// The organisation, the first and last day, and the driver. Tests that need another driver or no
// organisation pass their own.
const app::RendementDriverParams kParams{{std::string("o1"), "2026-04-25", "2026-05-01"}, "d1"};

// The screen is a managed widget, so GTK's container owns it and the reference that open() returns
// is not to be kept beyond the rig.
struct DetailRig : ReportsRig {
  explicit DetailRig(RigOptions options = {}) : ReportsRig(std::move(options)) {}
  app::DriverDetailScreen& open(app::RendementDriverParams params = kParams) {
    return show(*Gtk::make_managed<app::DriverDetailScreen>(container(), *router, std::move(params), "Ali"));
  }
};

TEST(DriverDetail, WhatEachAnswerShows) {
  struct Case {
    const char* name;
    const char* answer;
    std::vector<std::pair<std::string, std::string>> texts;  // name -> text; "<none>" for absent
  };
  // Two known kinds with readable times, then an unknown kind at an unreadable time. The latter is
  // still listed, with its raw key and the time as it was sent.
  const std::string harsh =
      R"("harsh": [{"at": "2026-04-30T08:00:00Z", "type": "harsh_brake"}, {"at": "2026-04-30T09:00:00Z",
      "type": "harsh_accel"}, {"at": "x", "type": "harsh_twist"}])";
  // The two coverages stand on either side of the limit: 0.49 hides the events behind a notice,
  // 0.5 already lists them. An answer without a driver lists them as well.
  const std::string low = R"({"driver": {"harshCoverage": 0.49}, )" + harsh + "}";
  const std::string enough = R"({"driver": {"harshCoverage": 0.5}, )" + harsh + "}";
  const std::string noDriver = "{" + harsh + "}";
  // Times are shown one hour ahead of UTC, 08:00Z as 09:00. Halves round up: 42.5 min gives 43,
  // 15.5 gives 16, 3.25 km gives 3.3 and 96.5 km/h gives 97. A rotation from planning shows its
  // source instead of its times, even with driveOutMin set. One without a site is titled by its
  // distance, a missing standard reads 0 min, and speeding without a known speed shows a dash. An
  // unknown reason is shown by its key.
  const Case cases[] = {
      {"coverage 0.49",
       low.c_str(),
       {{"rdm-harsh-unmeasured", "Harsh driving not measured: the tracker reports too rarely."},
        {"rdm-harsh-0-text", "<none>"},
        {"rdm-rotations-title", "Rotations (0)"}}},
      {"coverage 0.5",
       enough.c_str(),
       {{"rdm-harsh-unmeasured", "<none>"},
        {"rdm-section-harsh", "Harsh driving (3)"},
        {"rdm-harsh-0-text", "Harsh braking · 2026-04-30 09:00"},
        {"rdm-harsh-1-text", "Harsh acceleration · 2026-04-30 10:00"},
        {"rdm-harsh-2-text", "rdmHarsh_harsh_twist · x"}}},
      {"no driver", noDriver.c_str(), {{"rdm-harsh-unmeasured", "<none>"}, {"rdm-section-harsh", "Harsh driving (3)"}}},
      {"rotations",
       R"({"rotations": [
          {"source": "planning", "kind": "concrete", "siteName": "Site A", "day": "2026-04-30", "driveOutMin": 5,
           "standard": {"totalMin": 42.5}, "volumeM3": 8},
          {"kind": "water", "day": "2026-04-29", "leftAt": "2026-04-29T06:30:00Z", "vehicleName": "T1",
           "straightKm": 3.25, "onSiteMin": 35, "driveBackMin": 15.5, "km": 22.44, "overspeedCount": 2,
           "standard": {"totalMin": 70}, "destination": {"latitude": 36.7, "longitude": 3.1}},
          {"kind": "service", "siteName": "Garage", "day": "2026-04-28", "driveOutMin": 10, "onSiteMin": 1,
           "driveBackMin": 9, "overspeedCount": 1, "maxSpeedKmh": 96.5}],
          "notCounted": [{"day": "2026-04-27", "requestNumber": "R9", "reason": "no_plant_position"},
                         {"day": "2026-04-26", "reason": "made_up"}]})",
       {{"rdm-rotations-title", "Rotations (3)"},
        {"rdm-rotation-0-kind", "Concrete"},
        {"rdm-rotation-0-title", "Site A"},
        {"rdm-rotation-0-left", "2026-04-30"},
        {"rdm-rotation-0-times", "from planning (no GPS)"},
        {"rdm-rotation-0-standard", "Standard 43 min · 8 m³"},
        {"rdm-rotation-1-kind", "Outside planning"},
        {"rdm-rotation-1-title", "Stop at 3.3 km"},
        {"rdm-rotation-1-left", "Left the plant 2026-04-29 07:30 · T1"},
        {"rdm-rotation-1-times", "Out — · On site 35 min · Back 16 min · 22.4 km"},
        {"rdm-rotation-1-standard", "Standard 70 min · ⚠ —"},
        {"rdm-rotation-2-kind", "Garage / depot"},
        {"rdm-rotation-2-standard", "Standard 0 min · ⚠ 97 km/h"},
        {"rdm-section-notcounted", "Not counted (2)"},
        {"rdm-notcounted-0-text", "2026-04-27 · R9 — The plant has no position"},
        {"rdm-notcounted-1-text", "2026-04-26 ·  — rdmReason_made_up"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DetailRig rig;
    rig.h.server.on("GET", kDetail, LoopbackReply::json(200, c.answer));
    rig.open();
    // Waiting comes first because the answer arrives after the screen is shown.
    ASSERT_TRUE(rig.waitShown("rdm-rotations-title"));
    for (const auto& [name, text] : c.texts) EXPECT_EQ(rig.textOf(name), text) << name;
  }
}

TEST(DriverDetail, SpeedsDistancesDurationsAndVolumesInTheUsersLanguage) {
  // In Arabic each figure is wrapped together with its unit in these two marks, so that the
  // right-to-left text around it cannot reorder them. The expected texts hold the marks, which
  // cannot be seen in a failure message.
  const std::string& F = testsupport::kFirstStrongIsolate;
  const std::string& P = testsupport::kPopIsolate;
  const reportstest::LanguageTexts cases[] = {
      {"fr",
       {{"rdm-overspeed-0-speed", "97 km/h · 42 s"},
        {"rdm-rotation-0-title", "Arrêt à 3,3 km"},
        {"rdm-rotation-0-times", "Aller 4 min · Sur chantier 35 min · Retour 16 min · 22,4 km"},
        {"rdm-rotation-0-standard", "Standard 70 min · 7,5 m³ · ⚠ 97 km/h"}}},
      {"ar",
       {{"rdm-overspeed-0-speed", F + "97 كم/سا" + P + " · " + F + "42 ث" + P},
        {"rdm-rotation-0-title", "توقف على بعد " + F + "3.3 كم" + P},
        {"rdm-rotation-0-times", "ذهاب " + F + "4 د" + P + " · في الورشة " + F + "35 د" + P + " · عودة " + F + "16 د" +
                                     P + " · " + F + "22.4 كم" + P},
        {"rdm-rotation-0-standard",
         "المعيار " + F + "70 د" + P + " · " + F + "7.5 م³" + P + " · ⚠ " + F + "97 كم/سا" + P}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    DetailRig rig(RigOptions{{}, c.language});
    // Both languages get the same answer, so only the wording, the decimal sign and the isolates
    // differ: 22.44 km is "22,4 km" in French and keeps the point in Arabic.
    rig.h.server.on("GET", kDetail, LoopbackReply::json(200, R"({
      "overspeed": [{"at": "2026-04-30T07:15:00Z", "maxSpeedKmh": 96.5, "durationSec": 42}],
      "rotations": [{"kind": "water", "day": "2026-04-29", "straightKm": 3.25, "driveOutMin": 4.4, "onSiteMin": 35,
                     "driveBackMin": 15.5, "km": 22.44, "volumeM3": 7.5, "overspeedCount": 1, "maxSpeedKmh": 96.5,
                     "standard": {"totalMin": 70}}]})"));
    rig.open();
    ASSERT_TRUE(rig.waitShown("rdm-rotations-title"));
    for (const auto& [name, text] : c.texts) EXPECT_EQ(rig.textOf(name), text) << name;
  }
}

TEST(DriverDetail, TheMapButtonsAndTheRedLine) {
  DetailRig rig;
  // Neither infraction has coordinates, and the first rotation has a latitude without a longitude.
  rig.h.server.on("GET", kDetail, LoopbackReply::json(200, R"({
    "overspeed": [{"at": "2026-04-30T07:15:00Z", "vehicleName": "T1", "maxSpeedKmh": 96.5, "durationSec": 42},
                  {"at": "2026-04-30T07:45:00Z", "maxSpeedKmh": "88", "durationSec": 7}],
    "rotations": [{"overspeedCount": 2, "destination": {"latitude": 36.7}}, {"overspeedCount": 0}]})"));
  rig.open();
  ASSERT_TRUE(rig.waitShown("rdm-rotations-title"));
  EXPECT_EQ(rig.textOf("rdm-section-speeding"), "Speed infractions (2)");
  EXPECT_EQ(rig.textOf("rdm-overspeed-0-speed"), "97 km/h · 42 s");
  EXPECT_EQ(rig.textOf("rdm-overspeed-0-when"), "2026-04-30 08:15 · T1");
  // Without a vehicle name the separator stays, with nothing after it.
  EXPECT_EQ(rig.textOf("rdm-overspeed-1-when"), "2026-04-30 08:45 · ");
  // Every infraction has its map, also at (0, 0); a rotation needs both coordinates.
  EXPECT_TRUE(rig.shows("rdm-overspeed-0-map"));
  EXPECT_TRUE(rig.shows("rdm-overspeed-1-map"));
  EXPECT_EQ(rig.find("rdm-rotation-0-map"), nullptr);
  // The tone follows the count of speedings: 2 gives red, 0 gives grey.
  EXPECT_TRUE(rig.find("rdm-rotation-0-standard")->get_style_context()->has_class("tone-red"));
  EXPECT_TRUE(rig.find("rdm-rotation-1-standard")->get_style_context()->has_class("tone-grey"));
}

TEST(DriverDetail, TheInfractionsOfThisDriverOpenPresetAndNoOrganisationShowsOnlyTheRotations) {
  // The id is encoded for a query: the space becomes "+" and "&" becomes "%26", so the last 2 of
  // "%262" is the id's own. An unencoded "&" would end the driver parameter early.
  EXPECT_EQ(app::DriverDetailScreen::infractionsRoute("d 1&2"), "/more/infractions?driver=d+1%262");
  {
    DetailRig rig;
    rig.h.server.on("GET", kDetail, LoopbackReply::json(200, R"({"overspeed": [{"at": "x"}]})"));
    app::RendementDriverParams params = kParams;
    params.driverId = "d 1&2";
    rig.open(params);
    ASSERT_TRUE(rig.press("rdm-driver-infractions"));
    EXPECT_EQ(rig.router->location().uri(), "/more/infractions?driver=d+1%262");
    // Reading the parameter back decodes it, which completes the round trip to "d 1&2".
    const std::optional<std::string> driver = rig.router->location().queryParameter("driver");
    EXPECT_EQ(driver, "d 1&2");
    rig.h.server.on("GET", "/api/v1/reports/infractions",
                    LoopbackReply::json(200, R"({"items": [{"driverId": "d 1&2", "overKmh": 5}, {"driverId": "d2"}],
                                                 "drivers": [{"id": "d 1&2", "name": "Ali", "count": 1}]})"));
    // The screen is built by hand with the id from the router's location, as the test checks the
    // preset filter and not the routing table.
    auto& screen =
        rig.show(*Gtk::make_managed<app::SpeedInfractionsScreen>(rig.container(), *rig.router, driver, std::nullopt));
    ASSERT_TRUE(rig.waitShown("spd-summary"));
    EXPECT_EQ(screen.filter().driverId, "d 1&2");
    EXPECT_EQ(rig.textOf("spd-filter-driver-label"), "Driver: Ali");
    // One of the two items belongs to "d2" and is filtered out, hence 1. The answer gives neither
    // a speed nor a limit, so both read 0.
    EXPECT_EQ(rig.textOf("spd-summary"), "Infractions: 1 · max 0 km/h · Limit 0 km/h");
  }
  // Without an organisation the screen settles on an empty report by itself; no route is
  // registered for it.
  DetailRig rig;
  rig.open(app::RendementDriverParams{{std::nullopt, "2026-04-25", "2026-05-01"}, "d1"});
  ASSERT_TRUE(rig.waitShown("rdm-rotations-title"));
  EXPECT_EQ(rig.textOf("rdm-rotations-title"), "Rotations (0)");
  EXPECT_EQ(rig.find("rdm-harsh-unmeasured"), nullptr);
  EXPECT_EQ(rig.find("rdm-section-speeding"), nullptr);
  // Checked only after the title is shown, when a request would already have been sent by the
  // opening screen.
  EXPECT_TRUE(rig.h.server.requests().empty());
}

}  // namespace driverDetailTest
