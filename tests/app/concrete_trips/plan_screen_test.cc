// The concrete plan screen under Xvfb against a loopback server: the request for each
// day and filter, a day seen before shown at once, calendar days across the end of
// February and a summer-time change, the picker's reach, the empty texts, the progress
// bar, the trip chips, the print button before and during a reload and what it prints,
// the view without the planning right, and the way to the order, the catalogue and the
// order sheet.
#include <gtest/gtest.h>
#include <router/router.h>
#include <support/zone_guard.h>
#include <ui/chip.h>
#include <ui/date_picker.h>
#include <ui/progress_line.h>

#include <deque>
#include <map>

#include "app/concrete_trips/concrete_trips_rig.h"
#include "app/delivery_notes/plant_note_fonts.h"
#include "app/delivery_notes/test_print_dialog.h"
#include "components/day_time_dialogs.h"
#include "components/plan_day_range.h"
#include "features/concrete_trips/plan_screen.h"
#include "framework/ui/finalised.h"

using namespace concretetrips;

namespace {

// The default rights: reading the plan and managing it. Tests on missing rights pass their own
// list.
const char* const kPlanRights[] = {"planning.read", "planning.manage"};

// The delivery date is fixed whatever day the order is served under, and tripCount is 2 whatever
// trips are sent. TheOrderCards relies on the latter to tell the server's total from a count of
// the chips.
Json planOrder(const std::string& id, const std::string& status, double requested, double delivered) {
  return Json{{"id", id},
              {"requestNumber", "CR-" + id},
              {"status", status},
              {"requestedVolumeM3", requested},
              {"deliveryDate", "2026-03-14"},
              {"customer", {{"id", "c1"}, {"name", "Sotravo"}}},
              {"mix", {{"id", "m1"}, {"code", "B25"}, {"name", "Béton 25"}}},
              {"aggregates", {{"requestedVolumeM3", requested}, {"deliveredVolumeM3", delivered}, {"tripCount", 2}}}};
}

// The answer of one day: the orders given, their trips, a summary.
Json planAnswer(Json orders, Json trips = Json::array()) {
  // requestCount follows the orders given; the other figures are constants, which is why the tests
  // can expect "3/7" trucks and 1 pump on an empty day too.
  return Json{{"requests", orders},
              {"trips", trips},
              {"summary",
               {{"requestedVolumeM3", 32},
                {"requestCount", orders.size()},
                {"pumpRequiredCount", 1},
                {"assignedTruckCount", 3},
                {"availableTruckCount", 7}}}};
}

// Serves plan days out of a table that the tests fill, and counts the reads. The usual order is to
// fill days, call open(), then drive the screen by its widget names.
class PlanRig : public TripsRig {
 public:
  explicit PlanRig(std::vector<std::string> rights = {std::begin(kPlanRights), std::end(kPlanRights)},
                   std::string language = "en")
      : TripsRig(std::move(rights), std::move(language)) {
    // Set in the constructor, so it is in place before open() builds the screen.
    h.extraOverrides.push_back(app::planPrintFontDirProvider.overrideWithValue(plantnotetest::kFontDir));
    router = planRouter();
    // The table is looked up when a request arrives, not when the rig is built, so a test may add
    // or change days up to the moment it asks for them.
    h.server.on("GET", "/api/v1/concrete-requests", [this](const RecordedRequest& r) {
      // The key is the date, a bar and the status, such as "2026-03-01|pending"; without a filter
      // it ends at the bar.
      const std::string key = r.queryValue("date").value_or("") + "|" + r.queryValue("status").value_or("");
      if (stallFrom && dayReads() > *stallFrom) return LoopbackReply::stalled();
      const auto found = days.find(key);
      // A key that is not in the table is answered as an empty day, not as an error. Today's first
      // read, which most tests let pass, needs no entry for that reason.
      return LoopbackReply::json(200, (found == days.end() ? planAnswer(Json::array()) : found->second).dump());
    });
  }
  // The screen holds a reference to the router and the server's handler reads days. Both are
  // members here and are destroyed before the base class, so closing has to happen while they
  // still exist.
  ~PlanRig() { close(); }

