// The production pieces as a new user meets them: a demo page over a canned day from a
// loopback server, in English and in Arabic, and the load-failure view once the server
// has gone. With PRODUCTION_DEMO_SHOTS set to a directory, each state is also saved there
// as a PNG to look at.
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/window.h>
#include <ui/bundled_fonts.h>
#include <ui/find_widget.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <memory>

#include <gtkmm/scrolledwindow.h>
#include "app/data/shared_data_rig.h"
#include "app/production/board_rig.h"
#include "app/production/demo_shots.h"
#include "base/i18n/locale_provider.h"
#include "components/production_quality_banner.h"
#include "components/qc_held_badge.h"
#include "components/qc_time_limit_chip.h"
#include "data/orgs/org_providers.h"
#include "data/production/order_progress.h"
#include "data/production/production_format.h"
#include "data/production/production_providers.h"
#include "features/production/calendar_strip.h"
#include "features/production/load_failed.h"
#include "features/production/order_progress_bar.h"
#include "features/production/progress_legend.h"
#include "features/production/trip_card.h"
#include "framework/ui/ui_test_support.h"
#include "navigation/router/route_access_provider.h"

using namespace shared_data;

namespace {

// Puts the production widgets on real windows, over days that a loopback server answers, and
// checks them by widget name. The first page watches the day's provider and rebuilds itself, so it
// goes from empty to the banner and trip rows, then to the failure view after an invalidation. The
// second page is built once from a day that has already loaded, and only its calendar strip fills
// in later. Both tests run once per language with the matching text direction. In each run the
// page must leave its window and detached tasks must end before the rig goes.
const char* const kCannedDay = R"({
  "organization": {"timezone": "Africa/Algiers"},
  "quality": {"heldMixes": [{"id": "h", "code": "B25"}], "calibrationWarnings": [{"id": "s", "name": "Scale A"}]},
  "orders": [{"id": "o1", "requestNumber": "R-1", "customer": "ACME", "isOpen": true, "requestedVolumeM3": 20,
              "mix": {"id": "m1", "code": "B30"}}],
  "trips": [
    {"id": "t1", "tripNumber": 1, "orderId": "o1", "status": "in_transit", "plannedVolumeM3": 8, "held": true,
     "timeLimit": {"elapsedMinutes": 40, "limitMinutes": 90}},
    {"id": "t2", "tripNumber": 2, "orderId": "o1", "status": "loaded", "plannedVolumeM3": 8,
     "timeLimit": {"elapsedMinutes": 75, "limitMinutes": 90}},
    {"id": "t3", "tripNumber": 3, "orderId": "o1", "status": "arrived", "plannedVolumeM3": 4,
     "timeLimit": {"elapsedMinutes": 104, "limitMinutes": 90, "exceeded": true}}]})";

// The page: the day's quality banner and, per trip, its held badge and time-limit chip;
// the load-failure view when the day fails.
class DemoPage : public Gtk::Box {
 public:
  // The body runs once all members exist, and rebuild() there makes the first build through ref_,
  // so the page is already watching the day when the constructor returns.
  DemoPage(fw::ProviderContainer& container, std::string day)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
        container_(container),
        day_(std::move(day)),
        ref_(container, [this] { build(); }) {
    set_border_width(16);
    ref_.rebuild();
  }

 private:
  // Each build starts from nothing: the old widgets leave the box before clear() destroys them,
  // and new ones are made from the current state. No pointer to a shown widget may therefore be
  // kept across a rebuild.
  void build() {
    for (auto& child : shown_) remove(*child);
    shown_.clear();
    // Watching instead of reading is what brings build() back when the language or the day
    // changes. The test relies on it, since nothing else refreshes the page once the answer
    // arrives.
    const std::string language = ref_.watch(app::localeProvider);
    const auto value = ref_.watch(app::productionDayProvider(day_));
    // The error is tested before the value, so a failed reload shows the failure view. While the
    // first load is running there is neither, both branches are skipped and the page stays empty.
    if (value.hasError()) {
      // The retry invalidates the provider under the same day key that build() watches, so a new
      // load reaches this very page.
      shown_.push_back(std::make_unique<app::LoadFailed>(
          [this] { container_.invalidate(app::productionDayProvider(day_)); }, language));
    } else if (const std::optional<app::ProductionDay> day = value.valueOrNull()) {
      shown_.push_back(std::make_unique<app::ProductionQualityBanner>(container_, *day));
      for (const app::BoardTrip& trip : day->trips) {
        // The row belongs to shown_, while the labels, badge and chip inside it are managed and go
        // when the row is destroyed.
        auto row = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
        // The trip's id in the name lets the test look for a chip within one particular row, for
        // instance "demo-trip-t1".
        row->set_name("demo-trip-" + trip.id);
        row->pack_start(*Gtk::make_managed<Gtk::Label>("#" + std::to_string(trip.tripNumber)), Gtk::PACK_SHRINK);
        if (trip.held) row->pack_start(*Gtk::make_managed<app::QcHeldBadge>(language), Gtk::PACK_SHRINK);
        if (trip.timeLimit)
          row->pack_start(*Gtk::make_managed<app::QcTimeLimitChip>(*trip.timeLimit, language), Gtk::PACK_SHRINK);
        shown_.push_back(std::move(row));
      }
    }
    // Packing happens after either branch, in the sequence of shown_, so the banner stands above
    // the trips.
    for (auto& child : shown_) pack_start(*child, Gtk::PACK_SHRINK);
    // GTK 3 widgets start hidden, so children added by a later build need showing even when the
    // window is already on screen.
    show_all();
  }

