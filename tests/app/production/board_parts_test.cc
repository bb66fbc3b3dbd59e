// The board's trip card, calendar strip, progress bar and legend under Xvfb: the card's
// buttons over status, operator, busy flag and the batch route's gate; the legend's
// entries; the strip's cells and the months it asks a loopback server for; the bar's
// frame-clock ticks.
#include <async/animation_pace.h>
#include <async/completer.h>
#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>
#include <ui/find_widget.h>

#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "app/production/board_rig.h"
#include "base/i18n/locale_provider.h"
#include "components/trip_quality_chips.h"
#include "data/orgs/org_providers.h"
#include "data/production/production_format.h"
#include "features/production/calendar_strip.h"
#include "features/production/order_progress_bar.h"
#include "features/production/production_board_hooks.h"
#include "features/production/progress_legend.h"
#include "features/production/trip_card.h"
#include "framework/ui/ui_test_support.h"
#include "navigation/router/route_access_provider.h"

using namespace shared_data;

namespace {

// Overrides the language and the held rights, the two things these cards are given from outside,
// so a card is built with no server behind it.
fw::ProviderContainer cardContainer(std::vector<std::string> held) {
  app::RouteAccess access;
  access.heldKeys = std::move(held);
  return fw::ProviderContainer(
      {app::localeProvider.overrideWithValue("en"), app::routeAccessProvider.overrideWithValue(access)});
}

// Goes through the app's own JSON reading, so a key left out of a test behaves as one left out by
// the server.
app::BoardTrip boardTrip(const std::string& text) { return app::BoardTrip::fromJson(fw::Json::parse(text)); }

std::string labelOf(Gtk::Widget& root, const std::string& name) {
  Gtk::Widget* found = fw::ui::findWidget(root, name);
  if (!found) return "<none>";
  if (auto* label = dynamic_cast<Gtk::Label*>(found)) return label->get_text();
  std::string text;
  // A std::function, because the lambda has to call itself by name.
  std::function<void(Gtk::Widget&)> collect = [&](Gtk::Widget& w) {
    if (auto* label = dynamic_cast<Gtk::Label*>(&w)) text += label->get_text();
    if (auto* container = dynamic_cast<Gtk::Container*>(&w))
      for (Gtk::Widget* child : container->get_children()) collect(*child);
  };
  collect(*found);
  return text;
}

// "shown" / "off" (shown but insensitive) / "-" (absent).
std::string stateOf(Gtk::Widget& root, const std::string& name) {
  Gtk::Widget* found = fw::ui::findWidget(root, name);
  if (!found) return "-";
  return found->get_sensitive() ? "shown" : "off";
}

}  // namespace

