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

#include "app/data/shared_data_rig.h"
#include "core/i18n/locale_provider.h"
#include "core/router/route_access_provider.h"
#include "data/orgs/org_providers.h"
#include "data/production/production_providers.h"
#include "framework/ui/ui_test_support.h"
#include "lab/production_quality_banner.h"
#include "lab/qc_held_badge.h"
#include "lab/qc_time_limit_chip.h"
#include "production/load_failed.h"

using namespace shared_data;

namespace {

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
  DemoPage(fw::ProviderContainer& container, std::string day)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
        container_(container),
        day_(std::move(day)),
        ref_(container, [this] { build(); }) {
    set_border_width(16);
    ref_.rebuild();
  }

 private:
  void build() {
    for (auto& child : shown_) remove(*child);
    shown_.clear();
    const std::string language = ref_.watch(app::localeProvider);
    const auto value = ref_.watch(app::productionDayProvider(day_));
    if (value.hasError()) {
      shown_.push_back(std::make_unique<app::_LoadFailed>(
          [this] { container_.invalidate(app::productionDayProvider(day_)); }, language));
    } else if (const std::optional<app::ProductionDay> day = value.valueOrNull()) {
      shown_.push_back(std::make_unique<app::ProductionQualityBanner>(container_, *day));
      for (const app::BoardTrip& trip : day->trips) {
        auto row = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
        row->set_name("demo-trip-" + trip.id);
        row->pack_start(*Gtk::make_managed<Gtk::Label>("#" + std::to_string(trip.tripNumber)), Gtk::PACK_SHRINK);
        if (trip.held) row->pack_start(*Gtk::make_managed<app::QcHeldBadge>(language), Gtk::PACK_SHRINK);
        if (trip.timeLimit)
          row->pack_start(*Gtk::make_managed<app::QcTimeLimitChip>(*trip.timeLimit), Gtk::PACK_SHRINK);
        shown_.push_back(std::move(row));
      }
    }
    for (auto& child : shown_) pack_start(*child, Gtk::PACK_SHRINK);
    show_all();
  }

  fw::ProviderContainer& container_;
  std::string day_;
  std::vector<std::unique_ptr<Gtk::Widget>> shown_;
  fw::WidgetRef ref_;
};

// Saved once the widget has been laid out and drawn, with the bundle's fonts and icons.
void saveShot(Gtk::Widget& widget, const std::string& name) {
  const char* dir = std::getenv("PRODUCTION_DEMO_SHOTS");
  if (!dir) return;
  static const bool fontsLoaded = [] {
    try {
      fw::ui::loadBundledFonts(TOLBRENN_TEST_BUNDLE_DATA);
    } catch (const std::exception&) {
      // Without the bundle the toolkit's fonts stand in.
    }
    return true;
  }();
  (void)fontsLoaded;
  widget.queue_resize();
  int frames = 0;
  const guint tick = widget.add_tick_callback([&frames](const Glib::RefPtr<Gdk::FrameClock>&) {
    ++frames;
    return true;
  });
  ui_test::pumpUntil([&] { return frames >= 3; });
  widget.remove_tick_callback(tick);
  ui_test::savePng(widget, std::string(dir) + "/" + name);
}

app::OrgMembership demoMember() {
  app::OrgMembership m;
  m.orgId = kOrg;
  m.organization.id = kOrg;
  return m;
}

}  // namespace

TEST(ProductionDemo, ACannedDayShowsItsWarningsThenTheLoadFailureOnceTheServerIsGone) {
  for (const std::string language : {"en", "ar"}) {
    SCOPED_TRACE(language);
    ui_test::DirectionGuard direction(language == "ar" ? Gtk::TEXT_DIR_RTL : Gtk::TEXT_DIR_LTR);
    DataRig rig;
    rig.withoutStore();
    app::RouteAccess access;
    access.heldKeys = {"plant.read"};
    rig.extraOverrides.push_back(app::localeProvider.overrideWithValue(language));
    rig.extraOverrides.push_back(app::routeAccessProvider.overrideWithValue(access));
    rig.extraOverrides.push_back(
        app::orgsProvider.overrideWithValue(fw::AsyncValue<std::vector<app::OrgMembership>>::data({demoMember()})));
    rig.server.on(
        "GET", "/api/v1/production/day",
        testsupport::LoopbackServer::sequence({LoopbackReply::json(200, kCannedDay), LoopbackReply::dropped()}));
    Gtk::Window window;
    window.set_default_size(560, 420);
    {
      DemoPage page(rig.container(), "2025-03-04");
      window.add(page);
      ASSERT_TRUE(ui_test::showAndWait(window));
      ASSERT_TRUE(ui_test::pumpUntil([&] { return fw::ui::findWidget(page, "qc-board-banner") != nullptr; }));
      auto* banner = fw::ui::findWidgetAs<app::ProductionQualityBanner>(page, "qc-board-banner");
      EXPECT_TRUE(banner->get_visible());
      EXPECT_TRUE(banner->opens());
      EXPECT_EQ(std::string(banner->lines()).find('\n') != std::string::npos, true);
      EXPECT_TRUE(fw::ui::findWidget(page, "qc-held-badge"));
      auto* first = fw::ui::findWidget(page, "demo-trip-t1");
      auto* second = fw::ui::findWidget(page, "demo-trip-t2");
      auto* third = fw::ui::findWidget(page, "demo-trip-t3");
      ASSERT_TRUE(first && second && third);
      EXPECT_EQ(fw::ui::findWidgetAs<app::QcTimeLimitChip>(*first, "qc-time-ok")->colour(),
                fw::ui::Color::rgb(app::kTimeLimitTeal & 0xFFFFFF));
      EXPECT_EQ(fw::ui::findWidgetAs<app::QcTimeLimitChip>(*second, "qc-time-ok")->colour(),
                fw::ui::Color::rgb(app::kTimeLimitAmber & 0xFFFFFF));
      EXPECT_TRUE(fw::ui::findWidget(*third, "qc-time-exceeded"));
      saveShot(window, "quality-" + language + ".png");

      rig.container().invalidate(app::productionDayProvider("2025-03-04"));
      ASSERT_TRUE(ui_test::pumpUntil([&] { return fw::ui::findWidget(page, "load-failed") != nullptr; }));
      EXPECT_FALSE(fw::ui::findWidget(page, "qc-board-banner"));
      saveShot(window, "load-failed-" + language + ".png");
      window.remove();
    }
    ASSERT_TRUE(ui_test::pumpUntil([] { return fw::detachedTasksRunning() == 0; }));
  }
}