  fw::ProviderContainer& container_;
  std::string day_;
  // Owns the widgets of the current build. The box only holds them as children, which is why
  // build() has to remove them itself.
  std::vector<std::unique_ptr<Gtk::Widget>> shown_;
  // Declared last, so it is built after the members its callback uses and destroyed before them.
  fw::WidgetRef ref_;
};

}  // namespace

TEST(ProductionDemo, ACannedDayShowsItsWarningsThenTheLoadFailureOnceTheServerIsGone) {
  for (const std::string language : {"en", "ar"}) {
    SCOPED_TRACE(language);
    // Set before any widget is made, and kept for this round of the loop only.
    ui_test::DirectionGuard direction(language == "ar" ? Gtk::TEXT_DIR_RTL : Gtk::TEXT_DIR_LTR);
    production_test::BoardRig rig(true, language, {"plant.read"});
    // The first request gets the canned day and the second has its connection dropped, which is
    // how the server appears to be gone.
    rig.server.on(
        "GET", "/api/v1/production/day",
        testsupport::LoopbackServer::sequence({LoopbackReply::json(200, kCannedDay), LoopbackReply::dropped()}));
    Gtk::Window window;
    window.set_default_size(560, 420);
    {
      // The inner scope ends the page's life before that of the window and the rig, whose
      // container the page refers to.
      DemoPage page(rig.container(), "2025-03-04");
      window.add(page);
      ASSERT_TRUE(ui_test::showAndWait(window));
      // The day loads asynchronously, so the main loop has to run until the banner appears.
      ASSERT_TRUE(ui_test::pumpUntil([&] { return fw::ui::findWidget(page, "qc-board-banner") != nullptr; }));
      auto* banner = fw::ui::findWidgetAs<app::ProductionQualityBanner>(page, "qc-board-banner");
      EXPECT_TRUE(banner->get_visible());
      EXPECT_TRUE(banner->opens());
      // One held mix and one calibration warning must give more than a single line of text.
      EXPECT_EQ(std::string(banner->lines()).find('\n') != std::string::npos, true);
      EXPECT_TRUE(fw::ui::findWidget(page, "qc-held-badge"));
      auto* first = fw::ui::findWidget(page, "demo-trip-t1");
      auto* second = fw::ui::findWidget(page, "demo-trip-t2");
      auto* third = fw::ui::findWidget(page, "demo-trip-t3");
      ASSERT_TRUE(first && second && third);
      // The first trip has used 40 of its 90 minutes and is teal. The second, at 75 of 90, has 15
      // left and turns amber but keeps the "qc-time-ok" name, so only the colour tells them apart.
      // The mask keeps the lower 24 bits of the constant.
      EXPECT_EQ(fw::ui::findWidgetAs<app::QcTimeLimitChip>(*first, "qc-time-ok")->colour(),
                fw::ui::Color::rgb(app::kTimeLimitTeal & 0xFFFFFF));
      EXPECT_EQ(fw::ui::findWidgetAs<app::QcTimeLimitChip>(*second, "qc-time-ok")->colour(),
                fw::ui::Color::rgb(app::kTimeLimitAmber & 0xFFFFFF));
      // The third trip is at 104 of 90 minutes and flagged as exceeded, which changes the name of
      // the chip.
      EXPECT_TRUE(fw::ui::findWidget(*third, "qc-time-exceeded"));
      production_demo::saveShot(window, "quality-" + language + ".png");

      // Forces a second load, which meets the dropped connection; the page still watches the
      // provider and rebuilds itself.
      rig.container().invalidate(app::productionDayProvider("2025-03-04"));
      ASSERT_TRUE(ui_test::pumpUntil([&] { return fw::ui::findWidget(page, "load-failed") != nullptr; }));
      EXPECT_FALSE(fw::ui::findWidget(page, "qc-board-banner"));
      production_demo::saveShot(window, "load-failed-" + language + ".png");
      // The page is a local object, so the window has to let go of it before the scope destroys
      // it.
      window.remove();
    }
    // Work still running in the background could reach into the rig, so it is left to finish
    // before this round's rig is destroyed.
    ASSERT_TRUE(ui_test::pumpUntil([] { return fw::detachedTasksRunning() == 0; }));
  }
}