TEST(TripCard, ButtonsOverStatusOperatorBusyAndTheBatchGate) {
  struct Case {
    const char* status;
    bool canOperate, busy, batchGate;
    // Each of these holds a word of stateOf: "shown", "off" or "-".
    std::string next, divert, note, batch, media;
    std::string nextLabel;
  };
  // The next step needs both an operator and a status that has one: in_transit has none even for
  // an operator. Busy turns off the step and the diversion but leaves the note, batch and media
  // buttons usable, as the loaded row shows. The batch button needs the gate and a trip past
  // planned and not cancelled, so the first row lacks it with the gate open.
  const std::vector<Case> cases = {
      {"planned", true, false, true, "shown", "shown", "-", "-", "shown", "Start loading"},
      {"planned", false, false, true, "-", "shown", "-", "-", "shown", ""},
      {"loading", true, false, true, "shown", "shown", "shown", "shown", "shown", "Loaded"},
      {"loaded", true, true, true, "off", "off", "shown", "shown", "shown", "Departs"},
      {"in_transit", true, false, false, "-", "shown", "shown", "-", "shown", ""},
      {"cancelled", true, false, true, "-", "shown", "-", "-", "shown", ""},
      {"delivered", false, true, true, "-", "off", "shown", "shown", "shown", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.status << " operate " << c.canOperate << " busy " << c.busy << " gate "
                                    << c.batchGate);
    // lab.read opens the batch route. fleet.read is a right that does not, so the closed gate is
    // tried with a user who holds something.
    fw::ProviderContainer container =
        cardContainer(c.batchGate ? std::vector<std::string>{"lab.read"} : std::vector<std::string>{"fleet.read"});
    std::vector<std::string> acted;
    int diverted = 0;
    app::TripCard card(
        container, boardTrip(std::string(R"({"id": "t1", "tripNumber": 3, "status": ")") + c.status + R"("})"),
        "Africa/Algiers", c.canOperate, c.busy, [&](std::string to) { acted.push_back(to); }, [&] { ++diverted; });
    EXPECT_EQ(stateOf(card, "prod-next-t1"), c.next);
    EXPECT_EQ(stateOf(card, "prod-divert-t1"), c.divert);
    EXPECT_EQ(stateOf(card, "prod-note-t1"), c.note);
    EXPECT_EQ(stateOf(card, "qc-batch-t1"), c.batch);
    EXPECT_EQ(stateOf(card, "prod-media-t1"), c.media);
    // Pressed only when sensitive: one click has to give exactly one call.
    if (c.next == "shown") {
      EXPECT_EQ(labelOf(card, "prod-next-t1"), c.nextLabel);
      fw::ui::findWidgetAs<Gtk::Button>(card, "prod-next-t1")->clicked();
      ASSERT_EQ(acted.size(), 1u);
    }
    // Without a delivery note number the title falls back to the trip's number. The next test has
    // both sides of this with BL-7.
    EXPECT_EQ(labelOf(card, "trip-title"), "#3");
  }
}

TEST(TripCard, TheLinesOfATrip) {
  fw::ProviderContainer container = cardContainer({});
  std::vector<std::string> opened;
  // These callbacks stand where the card would open a page, so the test sees which trip was asked
  // for and whether photos may be added.
  app::TripPages pages{[&](const std::string& id) { opened.push_back("note " + id); },
                       [&](const app::TripMediaScope& scope, bool mayAdd) {
                         opened.push_back("media " + scope.tripId + (mayAdd ? " add" : " view"));
                       }};
  app::TripCard card(
      container, boardTrip(R"({"id": "t1", "status": "delivered", "deliveryNoteNumber": "BL-7",
        "customer": "ACME", "mix": {"code": "B30"}, "deliveredVolumeM3": 7.04, "scheduledAt": "2025-03-04T06:05:00Z",
        "vehicle": {"plate": "123"}, "driver": "Ali", "divertedFrom": {"requestNumber": "R-3"}, "held": true,
        "timeLimit": {"elapsedMinutes": 120, "exceeded": true}, "durations": {"cycleMin": 95}})"),
      "Africa/Algiers", false, false, [](std::string) {}, {}, pages);
  EXPECT_EQ(labelOf(card, "trip-status"), "Delivered");
  EXPECT_EQ(labelOf(card, "trip-title"), "BL-7");
  // 06:05 UTC is 07:05 in Algiers, so the card uses the zone it was given and not the desktop's.
  EXPECT_EQ(labelOf(card, "trip-time"), "07:05");
  // 7.04 is rounded to one decimal and the zero is dropped, hence 7.
  EXPECT_EQ(labelOf(card, "trip-main"), "ACME \u00B7 B30 \u00B7 7 m\u00B3");
  // The vehicle has a plate but no name, so the plate stands for it.
  EXPECT_EQ(labelOf(card, "trip-truck"), "123 \u00B7 Ali");
  EXPECT_EQ(labelOf(card, "trip-diverted"), "Diverted from R-3");
  // Only the cycle was measured: its 95 minutes read as 1 h 35 min, and each missing duration
  // keeps its place with a dash.
  EXPECT_EQ(labelOf(card, "trip-durations"),
            "Loading \u2014 \u00B7 Road \u2014 \u00B7 Site \u2014 \u00B7 Cycle 1 h 35 min");
  auto* chips = fw::ui::findWidgetAs<app::TripQualityChips>(card, "trip-quality-chips");
  ASSERT_TRUE(chips);
  EXPECT_TRUE(chips->showsBadge()) << "a held delivered trip keeps its badge";
  EXPECT_FALSE(chips->showsTimeLimit()) << "a delivered trip shows no time limit";
  EXPECT_EQ(stateOf(card, "prod-divert-t1"), "-") << "no divert callback, no button";
  EXPECT_EQ(stateOf(card, "trip-position"), "-") << "no position";
  fw::ui::findWidgetAs<Gtk::Button>(card, "prod-note-t1")->clicked();
  fw::ui::findWidgetAs<Gtk::Button>(card, "prod-media-t1")->clicked();
  // The media page opens for viewing only, with neither an operator nor a right on this card.
  EXPECT_EQ(opened, (std::vector<std::string>{"note t1", "media t1 view"}));
}

