// The production board's state and frame under Xvfb over a loopback server: the layout on
// either side of 600 pixels, the gates by right, the materials it lists, the body's
// order and its failure view, the day buttons across a summer-time change, and the 30 s
// reload; and its rules without a window.
#include <gtest/gtest.h>
#include <gtkmm/button.h>

#include "app/production/board_screen_rig.h"
#include "components/more_details.h"
#include "data/production/production_board_rules.h"
#include "features/production/embedded_section.h"
#include "support/zone_guard.h"
#include "ui/action_button.h"
#include "ui/date_picker.h"
#include "ui/find_widget.h"

using namespace board_screen_test;

namespace {

// The ids say what each entry is for and end up in the widget names, such as "prod-next-planned".
// Of the orders, "open" still has 32 - 10 = 22 m³ to plan, "full" has nothing left, "pending"
// waits for approval and "shut" is closed. The trips have one entry per status tested, all under
// the same order.
const char* const kGatesDay = R"({
  "orders": [
    {"id": "open", "requestNumber": "R-1", "customer": "ACME", "site": "Tower", "isOpen": true,
     "requestedVolumeM3": 32, "plannedM3": 10, "mix": {"id": "m1", "code": "B30"}, "trips": 2},
    {"id": "full", "requestNumber": "R-2", "customer": "Cosider", "isOpen": true, "requestedVolumeM3": 12,
     "plannedM3": 12},
    {"id": "pending", "requestNumber": "R-3", "isOpen": true, "status": "pending", "requestedVolumeM3": 8},
    {"id": "shut", "requestNumber": "R-4", "isOpen": false, "requestedVolumeM3": 8}],
  "trips": [
    {"id": "planned", "orderId": "open", "status": "planned"},
    {"id": "loading", "orderId": "open", "status": "loading"},
    {"id": "loaded", "orderId": "open", "status": "loaded"},
    {"id": "arrived", "orderId": "open", "status": "arrived", "deliveryNoteNumber": "BL-7", "plannedVolumeM3": 8,
     "driver": "Karim", "site": {"name": "Tower"}},
    {"id": "delivered", "orderId": "open", "status": "delivered"},
    {"id": "cancelled", "orderId": "open", "status": "cancelled"}]})";

bool has(BoardScreenRig& rig, const std::string& name) { return rig.find(name) != nullptr; }

}  // namespace

// The two widths sit on either side of the limit, so a limit moved by one pixel in either
// direction fails a case.
TEST(ProductionBoardLayout, NarrowBelowSixHundredPixelsAndWideFromThere) {
  struct Case {
    int width;
    bool wide;
  };
  for (const Case c : {Case{599, false}, Case{600, true}}) {
    SCOPED_TRACE(c.width);
    BoardScreenRig rig({"plant.read", "reports.export"}, "en", false, kGatesDay);
    app::ProductionBoardScreen& screen = rig.open(c.width);
    ASSERT_TRUE(rig.loaded());
    // The layout follows the width the window really gets, which arrives some turns of the main
    // loop after `open`, so the test waits for it instead of reading it at once.
    ASSERT_TRUE(rig.waitFor([&] { return screen.wide() == c.wide && has(rig, "prod-day-nav"); }));
    ASSERT_TRUE(rig.waitFor([&] { return !has(rig, "prod-loading"); }));
    // Content that needs more room would widen the window. At 599 that would quietly turn the
    // narrow case into a wide one, so the width is checked too.
    EXPECT_EQ(screen.get_allocated_width(), c.width);
    // The day navigation is in one place at a time: in the bar when wide, in the band below it
    // when narrow.
    EXPECT_EQ(rig.inside("prod-day-nav", "prod-bar"), c.wide);
    EXPECT_EQ(rig.inside("prod-day-nav", "prod-day-band"), !c.wide);
    EXPECT_EQ(rig.shows("prod-day-band"), !c.wide);
    EXPECT_EQ(rig.findAs<app::MoreDetails>("prod-more-figures")->open(), c.wide);
    // When narrow, the quality and driver performance buttons leave the bar and a menu of further
    // actions appears; the statistics button is there at both widths.
    EXPECT_EQ(has(rig, "prod-more-actions"), !c.wide);
    EXPECT_EQ(has(rig, "qc-open-quality"), c.wide);
    EXPECT_EQ(has(rig, "rep-open-driver-performance"), c.wide);
    EXPECT_TRUE(has(rig, "prod-open-stats"));
    EXPECT_FALSE(has(rig, "prod-open-talk")) << "the route table does not declare the walkie-talkie";
    EXPECT_EQ(rig.text("prod-bar-title"), "Production board");
    EXPECT_EQ(rig.findAs<Gtk::Button>("prod-day-button") != nullptr, true);
    EXPECT_EQ(rig.text("prod-day-value"), "04/03/2025") << "the day as every screen writes it";
  }
}

