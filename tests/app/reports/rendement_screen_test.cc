/*
 * Runs the driver rendement screen as real GTK widgets against a loopback server and reads the
 * result by widget name. A test registers its reply, calls open(), waits for a widget that appears
 * with the answer, and then compares texts, tones and recorded requests. Most tests share one
 * answer whose drivers and mixers sit right at the limits of the cards. The expected ranges rest
 * on the rig's day, 2026-05-01: the week the screen starts with is 2026-04-25 to 2026-05-01.
 */
#include <gtest/gtest.h>
#include <support/bidi_marks.h>

#include <router/route_page.h>
#include <support/locale_guard.h>
#include <ui/chip.h>
#include <ui/progress_line.h>

#include "features/reports/driver_rendement_screen.h"
#include "features/reports/rendement_cards.h"
#include "reports_rig.h"

namespace rendementScreenTest {

using reportstest::LoopbackReply;
using reportstest::ReportsRig;
using reportstest::RigOptions;

constexpr const char* kReport = "/api/v1/reports/rendement";
// The export button's widget name is a fixed prefix followed by the path it exports, so a change
// of path changes this name too.
constexpr const char* kExport = "report-export-/reports/rendement/export";

// Changing a number here moves several tests at once. The tiles add up the drivers: 15 + 0
// rotations, 10 + 2 concrete, 2 + 1 others, 0 + 1 speedings. The indexes 0.79, 0.8 and 1.0 of the
// drivers and 0.69, 0.7 and 0.9 of the mixers lie at the tone limits. Fields left out are
// deliberate as well, because the cards treat an absent figure in their own ways.
constexpr const char* kAnswer = R"({
  "settings": {"overspeedKmh": 80},
  "missingPlant": true,
  "failedVehicles": ["T1", "T2"],
  "drivers": [
    {"driverId": "d1", "name": "Ali", "daysPresent": 9, "rotations": 15, "concreteRotations": 10, "otherRotations": 2,
     "deliveredM3": 96.5, "km": 412.4, "workPerDay": 7.4, "avgStraightKm": 18.2, "workIndex": 0.79,
     "overspeedCount": 0, "harshCount": 4, "harshCoverage": 0.4, "departuresCounted": 0, "onTimeDepartures": 3},
    {"driverId": "d2", "name": "Badr", "rotations": 0, "concreteRotations": 2, "otherRotations": 1, "workIndex": 0.8,
     "overspeedCount": 1, "maxSpeedKmh": 97.5, "harshCount": 4, "harshCoverage": 0.5, "driveEfficiency": 0.875,
     "departuresCounted": 4, "onTimeDepartures": 3, "tripsWithoutGps": 2},
    {"driverId": "d3", "name": "Chafik", "workIndex": 1.0, "harshCount": 4},
    {"driverId": "d4", "name": "Djamel", "workIndex": 1.6}
  ],
  "vehicles": [
    {"vehicleId": "m1", "name": "Mixer 1", "tracked": false, "doneTrips": 23, "deliveredM3": 161, "km": 540,
     "workPerDay": 6.1, "daysWorked": 10, "workIndex": 0.69, "notCounted": 2},
    {"vehicleId": "m2", "name": "Mixer 2", "tracked": true, "workIndex": 0.7},
    {"vehicleId": "m3", "name": "Mixer 3", "workIndex": 0.9},
    {"vehicleId": "m4", "name": "Mixer 4"}
  ]
})";