TEST(TripCard, AnUnknownStatusAndATripWithoutId) {
  fw::ProviderContainer container = cardContainer({"lab.read"});
  app::TripCard odd(
      container, boardTrip(R"({"id": "t", "status": "weighing"})"), "UTC", true, false, [](std::string) {}, [] {});
  // A status with no translation shows its key, so a new one from the server is still readable and
  // does not break the card.
  EXPECT_EQ(labelOf(odd, "trip-status"), "clientTrip_weighing");
  app::TripCard nameless(
      container, boardTrip(R"({"status": "planned", "tripNumber": 1})"), "UTC", true, false, [](std::string) {}, [] {});
  // The names end at the dash because the id is empty. An operator on a planned trip would
  // otherwise get the step button, as in the first case of the table above: without an id there is
  // no trip to act on.
  EXPECT_EQ(stateOf(nameless, "prod-next-"), "-");
  EXPECT_EQ(stateOf(nameless, "prod-divert-"), "-");
  EXPECT_EQ(stateOf(nameless, "prod-media-"), "-");
}

TEST(TripCard, TheTimeLimitChipWhileTheLoadIsOut) {
  // The limit counts while the concrete can still be waiting, so it goes once the trip is
  // delivered or cancelled.
  for (const auto& [status, shown] : std::vector<std::pair<std::string, bool>>{
           {"in_transit", true}, {"delivered", false}, {"cancelled", false}, {"planned", true}}) {
    SCOPED_TRACE(status);
    app::TripQualityChips chips(boardTrip(R"({"status": ")" + status + R"(", "timeLimit": {"elapsedMinutes": 30}})"),
                                "en");
    EXPECT_EQ(chips.showsTimeLimit(), shown);
    // These trips have nothing else to show, so the whole widget hides together with the chip.
    EXPECT_EQ(chips.get_visible(), shown);
  }
  // A limit without the elapsed time gives nothing to display.
  app::TripQualityChips unknownElapsed(boardTrip(R"({"status": "in_transit", "timeLimit": {"limitMinutes": 60}})"),
                                       "en");
  EXPECT_FALSE(unknownElapsed.get_visible());
}

TEST(ProgressLegend, OnlyTheEntriesAboveZero) {
  struct Case {
    app::OrderProgress progress;
    std::vector<std::string> entries;
  };
  // The values are requested, delivered, on the road, at the plant and planned. What is left is
  // "Not planned": 20 - 8 - 6 - 0 - 4 = 2. In the second row 10 - 14 falls below zero and gives no
  // entry. In the last one 10 - 2.5 - 7.04 = 0.46, shown as 0.5.
  const std::vector<Case> cases = {
      {{20, 8, 6, 0, 4}, {"Delivered 8", "On the road 6", "Planned 4", "Not planned 2"}},
      {{10, 0, 0, 0, 14}, {"Planned 14"}},
      {{0, 0, 0, 0, 0}, {}},
      {{10, 2.5, 0, 7.04, 0}, {"Delivered 2.5", "At the plant 7", "Not planned 0.5"}},
  };
  for (const Case& c : cases) {
    app::ProgressLegend legend(c.progress, "en");
    EXPECT_EQ(legend.entries(), c.entries);
  }
}