// The screen is built by hand instead of through `rig.open`, because it must already be a child of
// the section when the window shows it. `rig.screen` stays null here.
TEST(ProductionBoardLayout, InsideTheEmbeddedSectionTheBarHasNoTitle) {
  BoardScreenRig rig({"plant.read"}, "en", false, kGatesDay);
  auto& section = *Gtk::make_managed<app::EmbeddedSection>();
  auto& screen = *Gtk::make_managed<app::ProductionBoardScreen>(rig.container(), *rig.router);
  section.add(screen);
  rig.show(section, 800, 900);
  ASSERT_TRUE(rig.loaded());
  ASSERT_TRUE(rig.waitFor([&] { return screen.embedded(); }));
  ASSERT_TRUE(rig.waitFor([&] { return rig.text("prod-bar-title").empty(); }));
  EXPECT_FALSE(rig.shows("prod-bar-back"));
}

// Each case lists what its right must show and what it must not, so a right that opened another's
// controls would fail as well as one that opened too little.
TEST(ProductionBoardGates, EachRightOpensItsControlsAndNoOthers) {
  struct Case {
    const char* name;
    std::vector<std::string> rights;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  // The names expected to be absent for someone who may just read the plant. A new action on the
  // board belongs in this list too.
  const std::vector<std::string> everyAction = {"prod-next-planned",   "prod-next-loading",   "prod-next-loaded",
                                                "prod-divert-planned", "prod-divert-arrived", "prod-approve-pending",
                                                "prod-split-open",     "prod-quick-bl-open",  "prod-quick-bl-full"};
  // Besides the rights, the state of the entry decides. An arrived trip has no next step, so even
  // the operator gets no button for it. The "full" order can't be split, since 12 of its 12 m³ are
  // planned, but it still takes a quick note; the pending and shut orders get neither. Diverting
  // is offered up to arrival and not for a delivered or cancelled trip.
  const std::vector<Case> cases = {
      {"operate only",
       {"deliveries.execute"},
       {"prod-next-planned", "prod-next-loading", "prod-next-loaded"},
       {"prod-next-arrived", "prod-divert-planned", "prod-divert-arrived", "prod-approve-pending", "prod-split-open",
        "prod-quick-bl-open", "prod-quick-bl-full"}},
      {"allocate",
       {"deliveries.allocate"},
       {"prod-split-open", "prod-quick-bl-open", "prod-quick-bl-full"},
       {"prod-split-full", "prod-split-pending", "prod-quick-bl-pending", "prod-split-shut", "prod-quick-bl-shut",
        "prod-next-planned", "prod-divert-planned", "prod-approve-pending"}},
      {"approve",
       {"planning.schedule"},
       {"prod-approve-pending", "prod-divert-planned", "prod-divert-loading", "prod-divert-loaded",
        "prod-divert-arrived"},
       {"prod-divert-delivered", "prod-divert-cancelled", "prod-next-planned", "prod-split-open",
        "prod-quick-bl-open"}},
      {"nothing", {"plant.read"}, {}, everyAction},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoardScreenRig rig(c.rights, "en", false, kGatesDay);
    rig.open();
    // Without this wait the absence checks below would pass on an empty screen that has not
    // received its day.
    ASSERT_TRUE(rig.loaded());
    for (const std::string& name : c.present) EXPECT_TRUE(has(rig, name)) << name;
    for (const std::string& name : c.absent) EXPECT_FALSE(has(rig, name)) << name;
    EXPECT_TRUE(has(rig, "prod-awaiting-pending")) << "the chip shows for everyone";
    EXPECT_FALSE(rig.shows("prod-new-order"));
  }
}

// Two rights lead to the same button under different labels, and a right over deliveries shows
// none. The day has no orders, so the hint for an empty day can be checked along with it.
TEST(ProductionBoardGates, TheFloatingButtonSaysWhatThePlannerMayDo) {
  struct Case {
    std::vector<std::string> rights;
    bool shown;
    const char* label;
  };
  for (const Case& c :
       {Case{{"planning.manage"}, true, "Plan an order"}, Case{{"concrete.requests.create"}, true, "Request an order"},
        Case{{"deliveries.allocate"}, false, ""}}) {
    SCOPED_TRACE(c.label);
    BoardScreenRig rig(c.rights, "en", false, R"({"orders": []})");
    rig.open();
    ASSERT_TRUE(rig.loaded());
    EXPECT_EQ(rig.shows("prod-new-order"), c.shown);
    // A hidden button has no label to compare, which is why the third case leaves it empty.
    if (c.shown) {
      EXPECT_EQ(rig.findAs<fw::ui::ActionButton>("prod-new-order")->labelText(), c.label);
    }
    // The empty day's hint is for those who may plan.
    EXPECT_EQ(rig.text("prod-nothing"), c.shown ? "Nothing planned on this day.\nTap \"Plan an order\" to add one."
                                                : "Nothing planned on this day.");
  }
}

// One day with an example for each kind of entry: a finished trip with its note, an order without
// a site, averages with two values missing, and four materials that differ in how urgent they are.
TEST(ProductionBoardBody, TheDayInItsOrderWithTheServersFigures) {
  BoardScreenRig rig({"plant.read"}, "en", false, R"({
    "totals": {"volumeM3": 42.5, "trips": 8, "tripsDelivered": 3, "deliveredM3": 12, "sites": 2, "cementNeedT": 9.25},
    "trucks": {"atPlant": 1, "onRoad": 2, "onSite": 3},
    "averages": {"atPlantMin": 20, "travelMin": 75},
    "materials": [
      {"id": "low", "name": "Cement", "unit": "t", "capacity": 40, "level": 5, "lowThreshold": 5},
      {"id": "short", "name": "Sand", "unit": "t", "capacity": 10, "level": 30, "shortBy": 2, "needToday": 32},
      {"id": "idle", "name": "Water", "unit": "m3", "capacity": 10, "level": 4},
      {"id": "need", "name": "Gravel", "unit": "t", "capacity": 0, "level": 120, "needToday": 300}],
    "trips": [{"id": "t1", "orderId": "o1", "status": "delivered", "deliveryNoteNumber": "BL-1",
               "plannedVolumeM3": 8, "customer": "ACME", "driver": "Karim",
               "scheduledAt": "2025-03-04T07:05:00Z"}],
    "orders": [{"id": "o1", "requestNumber": "R-1", "customer": "ACME", "requestedVolumeM3": 20,
                "mix": {"code": "B30"}, "trips": 1}]})");
  rig.open(800);
  ASSERT_TRUE(rig.loaded());
  EXPECT_EQ(rig.text("prod-order-title"), "ACME") << "without a site the customer is the title";
  EXPECT_FALSE(has(rig, "prod-order-customer"));
  EXPECT_EQ(rig.text("prod-order-line"), "R-1 \u00B7 B30 \u00B7 1 truck");
  // 8 is the volume of the order's delivered trip and 20 the requested one. The day's own total of
  // 12 delivered plays no part in it.
  EXPECT_EQ(rig.text("prod-order-volume"), "8 / 20 m\u00B3");
  EXPECT_TRUE(has(rig, "prod-bar-o1"));
  // 75 minutes are split into 1 h 15 min. The averages the server left out become dashes and are
  // not shown as zero.
  EXPECT_EQ(rig.text("prod-averages"), "Loading 20 min \u00B7 Road 1 h 15 min \u00B7 Site \u2014 \u00B7 Cycle \u2014");
  // A level at its threshold is critical without the error colour; a shortfall takes it;
  // nothing needed, nothing shown.
  ASSERT_TRUE(has(rig, "prod-material-low") && has(rig, "prod-material-short") && has(rig, "prod-material-need"));
  EXPECT_FALSE(has(rig, "prod-material-idle"));
  EXPECT_FALSE(rig.inside("prod-material-low", "prod-more-figures"));
  EXPECT_FALSE(rig.inside("prod-material-short", "prod-more-figures"));
  EXPECT_TRUE(rig.inside("prod-material-need", "prod-more-figures"));
  // The style class has the same name as the widget of the material "short"; here it is the class
  // that is looked up.
  EXPECT_FALSE(rig.find("prod-material-low")->get_style_context()->has_class("prod-material-short"));
  EXPECT_TRUE(rig.find("prod-material-short")->get_style_context()->has_class("prod-material-short"));
  // The issued note with its parts, opening the delivery note screen.
  EXPECT_EQ(rig.text("prod-issued-number"), "BL-1");
  // 07:05 UTC is 08:05 on the organisation's clock, Africa/Algiers.
  EXPECT_EQ(rig.text("prod-issued-parts"), "ACME \u00B7 Karim \u00B7 08:05");
  EXPECT_TRUE(rig.press("prod-issued-t1"));
  EXPECT_EQ(rig.router->location().path(), "/more/plan/trip/t1/note");

  // The order: strip, figures, more figures, banner, critical materials, orders, the pump
  // bookings, trucks, issued notes.
  std::vector<std::string> order;
  // GTK puts a viewport between a scrolled window and a child that can't scroll by itself, so the
  // column of rows is two levels down.
  auto* viewport = dynamic_cast<Gtk::Bin*>(rig.findAs<Gtk::Bin>("prod-list")->get_child());
  ASSERT_TRUE(viewport);
  auto* column = dynamic_cast<Gtk::Box*>(viewport->get_child());
  ASSERT_TRUE(column);
  for (Gtk::Widget* child : column->get_children()) order.push_back(child->get_name());
  // An empty name marks a row that has to be there but whose name is not compared, here the row of
  // figures.
  const std::vector<std::string> expected = {"calendar-strip",      "",
                                             "prod-more-figures",   "qc-board-banner",
                                             "prod-material-low",   "prod-material-short",
                                             "prod-orders-heading", "prod-order-o1",
                                             "pump-section",        "prod-trucks-heading",
                                             "trip-card-t1",        "prod-issued-heading",
                                             "prod-issued-t1"};
  // Stops the test on a different count, so that the loop below never reads past the end of
  // `order`.
  ASSERT_EQ(order.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    if (!expected[i].empty()) {
      EXPECT_EQ(order[i], expected[i]) << i;
    }
}

// The board's figures in the user's language: a decimal comma in French, the units of
// the language after their numbers in Arabic, a count that takes its plural.
TEST(ProductionBoardBody, TheFiguresInEachLanguage) {
  // The volumes have a fraction so that the decimal mark shows, and the order has three trucks so
  // that the plural does.
  const char* const day = R"({
    "totals": {"volumeM3": 212.5, "cementNeedT": 74.4},
    "averages": {"travelMin": 75},
    "materials": [{"id": "c", "name": "Ciment", "unit": "t", "capacity": 80, "level": 46.5, "lowThreshold": 50}],
    "orders": [{"id": "o1", "requestNumber": "R-1", "customer": "ACME", "requestedVolumeM3": 20.5,
                "mix": {"code": "B30"}, "trips": 3}],
    "trips": [{"id": "t1", "orderId": "o1", "status": "delivered", "plannedVolumeM3": 7.5}]})";
  // Invisible direction marks that the Arabic texts must contain. A quantity with its unit goes
  // between first-strong isolate and pop, a bare count between left-to-right isolate and pop.
  const std::string fsi = "\u2068", lri = "\u2066", pdi = "\u2069";
  struct Case {
    const char* language;
    std::string volume, cement, level, line, progress, averages;
  };
  // The averages are given as a part of the line, since they are searched for and not compared
  // whole. Arabic keeps the decimal point, where French has a comma.
  for (const Case& c : std::vector<Case>{{"fr", "212,5 m\u00B3", "74,4 t", "46,5 t", "R-1 \u00B7 B30 \u00B7 3 camions",
                                          "7,5 / 20,5 m\u00B3", "Chargement \u2014 \u00B7 Route 1 h 15 min"},
                                         {"ar", fsi + "212.5 م\u00B3" + pdi, fsi + "74.4 طن" + pdi,
                                          fsi + "46.5 طن" + pdi, "R-1 \u00B7 B30 \u00B7 " + lri + "3" + pdi + " شاحنات",
                                          fsi + "7.5 / 20.5 م\u00B3" + pdi, fsi + "1 سا 15 د" + pdi}}) {
    SCOPED_TRACE(c.language);
    BoardScreenRig rig({"plant.read"}, c.language, false, day);
    rig.open(800);
    ASSERT_TRUE(rig.loaded());
    // The value label has the same name in both tiles, so it is looked up inside its own tile; a
    // search over the whole window could return another tile's figure.
    auto tileValue = [&](const std::string& tile) {
      Gtk::Widget* box = rig.find(tile);
      auto* value = box ? fw::ui::findWidgetAs<Gtk::Label>(*box, "kpi-value") : nullptr;
      return value ? value->get_text().raw() : std::string("<none>");
    };
    EXPECT_EQ(tileValue("kpi-prodVolume"), c.volume);
    EXPECT_EQ(tileValue("kpi-prodCement"), c.cement);
    // This material has no need for today and would be left out, but 46.5 is below its threshold
    // of 50, which makes it critical and puts it on the board.
    EXPECT_EQ(rig.text("prod-material-level"), c.level);
    EXPECT_EQ(rig.text("prod-order-line"), c.line);
    EXPECT_EQ(rig.text("prod-order-volume"), c.progress);
    EXPECT_NE(rig.text("prod-averages").find(c.averages), std::string::npos) << rig.text("prod-averages");
  }
}