  // Shows a managed widget, so the rig's window side owns it; screen is a plain pointer for the
  // tests' use.
  app::ConcretePlanScreen& open() {
    screen = &show(*Gtk::make_managed<app::ConcretePlanScreen>(container(), *router));
    return *screen;
  }
  // The day and status filter of every plan day read, in order.
  std::vector<std::string> dayRequests() const {
    // Repeats are kept and the order is that of arrival, so a day read twice shows up as two
    // entries.
    std::vector<std::string> seen;
    for (const RecordedRequest& r : h.server.requests())
      if (r.method == "GET" && r.path == "/api/v1/concrete-requests")
        seen.push_back(r.queryValue("date").value_or("") + "|" + r.queryValue("status").value_or(""));
    return seen;
  }
  std::size_t dayReads() const { return h.server.countOf("GET", "/api/v1/concrete-requests"); }
  // Both conditions are needed: date() changes as soon as a day is chosen, and a board may still
  // be standing from the day before.
  bool boardOf(const std::string& day) {
    return waitFor([&] { return shows("plan-board") && screen->date() == day; });
  }
  std::string emptyText() { return shows("live-empty") ? textOf("live-empty-message") : "<none>"; }

  // Answers by "date|status"; see the handler for how a missing key is treated.
  std::map<std::string, Json> days;
  std::optional<std::size_t> stallFrom;  // the reads after this many hang
  std::unique_ptr<fw::Router> router;
  // Null until open() is called, and boardOf() reads through it, so open() comes first.
  app::ConcretePlanScreen* screen = nullptr;
};

}  // namespace

// Checks the two pure functions behind the cards, without a window or a server.
TEST(PlanScreenRules, ProgressAndTripChips) {
  struct Case {
    double requested, delivered, fraction;
  };
  // The fraction is delivered over requested, held between 0 and 1: 6 of 24 gives 0.25, 12 of 8
  // would be 1.5 and gives 1, and -1 of 8 gives 0. A requested volume of zero or less gives 0,
  // with no division.
  for (const Case& c : std::vector<Case>{{0, 5, 0}, {-2, 1, 0}, {24, 6, 0.25}, {8, 12, 1}, {8, -1, 0}}) {
    app::PlanAggregates a;
    a.requestedVolumeM3 = c.requested;
    a.deliveredVolumeM3 = c.delivered;
    EXPECT_DOUBLE_EQ(app::planProgress(a), c.fraction) << c.requested << " " << c.delivered;
  }
  // Without a vehicle a dash stands in its place. The decimal sign follows the language, 7.5 or
  // 7,5, and the Arabic chip isolates the volume so that number and unit stay together in
  // right-to-left text.
  app::ConcreteTrip trip;
  trip.tripNumber = 3;
  trip.plannedVolumeM3 = 7.5;
  EXPECT_EQ(app::planTripChipText(trip, "en"), "#3 — 7.5 m³");
  EXPECT_EQ(app::planTripChipText(trip, "fr"), "#3 — 7,5 m³");
  EXPECT_EQ(app::planTripChipText(trip, "ar"), "#3 — \u20687.5 م³\u2069");
  // With a vehicle the name replaces the dash, and once there is a plate, the plate is shown
  // instead of the name.
  trip.vehicle = app::NamedRef{"v1", "Toupie 1"};
  EXPECT_EQ(app::planTripChipText(trip, "en"), "#3 Toupie 1 7.5 m³");
  trip.vehicle->plate = "10123-116-16";
  EXPECT_EQ(app::planTripChipText(trip, "en"), "#3 10123-116-16 7.5 m³");
}