TEST(CalendarStripView, CellsFromTwoMonthsAskedOnce) {
  production_test::BoardRig rig(true, "fr");
  rig.server.on("GET", "/api/v1/production/calendar", [](const RecordedRequest& request) {
    // A test of the prefix: the query must begin with March, and any other month gets the April
    // answer.
    if (request.rawQuery.find("month=2025-03") == 0)
      return LoopbackReply::json(200, R"({"days": [{"date": "2025-03-27", "volumeM3": 12},
                                                    {"date": "2025-03-30", "volumeM3": 7.5}]})");
    return LoopbackReply::json(200, R"({"days": [{"date": "2025-04-02", "volumeM3": 7.04}]})");
  });
  std::vector<std::string> picked;
  // The chosen day sits in the middle of seven, so 30 March gives 27 March to 2 April and the
  // strip needs two months.
  app::CalendarStrip strip(rig.container(), Glib::DateTime::create_local(2025, 3, 30, 9, 0, 0),
                           [&](Glib::DateTime day) { picked.push_back(app::planDayKey(day)); });
  // The seventh cell is 2 April, whose volume comes from the second month. Until then it shows a
  // dash.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return strip.cells().size() == 7 && strip.cells()[6].volume != "\u2014"; }));
  std::vector<std::string> shown;
  for (const auto& cell : strip.cells())
    shown.push_back(cell.ymd + " " + cell.weekday + " " + cell.dayOfMonth + " " + cell.volume +
                    (cell.selected ? " selected" : ""));
  EXPECT_EQ(
      shown,
      // French, with its decimal comma.
      (std::vector<std::string>{"2025-03-27 Jeu 27 12 m\u00B3", "2025-03-28 Ven 28 \u2014", "2025-03-29 Sam 29 \u2014",
                                "2025-03-30 Dim 30 7,5 m\u00B3 selected", "2025-03-31 Lun 31 \u2014",
                                "2025-04-01 Mar 1 \u2014", "2025-04-02 Mer 2 7 m\u00B3"}));
  std::vector<std::string> months;
  for (const auto& r : rig.requestsTo("GET", "/api/v1/production/calendar")) months.push_back(r.rawQuery);
  // Five cells fall in March and two in April, yet each month is asked for once.
  EXPECT_EQ(months, (std::vector<std::string>{"month=2025-03&orgId=org-1", "month=2025-04&orgId=org-1"}));
  fw::ui::findWidgetAs<Gtk::Button>(strip, "cal-cell-2025-04-01")->clicked();
  EXPECT_EQ(picked, (std::vector<std::string>{"2025-04-01"}));
}

namespace {

// A month that never arrives: the provider stays loading.
fw::Task<std::map<std::string, app::CalendarDay>> stillLoading(
    fw::Completer<std::map<std::string, app::CalendarDay>> never) {
  // The completer is taken by value, so the suspended coroutine keeps its own copy and does not
  // depend on the caller's.
  co_return co_await never.wait();
}

}  // namespace

TEST(CalendarStripView, TodaySelectedHasBothMarks) {
  fw::Completer<std::map<std::string, app::CalendarDay>> never;
  fw::ProviderContainer container({app::localeProvider.overrideWithValue("en"),
                                   app::productionCalendarProvider.overrideWith(
                                       [never](fw::Ref&, const std::string&) { return stillLoading(never); })});
  // Chosen as the board chooses it: today on the organisation's clock, which may be
  // another day than the desktop's.
  app::CalendarStrip strip(container, container.read(app::boardClockProvider)(), [](Glib::DateTime) {});
  // The seven days come from the chosen date alone, so they are there before any month has
  // arrived.
  ASSERT_EQ(strip.cells().size(), 7u);
  // Index 3 is the middle cell, with three days on each side.
  EXPECT_TRUE(strip.cells()[3].selected);
  EXPECT_TRUE(strip.cells()[3].today);
  EXPECT_EQ(strip.cells()[3].volume, "\u2014") << "a month still loading adds nothing";
  for (std::size_t i : {0u, 1u, 2u, 4u, 5u, 6u}) EXPECT_FALSE(strip.cells()[i].today || strip.cells()[i].selected);
}