TEST(ProductionBoardBody, AFailedDayShowsTheFailureAndRetryLoadsItAgain) {
  BoardScreenRig rig({"plant.read"});
  // Replaced before `open`, so that the board's very first request gets the 500 and the one made
  // by the retry gets the 200.
  rig.dayReply =
      testsupport::LoopbackServer::sequence({LoopbackReply::json(500, "{}"), LoopbackReply::json(200, "{}")});
  rig.open();
  ASSERT_TRUE(rig.waitShown("load-failed"));
  EXPECT_TRUE(rig.press("load-failed-retry"));
  EXPECT_TRUE(rig.loaded());
  // Exactly two: the failure did not set off a further request by itself, and the retry asked for
  // the same day.
  EXPECT_EQ(rig.dayRequests("2025-03-04"), 2u);
}

TEST(ProductionBoardDay, TheDayButtonsMoveByCalendarDaysAcrossTheSpringChange) {
  // Comes before the rig, whose own start time is already built in local time.
  testsupport::ZoneGuard paris("Europe/Paris");
  BoardScreenRig rig({"plant.read"});
  // 24 hours after this moment it is 31 March at 00:30, so a board that added hours would skip the
  // 30th on the first press.
  rig.start = Glib::DateTime::create_local(2025, 3, 29, 23, 30, 0);
  app::ProductionBoardScreen& screen = rig.open(800);
  ASSERT_TRUE(rig.loaded());
  EXPECT_EQ(screen.date(), "2025-03-29");
  struct Step {
    std::string button, day, shown;
  };
  for (const Step& step : std::vector<Step>{{"prod-day-next", "2025-03-30", "30/03/2025"},
                                            {"prod-day-next", "2025-03-31", "31/03/2025"},
                                            {"prod-day-prev", "2025-03-30", "30/03/2025"},
                                            {"prod-day-prev", "2025-03-29", "29/03/2025"}}) {
    ASSERT_TRUE(rig.press(step.button));
    EXPECT_EQ(screen.date(), step.day);
    // The hour catches the way back: 24 hours before 30 March 23:30 summer time is 29 March 22:30,
    // the right date at the wrong hour.
    EXPECT_EQ(screen.chosen().get_hour(), 23);
    // At least one request, not exactly one, because the 30th is visited twice and a day already
    // loaded may be asked for again.
    ASSERT_TRUE(
        rig.waitFor([&] { return rig.dayRequests(step.day) >= 1 && rig.text("prod-day-value") == step.shown; }));
  }
}