// Follows the reads through the server's list: four different pairs of day and filter cost four
// reads, and coming back to a pair already seen costs none.
TEST(PlanScreenView, EachDayAndFilterIsReadOnceAndShownAgainAtOnce) {
  PlanRig rig;
  rig.days["2026-02-28|"] = planAnswer(Json::array({planOrder("o1", "scheduled", 24, 6)}));
  rig.days["2026-03-01|"] = planAnswer(Json::array({planOrder("o2", "pending", 8, 0)}));
  auto& screen = rig.open();
  ASSERT_TRUE(rig.waitShown("plan-board"));
  const std::string today = screen.date();
  EXPECT_EQ(today, Glib::DateTime::create_now_local().format("%Y-%m-%d").raw());
  // One read for the opening day, with no status; the expected list at the end starts with it.
  EXPECT_EQ(rig.dayRequests(), std::vector<std::string>{today + "|"});

  screen.showDay("2026-02-28");
  ASSERT_TRUE(rig.waitShown("plan-order-o1"));
  EXPECT_EQ(rig.textOf("plan-day-text"), "28/02/2026");
  // 2026 is no leap year, so the day after 28 February is 1 March.
  ASSERT_TRUE(rig.press("plan-day-forward"));
  ASSERT_TRUE(rig.waitShown("plan-order-o2"));
  EXPECT_EQ(screen.date(), "2026-03-01");
  ASSERT_TRUE(rig.press("plan-chip-pending"));
  // No entry exists for "2026-03-01|pending", so no order card can be waited for. The count is
  // used instead: today, the 28th, the 1st, and the 1st filtered.
  ASSERT_TRUE(rig.waitFor([&] { return rig.dayRequests().size() == 4; }));
  EXPECT_EQ(screen.status(), "pending");
  EXPECT_TRUE(rig.findAs<fw::ui::Chip>("plan-chip-pending")->selected());
  // Pressing the selected chip keeps it.
  ASSERT_TRUE(rig.press("plan-chip-pending"));
  EXPECT_EQ(screen.status(), "pending");
  EXPECT_TRUE(rig.findAs<fw::ui::Chip>("plan-chip-pending")->selected());
  ASSERT_TRUE(rig.press("plan-chip-all"));
  // Back on a day and a filter seen before: the board at once, no loading view, no read.
  ASSERT_TRUE(rig.waitShown("plan-order-o2"));
  // The checks that follow do not wait: a day seen before has to be on the board by the time the
  // press returns.
  ASSERT_TRUE(rig.press("plan-day-back"));
  EXPECT_TRUE(rig.shows("plan-order-o1"));
  EXPECT_FALSE(rig.shows("live-loading"));
  EXPECT_EQ(screen.date(), "2026-02-28");
  // Runs pending work first, so that a read started by going back would have its chance to appear
  // in the list.
  ui_test::pumpPending();
  EXPECT_EQ(rig.dayRequests(),
            (std::vector<std::string>{today + "|", "2026-02-28|", "2026-03-01|", "2026-03-01|pending"}));
  // The organisation must be named on every plan read, whichever day or filter it was for.
  for (const RecordedRequest& r : rig.h.server.requests())
    if (r.path == "/api/v1/concrete-requests") EXPECT_EQ(r.queryValue("orgId"), "org-1");

  ASSERT_TRUE(rig.press("plan-day-today"));
  EXPECT_EQ(screen.date(), today);
}

// Days browsed back and forth while the screen stays open: the order cards of a day no
// longer shown are finalised; only the shown day's stay alive.
TEST(PlanScreenView, BrowsedDaysLeaveOnlyTheShownCardsAlive) {
  // The cards of each day shown, watched until GLib finalises them; outlives the rig.
  std::deque<ui_test::Finalised> days;
  PlanRig rig;
  // Two cards on this day and one on the other, so a leak of part of a day's cards is noticed as
  // well.
  rig.days["2026-02-28|"] =
      planAnswer(Json::array({planOrder("o1", "scheduled", 24, 6), planOrder("o3", "pending", 4, 0)}));
  rig.days["2026-03-01|"] = planAnswer(Json::array({planOrder("o2", "pending", 8, 0)}));
  auto& screen = rig.open();
  ASSERT_TRUE(rig.waitShown("plan-board"));
  // Watches the cards that show now.
  const auto watchShown = [&](std::vector<std::string> names) -> ui_test::Finalised& {
    // The deque matters: adding at its end leaves references to earlier elements valid, and the
    // loop below holds such references. A vector could move its elements and leave them dangling.
    ui_test::Finalised& day = days.emplace_back();
    for (const auto& name : names) {
      Gtk::Widget* card = rig.find(name);
      // A missing card is recorded as a failure and the loop goes on; the null pointer is not
      // watched.
      EXPECT_NE(card, nullptr) << name;
      if (card) day.watch(*card);
    }
    return day;
  };
  screen.showDay("2026-02-28");
  ASSERT_TRUE(rig.waitShown("plan-order-o1"));
  // Both days have been read by the end of the first round, so the later rounds cover going back
  // and forth over days already held.
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    // The watch has to be set while the cards still show; after the press they can no longer be
    // found by name.
    ui_test::Finalised& february = watchShown({"plan-order-o1", "plan-order-o3"});
    ASSERT_TRUE(rig.press("plan-day-forward"));
    ASSERT_TRUE(rig.waitShown("plan-order-o2"));
    // Waits instead of checking at once, since the old cards may be finalised a little after the
    // new ones appear.
    EXPECT_TRUE(rig.waitFor([&] { return february.alive() == 0; })) << february.alive() << " cards of the 28th alive";
    ui_test::Finalised& march = watchShown({"plan-order-o2"});
    ASSERT_TRUE(rig.press("plan-day-back"));
    ASSERT_TRUE(rig.waitShown("plan-order-o1"));
    EXPECT_TRUE(rig.waitFor([&] { return march.alive() == 0; })) << march.alive() << " cards of the 1st alive";
  }
}

