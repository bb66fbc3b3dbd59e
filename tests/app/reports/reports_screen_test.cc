/*
 * Runs the trip reports screen in a window against a loopback server and checks what it shows,
 * what it requests and what its export leaves behind. A test usually sets the server's answer,
 * opens the screen, waits for a named view and then reads labels, recorded requests, clipboard and
 * snack bar through the rig. Loading is asynchronous, so a check made before its wait could see an
 * earlier state. The rig's clock starts at 2026-05-01T10:00:00Z and its zone is Algiers, one hour
 * ahead of UTC; the expected times follow from both.
 */
#include <gtest/gtest.h>

#include <support/locale_guard.h>
#include <ui/segmented_choice.h>

#include "features/reports/reports_screen.h"
#include "reports_rig.h"

namespace reportsScreenTest {

using namespace std::chrono_literals;
using reportstest::LoopbackReply;
using reportstest::ReportsRig;
using reportstest::RigOptions;

constexpr const char* kTrips = "/api/v1/reports/trips";
// The widget name ends in the export's path without the "/api/v1" that the request carries.
constexpr const char* kExportButton = "report-export-/reports/export";

// The three rows differ on purpose: a full one, one without trips or times, and one with figures
// sent as texts and no end time. 12.25, 30.5, 19.25 and 44.5 lie exactly on a rounding half, so
// the texts built from them show which way halves go.
constexpr const char* kAnswer = R"({
  "trips": [
    {"vehicleId": "v1", "vehicle": "Mixer 1", "plate": "12-345", "count": 1, "distanceKm": 12.25,
     "durationMin": 30.5, "from": "2026-04-30T06:00:00Z", "to": "2026-04-30T15:30:00Z"},
    {"vehicleId": "v2", "vehicle": "Mixer 2", "count": 0, "distanceKm": 0, "durationMin": 0},
    {"vehicleId": "v3", "vehicle": "Mixer 3", "count": "2", "distanceKm": "7", "durationMin": 14,
     "from": "2026-04-29T22:00:00Z"}
  ],
  "totals": {"vehicles": 3, "distanceKm": "19.25", "durationMin": 44.5}
})";

struct ScreenRig : ReportsRig {
  explicit ScreenRig(RigOptions options = {}) : ReportsRig(std::move(options)) {}
  // The screen is a managed widget: the window that shows it owns it, and the returned reference
  // holds no longer than that.
  app::ReportsScreen& open() { return show(*Gtk::make_managed<app::ReportsScreen>(container(), *router)); }
};