TEST(ProductionBoardTimer, EveryThirtySecondsTheDayReloadsAndTheTimerStopsWithTheBoard) {
  BoardScreenRig rig({"plant.read"});
  int pumpReloads = 0;
  // Has no section to show, just a reload that counts its calls and checks the day it is given. It
  // is added before `open`, when the board has not yet read its providers.
  rig.extraOverrides.push_back(app::boardPumpSectionProvider.overrideWithValue(
      app::BoardPumpSection{{}, [&pumpReloads](fw::ProviderContainer&, const std::string& day) {
                              EXPECT_EQ(day, "2025-03-04");
                              ++pumpReloads;
                            }}));
  rig.open();
  ASSERT_TRUE(rig.loaded());
  EXPECT_EQ(rig.dayRequests("2025-03-04"), 1u);
  // One second short of the interval. The manual clock moves just when told to, so both sides of
  // the limit can be tested without waiting.
  rig.clock.advance(std::chrono::seconds(29));
  ui_test::pumpPending();
  EXPECT_EQ(rig.dayRequests("2025-03-04"), 1u);
  rig.clock.advance(std::chrono::seconds(1));
  ASSERT_TRUE(rig.waitFor([&] { return rig.dayRequests("2025-03-04") == 2u; }));
  // The same tick reloads the pump bookings, once.
  EXPECT_EQ(pumpReloads, 1);
  EXPECT_TRUE(rig.loaded()) << "the board stays on screen while the day reloads";
  // One timer is waiting again after the tick, so the reload neither ended the cycle nor left a
  // second timer running beside it.
  EXPECT_EQ(rig.clock.pendingCount(), 1u);
  rig.close();
  EXPECT_EQ(rig.clock.pendingCount(), 0u) << "the timer goes with the board";
}