// Paris has a 23-hour day on 2026-03-29 and a 25-hour day on 2026-10-25. Stepping by 24 hours from
// midnight would go wrong there: 25 October plus 24 hours is still the 25th at 23:00, and 30 March
// minus 24 hours is the 28th at 23:00.
TEST(PlanScreenView, DaysAreCalendarDaysAcrossLeapYearsAndSummerTime) {
  testsupport::ZoneGuard zone("Europe/Paris");
  PlanRig rig;
  auto& screen = rig.open();
  ASSERT_TRUE(rig.waitShown("plan-board"));
  struct Case {
    std::string from;
    int step;
    std::string to;
  };
  const std::vector<Case> cases = {
      {"2026-02-28", 1, "2026-03-01"},  {"2026-03-01", -1, "2026-02-28"}, {"2028-02-28", 1, "2028-02-29"},
      {"2028-03-01", -1, "2028-02-29"}, {"2026-03-28", 1, "2026-03-29"},  {"2026-03-29", 1, "2026-03-30"},
      {"2026-03-30", -1, "2026-03-29"}, {"2026-10-25", 1, "2026-10-26"},  {"2026-10-26", -1, "2026-10-25"},
      {"2026-12-31", 1, "2027-01-01"},
  };
  // The date is read straight after the step: it changes in the call itself, without waiting for
  // the server's answer.
  for (const Case& c : cases) {
    screen.showDay(c.from);
    screen.stepDay(c.step);
    EXPECT_EQ(screen.date(), c.to) << c.from << " " << c.step;
  }
  // A day that does not parse stays as it is.
  screen.showDay("soon");
  // A text that is no date has no next day, so stepping leaves it alone and must not throw or jump
  // to today.
  screen.stepDay(1);
  EXPECT_EQ(screen.date(), "soon");
}

// The reach is 365 days either way, counted from the shown day and not from today. Around 14 March
// 2026 that is 14 March 2025 to 14 March 2027, as no 29 February lies between.
TEST(PlanScreenView, ThePickerReachesAYearAroundTheShownDay) {
  PlanRig rig;
  auto& screen = rig.open();
  ASSERT_TRUE(rig.waitShown("plan-board"));
  screen.showDay("2026-03-14");
  ASSERT_TRUE(rig.press("plan-day-pick"));
  ASSERT_TRUE(rig.waitShown("plan-day-dialog"));
  auto* dialog = rig.findAs<app::DayDialog>("plan-day-dialog");
  EXPECT_EQ(dialog->day(), Glib::Date(14, Glib::Date::MARCH, 2026)) << "it opens on the shown day";
  // One day beyond the reach: the dialog then holds no day at all, rather than the nearest one
  // allowed.
  dialog->selectDay(Glib::Date(13, Glib::Date::MARCH, 2025));
  EXPECT_FALSE(dialog->day()) << "366 days back";
  dialog->selectDay(Glib::Date(14, Glib::Date::MARCH, 2025));
  EXPECT_TRUE(dialog->day()) << "365 days back";
  dialog->selectDay(Glib::Date(15, Glib::Date::MARCH, 2027));
  EXPECT_FALSE(dialog->day()) << "366 days on";
  // The refused day just before left the dialog without a day, so an allowed one is chosen again
  // before OK is pressed.
  dialog->selectDay(Glib::Date(14, Glib::Date::MARCH, 2027));
  ASSERT_TRUE(dialog->day());
  ASSERT_TRUE(rig.press("day-dialog-ok"));
  ASSERT_TRUE(rig.waitFor([&] { return screen.date() == "2027-03-14"; }));
  // Closing the picker changes nothing.
  ASSERT_TRUE(rig.press("plan-day-pick"));
  ASSERT_TRUE(rig.waitShown("plan-day-dialog"));
  ASSERT_TRUE(rig.press("day-dialog-cancel"));
  // Gives a change of day that came late the chance to show before the date is compared.
  ui_test::pumpPending();
  EXPECT_EQ(screen.date(), "2027-03-14");
}