// The default right, gps.export, is enough by itself to see the report and to export it.
struct ScreenRig : ReportsRig {
  explicit ScreenRig(RigOptions options = {{"gps.export"}}) : ReportsRig(std::move(options)) {}
  // The screen is a managed widget, owned by the parent it is placed in, so the returned reference
  // holds only while the screen stays there.
  app::DriverRendementScreen& open() {
    return show(*Gtk::make_managed<app::DriverRendementScreen>(container(), *router));
  }
  // A widget that is not found gives false, so a wrong name fails the expectation instead of
  // crashing the test.
  bool toned(const std::string& name, const char* tone) {
    auto* widget = find(name);
    return widget && widget->get_style_context()->has_class(std::string("tone-") + tone);
  }
  // The place of a widget among its parent's children.
  int placeOf(const std::string& name) {
    // The result is -1 for a widget that is missing or has no parent. Two places can be compared
    // only when both widgets have the same parent.
    auto* widget = find(name);
    if (!widget || !widget->get_parent()) return -1;
    auto* parent = dynamic_cast<Gtk::Container*>(widget->get_parent());
    const auto children = parent->get_children();
    for (std::size_t i = 0; i < children.size(); ++i)
      if (children[i] == widget) return static_cast<int>(i);
    return -1;
  }
};