// The plan is the number of trucks, how many of them are full, and the volume of the last one. For
// 32 ordered and 10 planned, 22 remain: trucks of 10 make 2 full ones and a rest of 2, so 3
// trucks.
TEST(ProductionBoardRules, TheSplitPreviewForTheOrdersAndCapacities) {
  struct Case {
    double ordered, planned, capacity;
    app::SplitPlan plan;
    const char* language;
    std::string preview;
  };
  // The count takes its plural in each language; the sizes are the language's quantities.
  const std::string fsi = "\u2068", lri = "\u2066", pdi = "\u2069";
  // Without a rest the text takes the short form, "3 trucks of 10". More planned than ordered (10
  // - 12) gives 0 trucks and no negative count. The rest is rounded to a tenth: 10.25 in trucks of
  // 4 leaves 2.25, shown as 2.3.
  for (const Case& c : {Case{32, 10, 10, {3, 2, 2}, "en", "3 trucks: 2 \u00D7 10 m\u00B3 + 2 m\u00B3"},
                        Case{32, 10, 8, {3, 2, 6}, "en", "3 trucks: 2 \u00D7 8 m\u00B3 + 6 m\u00B3"},
                        Case{30, 0, 10, {3, 3, 0}, "en", "3 trucks of 10 m\u00B3"},
                        Case{10, 12, 10, {0, 0, 0}, "en", "0 trucks of 10 m\u00B3"},
                        Case{10, 2, 8, {1, 1, 0}, "fr", "1 camion de 8 m\u00B3"},
                        Case{10.25, 0, 4, {3, 2, 2.3}, "fr", "3 camions : 2 \u00D7 4 m\u00B3 + 2,3 m\u00B3"},
                        Case{10.25,
                             0,
                             4,
                             {3, 2, 2.3},
                             "ar",
                             lri + "3" + pdi + " شاحنات: " + lri + "2" + pdi + " \u00D7 " + fsi + "4 م\u00B3" + pdi +
                                 " + " + fsi + "2.3 م\u00B3" + pdi}}) {
    SCOPED_TRACE(c.preview);
    const app::SplitPlan plan = app::splitPlan(c.ordered, c.planned, c.capacity);
    EXPECT_EQ(plan.trucks, c.plan.trucks);
    EXPECT_EQ(plan.full, c.plan.full);
    EXPECT_DOUBLE_EQ(plan.rest, c.plan.rest);
    EXPECT_EQ(app::splitPreview(plan, c.capacity, c.language), c.preview);
  }
}