// Both reads bring the same empty answer, so the choice between the two texts has to come from
// whether a filter is set, not from the reply.
TEST(PlanScreenView, EmptyDaysSayWhetherAFilterIsSet) {
  PlanRig rig;
  auto& screen = rig.open();
  screen.showDay("2026-03-14");
  rig.days["2026-03-14|"] = planAnswer(Json::array());
  ASSERT_TRUE(rig.boardOf("2026-03-14"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.emptyText() == "No concrete orders for this day."; }));
  ASSERT_TRUE(rig.press("plan-chip-completed"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.emptyText() == "No missions match this filter."; }));
  // The filter goes to the server as a status in the query; the screen does not just hide cards.
  EXPECT_EQ(rig.dayRequests().back(), "2026-03-14|completed");
  // The day's counts stand above either text.
  EXPECT_EQ(rig.findAs<app::PlanStatTile>("plan-stat-trucks")->valueText(), "3/7");
  // The counts come from the summary in planAnswer, which is why one pump is shown although the
  // day has no orders.
  EXPECT_EQ(rig.findAs<app::PlanStatTile>("plan-stat-orders")->labelText(), "Orders");
  EXPECT_EQ(rig.findAs<app::PlanStatTile>("plan-stat-pump")->valueText(), "1");
}

// Two contrasting orders: one with nothing requested, no customer and no trips, the other
// delivered beyond its volume and with three trips.
TEST(PlanScreenView, TheOrderCards) {
  PlanRig rig;
  Json zero = planOrder("o0", "pending", 0, 0);
  // Takes the customer out altogether; the card then shows a dash in its place.
  zero.erase("customer");
  zero["requester"] = {{"id", "u1"}, {"name", "Nadia"}};
  zero["constructionSite"] = {{"id", "s1"}, {"name", "Tower B"}};
  // Needed but with no pump chosen, which the card words as "Pump required". The other order has a
  // pump vehicle, and its name, "Boom 36", stands there instead.
  zero["pumpRequired"] = true;
  // 12 m³ delivered of 8 requested: the bar stops at full, while the totals still say 12.
  Json over = planOrder("o1", "in_progress", 8, 12);
  over["pumpRequired"] = true;
  over["pumpVehicle"] = {{"id", "p1"}, {"name", "Boom 36"}};
  // One trip for each form of the chip: t1 has a plate, t2 a name alone, and t3 no vehicle.
  const Json trips = Json::array({
      {{"id", "t1"},
       {"requestId", "o1"},
       {"tripNumber", 1},
       {"status", "delivered"},
       {"plannedVolumeM3", 8},
       {"vehicle", {{"id", "v1"}, {"name", "Toupie 1"}, {"plate", "10123-116-16"}}}},
      {{"id", "t2"},
       {"requestId", "o1"},
       {"tripNumber", 2},
       {"status", "planned"},
       {"plannedVolumeM3", 4},
       {"vehicle", {{"id", "v2"}, {"name", "Toupie 2"}}}},
      {{"id", "t3"}, {"requestId", "o1"}, {"tripNumber", 3}, {"status", "planned"}, {"plannedVolumeM3", 2.5}},
  });
  rig.days["2026-03-14|"] = planAnswer(Json::array({zero, over}), trips);
  auto& screen = rig.open();
  screen.showDay("2026-03-14");
  ASSERT_TRUE(rig.waitShown("plan-order-o1"));
  auto& zeroCard = *rig.find("plan-order-o0");
  auto& overCard = *rig.find("plan-order-o1");
  auto text = [](Gtk::Widget& card, const std::string& name) {
    // Searches inside one card, since both cards use the same widget names and a search of the
    // whole window could not tell them apart.
    const std::vector<std::string> found = TripsRig::textsUnder(card, name);
    return found.empty() ? std::string("<none>") : found.front();
  };
  auto fraction = [](Gtk::Widget& card) {
    return fw::ui::findWidgetAs<fw::ui::ProgressLine>(card, "plan-order-progress")->get_fraction();
  };
  EXPECT_EQ(text(zeroCard, "plan-order-customer"), "—");
  EXPECT_EQ(text(zeroCard, "plan-order-number"), "CR-o0");
  EXPECT_EQ(text(zeroCard, "plan-order-requester"), "Requested by: Nadia");
  EXPECT_EQ(text(zeroCard, "plan-order-line"), "B25 · 0 m³ · Tower B · Pump required");
  EXPECT_DOUBLE_EQ(fraction(zeroCard), 0.0);
  EXPECT_TRUE(TripsRig::textsUnder(zeroCard, "plan-trip-chip").empty());

  EXPECT_EQ(text(overCard, "plan-order-customer"), "Sotravo");
  EXPECT_EQ(text(overCard, "plan-order-requester"), "<none>");
  EXPECT_EQ(text(overCard, "plan-order-line"), "B25 · 8 m³ · Boom 36");
  EXPECT_DOUBLE_EQ(fraction(overCard), 1.0);
  // "Deliveries 2" beside three chips shows that the totals come from the order's aggregates and
  // not from counting trips. The in-progress and planned volumes are absent from the JSON and read
  // as 0.
  EXPECT_EQ(text(overCard, "plan-order-totals"), "Delivered 12 m³ · In progress 0 m³ · Planned 0 m³ · Deliveries 2");
  EXPECT_EQ(TripsRig::textsUnder(overCard, "plan-trip-chip"),
            (std::vector<std::string>{"#1 10123-116-16 8 m³", "#2 Toupie 2 4 m³", "#3 — 2.5 m³"}));
  EXPECT_EQ(text(overCard, "plan-order-status"), "In progress");

  // Pressing the card goes to the order's own page, with its id as the last part of the path.
  ASSERT_TRUE(rig.press("plan-order-o1"));
  EXPECT_EQ(rig.router->location().path(), "/more/plan/o1");
}