TEST(ReportsScreen, WhatEachAccessShows) {
  struct Case {
    std::vector<std::string> rights;
    bool exportShown;
    // Also the prefix of the title label's name, which is the view's name followed by "-title".
    const char* view;  // the view that shows
    // Null for the one case with full access, which skips the checks that nothing was loaded.
    const char* title;
  };
  const Case cases[] = {
      {{}, false, "rep-locked", "No reports access"},
      {{"gps.history.read"}, false, "rep-locked", "No reports access"},
      {{"reports.export"}, true, "rep-unavailable", "Trip figures are not available to your role"},
      {{"reports.export", "gps.history.read"}, true, "rep-period", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    ScreenRig rig(RigOptions{c.rights});
    rig.h.server.on("GET", kTrips, LoopbackReply::json(200, kAnswer));
    rig.open();
    ASSERT_TRUE(rig.waitShown(c.view));
    EXPECT_EQ(rig.shows(kExportButton), c.exportShown);
    if (c.title) {
      EXPECT_EQ(rig.textOf(std::string(c.view) + "-title"), c.title);
      EXPECT_FALSE(rig.shows("rep-period"));
      // Lets work that is already queued run first; without it a request about to be sent would be
      // missed and the zero count would prove little.
      ui_test::pumpPending();
      EXPECT_EQ(rig.requestsTo(kTrips), 0u);
    }
  }
}

TEST(ReportsScreen, ThePeriodsFetchEachWithANewEnd) {
  ScreenRig rig;
  rig.h.server.on("GET", kTrips, LoopbackReply::json(200, kAnswer));
  auto& screen = rig.open();
  ASSERT_TRUE(rig.waitShown("rep-summary"));
  ASSERT_EQ(rig.requestsTo(kTrips), 1u);
  // Seven days back from the clock's 10:00:00, in UTC with milliseconds, whatever the
  // organisation's zone.
  EXPECT_EQ(rig.h.server.requests().back().queryValue("from"), "2026-04-24T10:00:00.000Z");
  EXPECT_EQ(rig.h.server.requests().back().queryValue("to"), "2026-05-01T10:00:00.000Z");
  auto* period = rig.findAs<fw::ui::SegmentedChoice>("rep-period");
  ASSERT_NE(period, nullptr);
  EXPECT_EQ(period->selected(), 0);

  // The rig's clock reads this field at the time of the call, so the next fetch sees 10:01:30 and
  // its 30 days start on 1 April at that same time.
  rig.now += 90s;
  rig.findAs<Gtk::RadioButton>("rep-period-30")->set_active(true);
  ASSERT_TRUE(rig.waitFor([&] { return rig.requestsTo(kTrips) == 2; }));
  EXPECT_EQ(screen.days(), 30);
  EXPECT_EQ(rig.h.server.requests().back().queryValue("from"), "2026-04-01T10:01:30.000Z");
  EXPECT_EQ(rig.h.server.requests().back().queryValue("to"), "2026-05-01T10:01:30.000Z");

  // The clock has to move again: a new end makes new parameters, so seven days asks a third time
  // instead of matching the first request.
  rig.now += 60s;
  rig.findAs<Gtk::RadioButton>("rep-period-7")->set_active(true);
  ASSERT_TRUE(rig.waitFor([&] { return rig.requestsTo(kTrips) == 3; }));
  EXPECT_EQ(rig.h.server.requests().back().queryValue("to"), "2026-05-01T10:02:30.000Z");
  EXPECT_EQ(screen.days(), 7);
  // The export follows the period on show, its file named after the end, without colons or
  // fraction.
  ASSERT_TRUE(rig.waitShown("rep-summary"));
  rig.h.server.on("GET", "/api/v1/reports/export", LoopbackReply::text(200, "csv\n"));
  ASSERT_TRUE(rig.press(kExportButton));
  // The clipboard starts as "<untouched>", so this text can come only from the export's answer.
  ASSERT_TRUE(rig.waitFor([&] { return rig.clipboard == "csv\n"; }));
  const auto& exported = rig.h.server.requests().back();
  EXPECT_EQ(exported.queryValue("orgId"), "o1");
  EXPECT_EQ(exported.queryValue("type"), "trips");
  EXPECT_EQ(exported.queryValue("from"), "2026-04-24T10:02:30.000Z");
  EXPECT_EQ(exported.queryValue("to"), "2026-05-01T10:02:30.000Z");
  // The message is waited for on its own, since the clipboard being filled does not mean that it
  // already shows.
  ASSERT_TRUE(rig.waitFor([&] { return !rig.snackText().empty(); }));
  // Just the end of the path is compared, because the scratch directory in front of it belongs to
  // the rig.
  EXPECT_TRUE(rig.snackText().ends_with("/exports/trips-2026-05-01T10-02-30Z.csv")) << rig.snackText();
}

TEST(ReportsScreen, TheCardsTextsWholeInEveryLocale) {
  // The process locale must not leak into the texts: under fr_FR, C-library formatting would write
  // 19,3, while the user's language here is English and wants 19.3.
  for (const char* locale : {"C.UTF-8", "fr_FR.UTF-8"}) {
    SCOPED_TRACE(locale);
    testsupport::LocaleGuard guard(locale);
    ScreenRig rig;
    rig.h.server.on("GET", kTrips, LoopbackReply::json(200, kAnswer));
    rig.open();
    ASSERT_TRUE(rig.waitShown("rep-summary"));
    // Halves round away from zero: 19.25 gives 19.3 and 44.5 gives 45, where rounding to even
    // would give 19.2 and 44.
    EXPECT_EQ(rig.textOf("rep-total"), "Fleet total: 3 · 19.3 km · 45 min");
    // Times are in the organisation's zone, so 10:00Z reads 11:00. The left-to-right isolate and
    // its closing mark keep the two dates in order inside right-to-left text.
    EXPECT_EQ(rig.textOf("rep-period-line"), "\u20662026-04-24 11:00 → 2026-05-01 11:00\u2069");
    EXPECT_EQ(rig.textOf("rep-vehicle-0-title"), "Mixer 1 · 12-345");
    EXPECT_EQ(rig.textOf("rep-vehicle-0-figures"), "1 trip · 12.3 km · 31 min");
    EXPECT_EQ(rig.textOf("rep-vehicle-0-span"), "\u20662026-04-30 07:00 → 2026-04-30 16:30\u2069");
    EXPECT_EQ(rig.textOf("rep-vehicle-1-figures"), "0 trips · 0 km · 0 min");
    // With neither a start nor an end the line is empty, without a lone arrow.
    EXPECT_EQ(rig.textOf("rep-vehicle-1-span"), "");
    EXPECT_EQ(rig.textOf("rep-vehicle-2-figures"), "2 trips · 7 km · 14 min");
    // A missing end leaves the arrow with nothing after it, and 22:00Z still falls on the 29th as
    // 23:00.
    EXPECT_EQ(rig.textOf("rep-vehicle-2-span"), "\u20662026-04-29 23:00 → \u2069");
  }
}

TEST(ReportsScreen, FiguresInTheUsersLanguage) {
  // A French decimal comma; in Arabic each figure keeps its unit after it, isolated with it.
  const struct {
    const char* language;
    // The line's end only; the words before the figures are not compared.
    const char* total;
  } cases[] = {
      {"fr", "3 · 19,3 km · 45 min"},
      {"ar", "\u20663\u2069 · \u206819.3 كم\u2069 · \u206845 د\u2069"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    ScreenRig rig(RigOptions{{"reports.export", "gps.history.read"}, c.language});
    rig.h.server.on("GET", kTrips, LoopbackReply::json(200, kAnswer));
    rig.open();
    ASSERT_TRUE(rig.waitShown("rep-summary"));
    EXPECT_TRUE(rig.textOf("rep-total").ends_with(c.total)) << rig.textOf("rep-total");
  }
}

TEST(ReportsScreen, AnEmptyAnswerShowsTheEmptyViewAndNoOrganisationAsksNothing) {
  {
    // The block closes this rig, and waits for its detached tasks, before the next one is built.
    ScreenRig rig;
    rig.h.server.on("GET", kTrips, LoopbackReply::json(200, R"({"trips":[],"totals":{"vehicles":0}})"));
    rig.open();
    ASSERT_TRUE(rig.waitShown("live-empty"));
    EXPECT_EQ(rig.textOf("live-empty-message"), "No trips in this period.");
    // An empty period can still be exported, as the button depends on the rights and not on the
    // rows.
    EXPECT_TRUE(rig.shows(kExportButton));
  }
  // Without an organisation the member holds no rights there: nothing is asked.
  ScreenRig rig(RigOptions{{"reports.export", "gps.history.read"}, "en", std::nullopt});
  rig.open();
  ASSERT_TRUE(rig.waitShown("rep-locked"));
  ui_test::pumpPending();
  EXPECT_FALSE(rig.shows(kExportButton));
  EXPECT_TRUE(rig.h.server.requests().empty());
}

TEST(ReportsScreen, AFailureShowsItsErrorAndTheRetryLoadsAgain) {
  ScreenRig rig;
  // One answer per load, in this order: the refused role, the server failure, then the figures.
  rig.h.server.on(
      "GET", kTrips,
      testsupport::LoopbackServer::sequence({LoopbackReply::json(403, R"({"message":"no"})"),
                                             LoopbackReply::json(500, "{}"), LoopbackReply::json(200, kAnswer)}));
  rig.open();
  ASSERT_TRUE(rig.waitShown("role-locked"));
  rig.now += 1s;
  // The period choice stays usable after a 403, and changing it is what sends the second request.
  rig.findAs<Gtk::RadioButton>("rep-period-30")->set_active(true);
  ASSERT_TRUE(rig.waitShown("live-error"));
  EXPECT_FALSE(rig.shows("role-locked"));
  ASSERT_TRUE(rig.press("live-error-action"));
  ASSERT_TRUE(rig.waitShown("rep-summary"));
  // Three loads for three actions, so no failure was retried by itself.
  EXPECT_EQ(rig.requestsTo(kTrips), 3u);
}

}  // namespace reportsScreenTest