// Times of day are minutes after midnight in the organisation's zone: a first delivery at 05:15
// UTC is 06:15 in Algiers, or 375.
TEST(ProductionBoardRules, TheFirstTruckOnTheDaysClock) {
  app::BoardOrder order;
  EXPECT_EQ(app::splitStartMinutes(order, "Africa/Algiers"), 7 * 60 + 30) << "no first delivery: 07:30";
  order.firstAt = Glib::DateTime::create_utc(2025, 3, 4, 5, 15, 0);
  EXPECT_EQ(app::splitStartMinutes(order, "Africa/Algiers"), 6 * 60 + 15);
  struct Case {
    const char* day;
    int minutes;
    const char* zone;
    const char* utc;
  };
  // On 30 March Paris changes at 01:00 UTC. 01:30 local time is before that, at UTC+1, so 00:30
  // UTC is right. Reading 01:30 as UTC first would find the offset of +2 already in force and give
  // 23:30 of the day before. In October the same shortcut errs the other way. An unknown zone is
  // taken as UTC, so 450 minutes stay 07:30.
  for (const Case& c : {Case{"2025-03-04", 450, "Africa/Algiers", "2025-03-04T06:30:00Z"},
                        // The hour after a change: one pass over UTC would be an hour off.
                        Case{"2025-03-30", 90, "Europe/Paris", "2025-03-30T00:30:00Z"},
                        Case{"2025-10-26", 90, "Europe/Paris", "2025-10-25T23:30:00Z"},
                        Case{"2025-03-04", 450, "Nowhere/Unknown", "2025-03-04T07:30:00Z"}}) {
    SCOPED_TRACE(c.utc);
    EXPECT_EQ(app::splitFirstAt(c.day, c.minutes, c.zone).to_utc().format("%Y-%m-%dT%H:%M:%SZ").raw(), c.utc);
  }
  // The day must have two-digit months and days; a shorter form throws and is not guessed at.
  EXPECT_THROW(app::splitFirstAt("2025-3-4", 450, "Africa/Algiers"), std::invalid_argument);
}