TEST(PlanScreenView, ThePrintButtonWaitsForTheFirstDayAndStaysWhileItReloads) {
  PlanRig rig;
  printtest::TestPrintDialog dialog(rig.h.messenger);
  rig.days["2026-03-14|"] = planAnswer(Json::array({planOrder("o1", "scheduled", 8, 0)}));
  // The two answered reads are today's, made on opening, and the one for the 14th. The refresh is
  // the third.
  rig.stallFrom = 2;  // the first two reads answer, later ones hang
  auto& screen = rig.open();
  ASSERT_TRUE(rig.waitShown("plan-board"));
  screen.showDay("2026-03-14");
  ASSERT_TRUE(rig.waitShown("plan-order-o1"));
  EXPECT_TRUE(rig.shows("plan-print"));
  // A reload that does not end: the board and the print button stay.
  ASSERT_TRUE(rig.press("plan-refresh"));
  // Waits until the reload has reached the server; without this the checks below could pass before
  // any reload had begun.
  ASSERT_TRUE(rig.waitFor([&] { return rig.dayReads() == 3; }));
  ui_test::pumpPending();
  EXPECT_TRUE(rig.shows("plan-print"));
  EXPECT_TRUE(rig.shows("plan-order-o1"));
  EXPECT_FALSE(rig.shows("live-loading"));
  // Printing works from the day already on the board, so a reload that hangs does not hold it up.
  ASSERT_TRUE(rig.press("plan-print"));
  ASSERT_TRUE(rig.waitFor([&] { return dialog.calls.size() == 1; }));
  EXPECT_EQ(dialog.calls[0].name, "Concrete plan 2026-03-14");
  // Searching backwards from position 0 can match just at the start, so this checks that the
  // document begins with the PDF mark.
  EXPECT_EQ(dialog.calls[0].document.rfind("%PDF", 0), 0u);
  // A day never loaded: the loading view and no print button.
  screen.showDay("2026-03-15");
  // This read hangs too, so the loading view stays and the checks after it cannot be overtaken by
  // an answer.
  ASSERT_TRUE(rig.waitShown("live-loading"));
  EXPECT_FALSE(rig.shows("plan-print"));
  EXPECT_FALSE(rig.shows("plan-board"));
}