TEST(DriverRendementScreen, CountsNumbersAndUnitsInTheUsersLanguage) {
  // These marks are invisible. In Arabic they wrap a number with its unit so that the text running
  // right to left does not reorder it, and each opening mark needs its closing one. A lost mark
  // makes a comparison fail although both texts look the same.
  const std::string& F = testsupport::kFirstStrongIsolate;
  const std::string& L = testsupport::kLeftToRightIsolate;
  const std::string& P = testsupport::kPopIsolate;
  // French takes a decimal comma, 96,5, while the Arabic texts keep the point. Whole-number
  // figures are rounded: 412.4 km becomes 412 and 97.5 km/h becomes 98.
  const reportstest::LanguageTexts cases[] = {
      {"fr",
       {{"rdm-driver-d2-pill-speed", "⚠ 1 excès de vitesse · max 98 km/h"},
        {"rdm-kpi-m3-value", "96,5"},
        {"rdm-kpi-km-value", "412"},
        {"rdm-kpi-speeding-line", "au-dessus de 80 km/h · Voir la liste"},
        {"rdm-driver-d1-figures", "15 rotations (2 hors planning) · 96,5 m³ · 412 km"},
        {"rdm-driver-d1-days", "9 jours · 7,4 h travail/jour · distance moy. 18,2 km"},
        {"rdm-mixer-m1-line", "23 bons · 161 m³ · ≈540 km · 6,1 h/jour · 10 jours"}}},
      {"ar",
       // The speed's unit is the one every screen writes, kept after its number.
       {{"rdm-driver-d2-pill-speed", "⚠ \u20661\u2069 مخالفة سرعة · الأقصى " + F + "98 كم/سا" + P},
        {"rdm-kpi-m3-value", L + "96.5" + P},
        {"rdm-kpi-speeding-line", "فوق " + F + "80 كم/سا" + P + " · عرض القائمة"},
        {"rdm-driver-d1-figures", "15 الدورات (2 خارج التخطيط) · " + F + "96.5 م³" + P + " · " + F + "412 كم" + P},
        {"rdm-driver-d1-days", "9 أيام · " + F + "7.4 سا" + P + " عمل/يوم · متوسط المسافة " + F + "18.2 كم" + P},
        {"rdm-mixer-m1-line",
         "23 وصولات · " + F + "161 م³" + P + " · ≈" + F + "540 كم" + P + " · " + F + "6.1 سا/يوم" + P + " · 10 أيام"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    // A fresh rig per language, because the language is an option fixed when the rig is built.
    ScreenRig rig(RigOptions{{"gps.export"}, c.language});
    rig.h.server.on("GET", kReport, LoopbackReply::json(200, kAnswer));
    rig.open();
    // The tiles appear with the answer, so texts read before this point could still belong to the
    // loading state.
    ASSERT_TRUE(rig.waitShown("rdm-kpis"));
    for (const auto& [name, text] : c.texts) EXPECT_EQ(rig.textOf(name), text) << name;
  }
}

TEST(DriverRendementScreen, TheTextsWholeInEveryLocale) {
  // The two C library locales differ in their decimal sign. The English texts must come out the
  // same under both, so 96.5 must not turn into 96,5 through the process locale.
  for (const char* locale : {"C.UTF-8", "fr_FR.UTF-8"}) {
    SCOPED_TRACE(locale);
    // Declared before the rig, so the screen is built, filled and taken down under this locale.
    testsupport::LocaleGuard guard(locale);
    ScreenRig rig;
    rig.h.server.on("GET", kReport, LoopbackReply::json(200, kAnswer));
    rig.open();
    ASSERT_TRUE(rig.waitShown("rdm-kpis"));
    EXPECT_EQ(rig.textOf("rdm-range"), "2026-04-25 → 2026-05-01");
    EXPECT_EQ(rig.textOf("rdm-kpi-rotations-value"), "15");
    EXPECT_EQ(rig.textOf("rdm-kpi-rotations-line"), "12 concrete · 3 outside planning");
    // The volume and distance tiles count the drivers only: the 161 m³ and 540 km of Mixer 1 are
    // not added to them.
    EXPECT_EQ(rig.textOf("rdm-kpi-m3-value"), "96.5");
    EXPECT_EQ(rig.textOf("rdm-kpi-km-value"), "412");
    EXPECT_EQ(rig.textOf("rdm-kpi-speeding-line"), "above 80 km/h · See the list");
    EXPECT_EQ(rig.textOf("rdm-driver-d1-figures"), "15 rotations (2 outside planning) · 96.5 m³ · 412 km");
    EXPECT_EQ(rig.textOf("rdm-driver-d1-days"), "9 days · 7.4 h work/day · avg distance 18.2 km");
    // This driver's answer has no volume, distance or days. They read as zero and are still
    // written, while the average distance, also absent, drops out of the line below.
    EXPECT_EQ(rig.textOf("rdm-driver-d2-figures"), "0 rotations (1 outside planning) · 0 m³ · 0 km");
    EXPECT_EQ(rig.textOf("rdm-driver-d2-days"), "0 days · 0 h work/day");
    EXPECT_EQ(rig.textOf("rdm-driver-d1-pill-speed"), "✓ No speeding");
    EXPECT_EQ(rig.textOf("rdm-driver-d2-pill-speed"), "⚠ 1 speed infraction · max 98 km/h");
    // 0.875 is 87.5 %, and the tie goes up to 88.
    EXPECT_EQ(rig.textOf("rdm-driver-d2-pill-driving"), "Driving 88 %");
    EXPECT_EQ(rig.textOf("rdm-driver-d2-pill-ontime"), "On time 3/4");
    EXPECT_EQ(rig.textOf("rdm-driver-d2-pill-harsh"), "4 harsh driving");
    EXPECT_EQ(rig.textOf("rdm-driver-d2-pill-nogps"), "2 without GPS");
    EXPECT_EQ(rig.textOf("rdm-mixer-m1-line"), "23 notes · 161 m³ · ≈540 km · 6.1 h/day · 10 days");
    EXPECT_EQ(rig.textOf("rdm-mixer-m1-notcounted"), "2 notes to a site with no position (not counted)");
    EXPECT_EQ(rig.textOf("rdm-note-failed-text"), "GPS could not be read (incomplete): T1, T2");
  }
}

TEST(DriverRendementScreen, TheThresholdsOfTheCards) {
  ScreenRig rig;
  rig.h.server.on("GET", kReport, LoopbackReply::json(200, kAnswer));
  rig.open();
  ASSERT_TRUE(rig.waitShown("rdm-kpis"));
  struct Case {
    const char* name;
    const char* text;
    const char* tone;
  };
  // Drivers turn from grey to amber between 0.79 and 0.8 and are green at 1.0. Mixers follow
  // another scale: red at 0.69, amber at 0.7, green at 0.9. A mixer without an index shows a dash
  // instead of 0 %.
  for (const Case& c : {Case{"rdm-driver-d1-index", "79 %", "grey"}, Case{"rdm-driver-d2-index", "80 %", "amber"},
                        Case{"rdm-driver-d3-index", "100 %", "green"}, Case{"rdm-driver-d4-index", "160 %", "green"},
                        Case{"rdm-mixer-m1-index", "69 %", "red"}, Case{"rdm-mixer-m2-index", "70 %", "amber"},
                        Case{"rdm-mixer-m3-index", "90 %", "green"}, Case{"rdm-mixer-m4-index", "—", "grey"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rig.textOf(c.name), c.text);
    // The mixer without an index is checked for its text alone.
    if (std::string(c.name) != "rdm-mixer-m4-index") EXPECT_TRUE(rig.toned(c.name, c.tone));
  }
  // The bar is full at an index of 1.5: 1.6 would be more than full and is held at 1.0, while an
  // index of 1.0 fills two thirds.
  EXPECT_DOUBLE_EQ(rig.findAs<Gtk::ProgressBar>("rdm-driver-d4-bar")->get_fraction(), 1.0);
  EXPECT_NEAR(rig.findAs<Gtk::ProgressBar>("rdm-driver-d3-bar")->get_fraction(), 2.0 / 3.0, 1e-9);
  // Harsh driving at a coverage under one half, or none, is not measured.
  EXPECT_EQ(rig.find("rdm-driver-d1-pill-harsh"), nullptr);
  EXPECT_EQ(rig.find("rdm-driver-d3-pill-harsh"), nullptr);
  // Driver d1 has three departures on time but none counted. Without a count to divide by, the
  // pill is left out instead of reading 3/0.
  EXPECT_EQ(rig.find("rdm-driver-d1-pill-ontime"), nullptr);
  EXPECT_EQ(rig.find("rdm-mixer-m2-notcounted"), nullptr);
  EXPECT_TRUE(rig.shows("rdm-mixer-m2-gps"));
  EXPECT_EQ(rig.find("rdm-mixer-m1-gps"), nullptr);
  // The red note comes above the amber one; a total of one infraction is red.
  EXPECT_LT(rig.placeOf("rdm-note-plant"), rig.placeOf("rdm-note-failed"));
  EXPECT_TRUE(rig.toned("rdm-note-plant-text", "red"));
  EXPECT_TRUE(rig.toned("rdm-note-failed-text", "amber"));
  // The tile adds the drivers' counts, 0 for d1, 1 for d2 and nothing for the two that have no
  // such field.
  EXPECT_EQ(rig.textOf("rdm-kpi-speeding-value"), "1");
  EXPECT_TRUE(rig.toned("rdm-kpi-speeding-value", "red"));
  // The tile opens the infractions.
  ASSERT_TRUE(rig.press("rdm-open-infractions"));
  EXPECT_EQ(rig.router->location().uri(), "/more/infractions");
}

TEST(DriverRendementScreen, NoDriversNoSpeedingAndTheChipsKeepTheirAnswers) {
  ScreenRig rig;
  // The drivers are left out altogether and the settings are empty, so the tiles have to fall back
  // to zero on their own.
  rig.h.server.on("GET", kReport,
                  LoopbackReply::json(200, R"({"vehicles":[{"vehicleId":"m1","name":"Mixer 1"}],"settings":{}})"));
  auto& screen = rig.open();
  ASSERT_TRUE(rig.waitShown("rdm-kpis"));
  EXPECT_EQ(rig.textOf("rdm-kpi-speeding-value"), "0");
  // Zero infractions keep the tile orange; with the single one of the shared answer it is red.
  EXPECT_TRUE(rig.toned("rdm-kpi-speeding-value", "orange"));
  EXPECT_EQ(rig.textOf("rdm-kpi-rotations-value"), "0");
  // The empty message takes the place of the drivers only. The mixers and the explanation stay
  // below it.
  EXPECT_TRUE(rig.shows("live-empty"));
  EXPECT_EQ(rig.textOf("live-empty-message"), "No rotation and no planned trip in this period.");
  EXPECT_TRUE(rig.shows("rdm-mixers"));
  EXPECT_TRUE(rig.shows("rdm-how"));
  EXPECT_TRUE(rig.findAs<fw::ui::Chip>("rdm-period-week")->selected());
  // Taken as the starting count for the chip presses that follow.
  ASSERT_EQ(rig.requestsTo(kReport), 1u);

  rig.findAs<fw::ui::Chip>("rdm-period-lastMonth")->clicked();
  // The request leaves after the click has returned, so the test waits for it to reach the server
  // before reading its query.
  ASSERT_TRUE(rig.waitFor([&] { return rig.requestsTo(kReport) == 2; }));
  EXPECT_EQ(screen.period(), app::RendementPeriod::lastMonth);
  // From 2026-05-01 the last month is the whole of April.
  EXPECT_EQ(rig.h.server.requests().back().queryValue("from"), "2026-04-01");
  EXPECT_EQ(rig.h.server.requests().back().queryValue("to"), "2026-04-30");
  EXPECT_TRUE(rig.findAs<fw::ui::Chip>("rdm-period-lastMonth")->selected());
  EXPECT_FALSE(rig.findAs<fw::ui::Chip>("rdm-period-week")->selected());
  ASSERT_TRUE(rig.waitShown("rdm-kpis"));
  // Back to the week: the kept answer shows at once, nothing is asked again.
  rig.findAs<fw::ui::Chip>("rdm-period-week")->clicked();
  // Lets pending events run first, so that a request started by the click has a chance to be
  // counted below.
  ui_test::pumpPending();
  EXPECT_TRUE(rig.shows("rdm-kpis"));
  EXPECT_EQ(rig.requestsTo(kReport), 2u);
  // The chosen chip again changes nothing.
  rig.findAs<fw::ui::Chip>("rdm-period-week")->clicked();
  ui_test::pumpPending();
  EXPECT_TRUE(rig.findAs<fw::ui::Chip>("rdm-period-week")->selected());
  EXPECT_EQ(rig.requestsTo(kReport), 2u);

  rig.h.server.on("GET", "/api/v1/reports/rendement/export", LoopbackReply::text(200, "a;b\n"));
  ASSERT_TRUE(rig.press(kExport));
  ASSERT_TRUE(rig.waitFor([&] { return !rig.snackText().empty(); }));
  // The export takes the period chosen now, the week, although last month was the range fetched
  // last.
  EXPECT_EQ(rig.h.server.requests().back().query,
            (testsupport::Fields{{"orgId", "o1"}, {"from", "2026-04-25"}, {"to", "2026-05-01"}}));
  // The file name carries both ends of the range, so exports of different periods do not replace
  // one another.
  EXPECT_TRUE(rig.snackText().ends_with("/exports/rendement-2026-04-25-2026-05-01.csv"));
}

TEST(DriverRendementScreen, WhoSeesTheReport) {
  struct Case {
    std::vector<std::string> rights;
    bool report;
  };
  // gps.export suffices alone. reports.export and gps.history.read are each too little, but
  // together they open the report.
  for (const Case& c : {Case{{"reports.export"}, false}, Case{{"gps.history.read"}, false}, Case{{"gps.export"}, true},
                        Case{{"reports.export", "gps.history.read"}, true}}) {
    SCOPED_TRACE(c.rights.front());
    ScreenRig rig(RigOptions{c.rights});
    rig.h.server.on("GET", kReport, LoopbackReply::json(200, kAnswer));
    rig.open();
    if (c.report) {
      ASSERT_TRUE(rig.waitShown("rdm-kpis"));
      EXPECT_TRUE(rig.shows(kExport));
    } else {
      ASSERT_TRUE(rig.waitShown("rdm-denied"));
      EXPECT_EQ(rig.textOf("rdm-denied"),
                "Trip figures need the position-history permission (gps.history.read). Ask an administrator.");
      EXPECT_FALSE(rig.shows(kExport));
      // Gives a request that should not exist the time to start before the count of zero is
      // checked.
      ui_test::pumpPending();
      EXPECT_EQ(rig.requestsTo(kReport), 0u);
    }
  }
  // Without an organisation no right holds there: nothing is asked and nothing exported.
  ScreenRig rig(RigOptions{{"gps.export"}, "en", std::nullopt});
  rig.open();
  ASSERT_TRUE(rig.waitShown("rdm-denied"));
  EXPECT_FALSE(rig.shows(kExport));
  EXPECT_TRUE(rig.h.server.requests().empty());
}

TEST(DriverRendementScreen, LoadingHintThenAFailureWithChipsStillUsable) {
  ScreenRig rig;
  // Holding the first reply keeps the screen loading for as long as the checks need. The released
  // 500 then brings the error, and the second request gets the full answer.
  rig.h.server.on("GET", kReport,
                  testsupport::LoopbackServer::sequence(
                      {LoopbackReply::heldUntilReleased(LoopbackReply::json(500, R"({"message":"down"})")),
                       LoopbackReply::json(200, kAnswer)}));
  rig.open();
  ASSERT_TRUE(rig.waitShown("rdm-loading-hint"));
  EXPECT_EQ(rig.textOf("rdm-loading-hint"), "Reading every truck's GPS… a month can take a minute.");
  EXPECT_TRUE(rig.shows("live-loading"));
  // The reply is released only after the request has reached the server and is being held there.
  ASSERT_TRUE(rig.waitFor([&] { return rig.h.server.waitingCount() == 1; }));
  rig.h.server.releaseHeld();
  ASSERT_TRUE(rig.waitShown("role-aware-error"));
  // Another period is another request, so the failure of the week does not stand in its way. Today
  // gives the same day at both ends.
  rig.findAs<fw::ui::Chip>("rdm-period-today")->clicked();
  ASSERT_TRUE(rig.waitShown("rdm-kpis"));
  EXPECT_EQ(rig.h.server.requests().back().queryValue("from"), "2026-05-01");
  EXPECT_EQ(rig.h.server.requests().back().queryValue("to"), "2026-05-01");
}

TEST(DriverRendementScreen, ADriverCardOpensThatDriversDetailForTheSamePeriod) {
  ScreenRig rig;
  rig.h.server.on("GET", kReport, LoopbackReply::json(200, kAnswer));
  rig.h.server.on("GET", "/api/v1/reports/rendement/driver", LoopbackReply::json(200, R"({"rotations":[]})"));
  rig.router->go("/more");
  rig.open();
  ASSERT_TRUE(rig.waitShown("rdm-driver-d2"));
  // On the first of the month this period is a single day, 2026-05-01, which tells it apart from
  // the starting week in the driver's query below.
  rig.findAs<fw::ui::Chip>("rdm-period-month")->clicked();
  ASSERT_TRUE(rig.waitFor([&] { return rig.requestsTo(kReport) == 2; }));
  ASSERT_TRUE(rig.press("rdm-driver-d2"));
  const fw::RoutePage& top = rig.router->stack().top();
  // A detached page brings its own builder. The test calls it and shows the resulting widget
  // itself, in place of the report.
  ASSERT_EQ(top.kind, fw::RoutePage::Kind::detached);
  Gtk::Widget* page = top.builder(*rig.router, top.match);
  ASSERT_NE(page, nullptr);
  rig.show(*page);
  ASSERT_TRUE(rig.waitShown("rdm-rotations-title"));
  // The detail answer has no driver object, so the name in the title must have come along from the
  // pressed card.
  EXPECT_EQ(rig.findAs<Gtk::Label>("rdm-detail-bar-title")->get_text(), "Badr");
  EXPECT_EQ(rig.h.server.requests().back().query,
            (testsupport::Fields{{"orgId", "o1"}, {"from", "2026-05-01"}, {"to", "2026-05-01"}, {"driverId", "d2"}}));
}

TEST(RendementNumbers, PercentTiesAwayFromZero) {
  testsupport::LocaleGuard guard("fr_FR.UTF-8");
  // 104.5 is the telling value: rounding ties to the even number would give 104, whereas 87.5
  // becomes 88 under either rule. The French locale also checks that the percent text does not
  // change with it.
  EXPECT_EQ(app::rendement::percent(1.045), "105 %");
  EXPECT_EQ(app::rendement::percent(0.875), "88 %");
}

}  // namespace rendementScreenTest