TEST(ProductionBoardDay, TheStripAndTheDatePickerChooseTheDay) {
  BoardScreenRig rig({"plant.read"});
  app::ProductionBoardScreen& screen = rig.open(800);
  ASSERT_TRUE(rig.loaded());
  // The cells carry their date in their name, and 6 March is within the three days after the 4th
  // that the strip shows.
  ASSERT_TRUE(rig.press("cal-cell-2025-03-06"));
  EXPECT_EQ(screen.date(), "2025-03-06");
  // The heading of the previous day may still be up, so the request for the new day has to be seen
  // as well.
  ASSERT_TRUE(rig.waitFor([&] { return rig.dayRequests("2025-03-06") == 1u && rig.loaded(); }));
  auto* picker = rig.findAs<fw::ui::DatePicker>("prod-day");
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->date(), Glib::Date(6, Glib::Date::MARCH, 2025)) << "the picker starts on the chosen day";
  picker->setDate(Glib::Date(1, Glib::Date::JANUARY, 2030));
  // Setting the date and then emitting the signal by hand plays the part of a user's pick, without
  // opening the picker.
  picker->signalChanged().emit();
  ui_test::pumpPending();
  EXPECT_EQ(screen.date(), "2030-01-01");
  EXPECT_EQ(screen.chosen().get_hour(), 10) << "the picked date at the chosen time";
}