namespace {

// Seven trips in seven different statuses, from planned to cancelled, so that every card differs.
// Only p4 carries a GPS position, and p4 is also the one past its time limit. The orders cover one
// with a partial delivery, 5 of 10 m³, beside two without a delivered volume.
const char* const kBoardDay = R"({
  "organization": {"timezone": "Africa/Algiers"},
  "orders": [
    {"id": "o1", "requestNumber": "R-1", "customer": "ACME", "isOpen": true, "requestedVolumeM3": 20, "mix": {"code": "B30"}},
    {"id": "o2", "requestNumber": "R-2", "customer": "Sonatrach", "isOpen": true, "requestedVolumeM3": 10,
     "deliveredM3": 5, "mix": {"code": "B25"}},
    {"id": "o3", "requestNumber": "R-3", "customer": "Cosider", "isOpen": true, "requestedVolumeM3": 10, "mix": {"code": "B35"}}],
  "trips": [
    {"id": "p1", "tripNumber": 1, "orderId": "o1", "status": "planned", "plannedVolumeM3": 4, "customer": "ACME",
     "mix": {"code": "B30"}, "scheduledAt": "2025-03-04T06:30:00Z", "eta": {"departsAt": "2025-03-04T06:30:00Z"}},
    {"id": "p2", "tripNumber": 2, "orderId": "o1", "status": "loading", "plannedVolumeM3": 8, "customer": "ACME",
     "mix": {"code": "B30"}, "vehicle": {"name": "Toupie 4", "plate": "12345-116-25"}, "driver": "Karim",
     "timeLimit": {"elapsedMinutes": 10}},
    {"id": "p3", "tripNumber": 3, "orderId": "o1", "status": "loaded", "plannedVolumeM3": 8, "held": true,
     "site": {"name": "Tower B"}, "mix": {"code": "B30"}, "timeLimit": {"elapsedMinutes": 75}},
    {"id": "p4", "tripNumber": 4, "orderId": "o1", "status": "in_transit", "deliveredVolumeM3": 6, "site": {"name": "Tower B"},
     "mix": {"code": "B30"}, "gps": {"latitude": 36.365, "longitude": 6.6147, "speedKmh": 47.5},
     "eta": {"basis": "live", "etaAt": "2025-03-04T09:05:00Z", "minutes": 12},
     "timeLimit": {"elapsedMinutes": 95, "exceeded": true}, "divertedFrom": {"requestNumber": "R-9"}},
    {"id": "p5", "tripNumber": 5, "orderId": "o2", "status": "arrived", "plannedVolumeM3": 3, "customer": "Sonatrach",
     "mix": {"code": "B25"}, "eta": {"state": "on_site"}, "durations": {"atPlantMin": 18, "travelMin": 35}},
    {"id": "p6", "tripNumber": 6, "orderId": "o3", "status": "delivered", "deliveredVolumeM3": 7.5,
     "deliveryNoteNumber": "BL-20250304-0006", "customer": "Cosider", "mix": {"code": "B35"},
     "eta": {"state": "delivered", "etaAt": "2025-03-04T08:40:00Z"},
     "durations": {"atPlantMin": 20, "travelMin": 40, "onSiteMin": 25, "cycleMin": 125}},
    {"id": "p7", "tripNumber": 7, "orderId": "o3", "status": "cancelled", "plannedVolumeM3": 2, "customer": "Cosider",
     "mix": {"code": "B35"}}]})";