TEST(OrderProgressBarView, TicksOnlyWhileMovingAndRedrawsOnlyItself) {
  Gtk::Window window;
  window.set_default_size(400, 100);
  Gtk::Box column(Gtk::ORIENTATION_VERTICAL, 4);
  Gtk::Label neighbour("neighbour");
  // A size allocation of the neighbour or the column shows that the bar asked for a new layout,
  // where a redraw was enough.
  int neighbourAllocations = 0, columnAllocations = 0;
  neighbour.signal_size_allocate().connect([&](Gtk::Allocation&) { ++neighbourAllocations; });
  column.signal_size_allocate().connect([&](Gtk::Allocation&) { ++columnAllocations; });
  {
    // The bar lives in an inner block, so it is destroyed while the window is still there to be
    // asked about leftover steps.
    app::OrderProgressBar bar({20, 8, 6, 0, 4});
    column.pack_start(bar, Gtk::PACK_SHRINK);
    column.pack_start(neighbour, Gtk::PACK_SHRINK);
    window.add(column);
    ASSERT_TRUE(ui_test::showAndWait(window));
    ASSERT_TRUE(ui_test::pumpUntil([&] { return bar.motion().growth() == 1; }));
    EXPECT_TRUE(bar.ticking()) << "trucks on the road keep the sweep going";
    // The sweep runs at its own slower step, while the growth and the slide follow each frame.
    ASSERT_TRUE(ui_test::pumpUntil([&] { return !bar.onEveryFrame(); }))
        << "the sweep alone does not draw at every frame of the clock";
    // Counted from here, since showing the window and growing the bar may lay things out.
    const int allocationsAfterGrowth = neighbourAllocations, columnAfterGrowth = columnAllocations;
    const int framesAfterGrowth = bar.frames();
    ASSERT_TRUE(ui_test::pumpUntil([&] { return bar.frames() >= framesAfterGrowth + 5; }));
    EXPECT_EQ(neighbourAllocations, allocationsAfterGrowth) << "a sweep tick lays out nothing else";
    EXPECT_EQ(columnAllocations, columnAfterGrowth);

    EXPECT_TRUE(bar.ticking());
    // The 6 m³ on the road become delivered, 8 + 6 = 14. With no truck left on the road the sweep
    // stops and only the slide remains.
    bar.setProgress({20, 14, 0, 0, 4});
    EXPECT_FALSE(bar.motion().sweeping());
    EXPECT_TRUE(bar.onEveryFrame()) << "the slide goes frame by frame";
    ASSERT_TRUE(ui_test::pumpUntil([&] { return !bar.ticking(); })) << "the slide ends and the bar stops";
    // In the order delivered, on the road, at the plant, planned: the slide ends on the exact
    // values.
    EXPECT_EQ(bar.motion().shown(), (std::array<double, 4>{14, 0, 0, 4}));
    EXPECT_EQ(bar.motion().growth(), 1) << "new progress does not replay the growth";

    // Two m³ back on the road start the motion again, so the bar is destroyed while it is still
    // ticking.
    bar.setProgress({20, 14, 2, 0, 4});
    EXPECT_TRUE(bar.ticking());
    // Both are taken out of the column by hand, as the bar is about to be destroyed and the
    // neighbour is a local of the test.
    column.remove(bar);
    column.remove(neighbour);
  }
  // The step timer belongs to the window and not to the bar, so it has to stop once its last user
  // is gone.
  EXPECT_TRUE(ui_test::pumpUntil([&] {
    return !fw::AnimationPace::of(window, app::OrderProgressBar::kSweepStepMs).running();
  })) << "no sweep step outlives its bar";
  // Takes the column out while both it and the window still exist.
  window.remove();
}