TEST(ProductionBoardBody, PullToRefreshSpinsUntilTheNewDayHasArrived) {
  BoardScreenRig rig({"plant.read"});
  int pumpReloads = 0;
  rig.extraOverrides.push_back(app::boardPumpSectionProvider.overrideWithValue(app::BoardPumpSection{
      [](fw::ProviderContainer&, const std::string& day, const std::string& zone) -> Gtk::Widget* {
        auto* section = Gtk::make_managed<Gtk::Label>(day + " " + zone);
        section->set_name("pump-section");
        return section;
      },
      [&pumpReloads](fw::ProviderContainer&, const std::string&) { ++pumpReloads; }}));
  app::ProductionBoardScreen& screen = rig.open();
  ASSERT_TRUE(rig.loaded());
  EXPECT_EQ(rig.text("pump-section"), "2025-03-04 Africa/Algiers") << "the section of the day, in the day's zone";
  screen.pullToRefresh();
  // Checked before the main loop runs again: the spinner and the pump reload must come from the
  // call itself, not from the answer.
  EXPECT_TRUE(rig.find("prod-refreshing"));
  EXPECT_EQ(pumpReloads, 1);
  // The second request shows that the day was asked for again, and the spinner's going that the
  // wait for it is over.
  ASSERT_TRUE(rig.waitFor([&] { return rig.dayRequests("2025-03-04") == 2u && !rig.find("prod-refreshing"); }));
  EXPECT_TRUE(rig.loaded());
}

TEST(ProductionBoardBody, TheOrderSheetOpensForTheDayAndItsClosingReloadsTheDayAndTheMonth) {
  BoardScreenRig rig({"planning.manage"});
  rig.open();
  ASSERT_TRUE(rig.loaded());
  // The number of calendar requests made while opening is taken as it is, and the test then looks
  // for growth, so it does not depend on how many there were.
  const std::size_t months = rig.requestsTo("GET", "/api/v1/production/calendar").size();
  ASSERT_TRUE(rig.press("prod-new-order"));
  ASSERT_TRUE(rig.waitShown("order-create-sheet"));
  // The sheet is closed without entering anything, so the reload hangs on the closing and not on a
  // saved order.
  rig.host.topModal()->close();
  ASSERT_TRUE(rig.waitFor([&] {
    return rig.dayRequests("2025-03-04") == 2u && rig.requestsTo("GET", "/api/v1/production/calendar").size() > months;
  }));
  // The month asked for is that of the chosen day, written as year and month.
  EXPECT_EQ(rig.requestsTo("GET", "/api/v1/production/calendar").back().queryValue("month"), "2025-03");
}