// The board's components over one day: the strip, three orders with their bars and
// legends, and one card per trip.
class BoardDemoPage : public Gtk::ScrolledWindow {
 public:
  // The strip is given a fixed date, so the page does not depend on the day the test runs. The
  // constructor reads the finished day once and watches nothing for it.
  BoardDemoPage(fw::ProviderContainer& container, const app::ProductionDay& day, std::string language)
      : strip_(container, Glib::DateTime::create_local(2025, 3, 4, 8, 0, 0), [](Glib::DateTime) {}) {
    column_.set_border_width(12);
    column_.pack_start(strip_, Gtk::PACK_SHRINK);
    for (const app::BoardOrder& order : day.orders) {
      // Computed once per order and handed to both the bar and the legend, so the two show the
      // same figures.
      const app::OrderProgress progress = app::OrderProgress::of(order, day.trips);
      column_.pack_start(*Gtk::make_managed<Gtk::Label>(order.requestNumber + " · " + order.customer),
                         Gtk::PACK_SHRINK);
      column_.pack_start(*Gtk::make_managed<app::OrderProgressBar>(progress), Gtk::PACK_SHRINK);
      column_.pack_start(*Gtk::make_managed<app::ProgressLegend>(progress, language), Gtk::PACK_SHRINK);
    }
    auto* cards = Gtk::make_managed<Gtk::FlowBox>();
    cards->set_selection_mode(Gtk::SELECTION_NONE);
    cards->set_min_children_per_line(3);
    cards->set_column_spacing(8);
    cards->set_row_spacing(8);
    // The card callbacks do nothing, because this page is only looked at and no action is tried on
    // it.
    for (const app::BoardTrip& trip : day.trips)
      cards->add(*Gtk::make_managed<app::TripCard>(
          container, trip, day.timezone, true, false, [](std::string) {}, [] {}));
    column_.pack_start(*cards, Gtk::PACK_SHRINK);
    // A box cannot scroll by itself, so GTK puts a viewport around it here.
    add(column_);
    show_all();
  }

 private:
  // Declared before the strip it holds, so the strip is destroyed first, while its parent still
  // exists.
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 8};
  app::CalendarStrip strip_;
};

}  // namespace

TEST(ProductionDemo, TheBoardsCardsStripAndBarsOverACannedDay) {
  for (const std::string language : {"en", "ar"}) {
    SCOPED_TRACE(language);
    ui_test::DirectionGuard direction(language == "ar" ? Gtk::TEXT_DIR_RTL : Gtk::TEXT_DIR_LTR);
    production_test::BoardRig rig(true, language, {"plant.read"});
    rig.server.on("GET", "/api/v1/production/day", LoopbackReply::json(200, kBoardDay));
    rig.server.on("GET", "/api/v1/production/calendar",
                  LoopbackReply::json(200, R"({"days": [{"date": "2025-03-03", "volumeM3": 42},
                      {"date": "2025-03-04", "volumeM3": 36.5}, {"date": "2025-03-06", "volumeM3": 7.04}]})"));
    // Waits for the day before any widget is made, since the page takes a finished value and has
    // no loading state.
    const app::ProductionDay day = rig.settled(app::productionDayProvider("2025-03-04"));
    Gtk::Window window;
    window.set_default_size(1100, 1000);
    {
      BoardDemoPage page(rig.container(), day, language);
      window.add(page);
      ASSERT_TRUE(ui_test::showAndWait(window));
      // Cancelled and delivered trips must have a card too, not just those under way.
      for (const char* id : {"p1", "p2", "p3", "p4", "p5", "p6", "p7"})
        EXPECT_TRUE(fw::ui::findWidget(page, std::string("trip-card-") + id)) << id;
      auto* strip = fw::ui::findWidgetAs<app::CalendarStrip>(page, "calendar-strip");
      ASSERT_TRUE(strip);
      // The strip first shows a dash and loads its volumes on its own. Cell 3 is the chosen 4
      // March, whose 36.5 m³ comes from the calendar answer, so the wait ends when that answer is
      // in.
      ASSERT_TRUE(ui_test::pumpUntil([&] { return strip->cells()[3].volume != "\u2014"; }));
      // In Arabic the unit is the language's and stays after its number.
      EXPECT_EQ(strip->cells()[3].volume, language == "ar" ? "\u206836.5 م\u00B3\u2069" : "36.5 m\u00B3");
      // Can only come from the card of p4, the one trip with coordinates.
      EXPECT_TRUE(fw::ui::findWidget(page, "trip-position"));
      production_demo::saveShot(window, "board-" + language + ".png");
      window.remove();
    }
    ASSERT_TRUE(ui_test::pumpUntil([] { return fw::detachedTasksRunning() == 0; }));
  }
}