// The user sees a general text in the snack bar; the dialog's own reason, "no printer", is not
// part of it.
TEST(PlanScreenView, APrintThatFailsSaysSo) {
  PlanRig rig;
  printtest::TestPrintDialog dialog(rig.h.messenger);
  dialog.failure = "no printer";
  rig.open();
  ASSERT_TRUE(rig.press("plan-print"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.host.snackBars().showing(); }));
  EXPECT_EQ(rig.host.snackBars().text(), "Printing failed. Try again.");
}

// The right to read the plan is separate from the right to change it: "planning.manage" alone
// brings the catalogue and the add button but no day.
TEST(PlanScreenView, WithoutTheViewRightOnlyTheTextAndNoRequest) {
  struct Case {
    std::vector<std::string> rights;
    bool catalogue, add;
  };
  // "concrete.requests.create" is enough for the add button but not for the catalogue, and an
  // unrelated right brings neither.
  for (const Case& c : std::vector<Case>{{{"planning.manage"}, true, true},
                                         {{"concrete.requests.create"}, false, true},
                                         {{"vehicles.read"}, false, false}}) {
    SCOPED_TRACE(testing::PrintToString(c.rights));
    PlanRig rig(c.rights);
    rig.open();
    ASSERT_TRUE(rig.waitShown("live-empty"));
    EXPECT_EQ(rig.emptyText(), "No concrete planning access for this role.");
    EXPECT_FALSE(rig.shows("plan-date-bar"));
    EXPECT_FALSE(rig.shows("plan-board"));
    EXPECT_TRUE(rig.shows("plan-refresh"));
    EXPECT_EQ(rig.shows("plan-catalogue"), c.catalogue);
    EXPECT_EQ(rig.shows("plan-add-order"), c.add);
    EXPECT_FALSE(rig.shows("plan-print"));
    // Lets a request that was merely put off go out before the reads are counted, so the zero
    // means something.
    ui_test::pumpPending();
    EXPECT_EQ(rig.dayReads(), 0u);
  }
}

// The lists of mixes and customers are served empty, as this test looks at the sheet's day and not
// at its choices.
TEST(PlanScreenView, TheCatalogueAndANewOrderForTheShownDay) {
  PlanRig rig;
  rig.h.server.on("GET", "/api/v1/concrete-mixes", LoopbackReply::json(200, R"({"mixes":[]})"));
  rig.h.server.on("GET", "/api/v1/customers", LoopbackReply::json(200, R"({"customers":[]})"));
  auto& screen = rig.open();
  ASSERT_TRUE(rig.waitShown("plan-board"));
  // A day the order sheet offers: from 30 days back to a year on.
  const std::string shown = app::shiftPlanDay(screen.date(), 2).value();
  screen.showDay(shown);
  // The shown day is two days after today, so a sheet that simply opened on today would fail the
  // comparison below.
  ASSERT_TRUE(rig.press("plan-add-order"));
  ASSERT_TRUE(rig.waitShown("order-create-sheet"));
  EXPECT_EQ(rig.findAs<fw::ui::DatePicker>("order-day")->date(), app::planDayOf(shown));
  while (auto* layer = rig.host.topModal()) layer->close();
  ASSERT_TRUE(rig.press("plan-catalogue"));
  // The catalogue opens as a detached page on the root stack, so the router's location stays on
  // the plan.
  EXPECT_EQ(rig.router->stack().root().back().kind, fw::RoutePage::Kind::detached);
  EXPECT_EQ(rig.router->location().path(), "/more/plan");
}
