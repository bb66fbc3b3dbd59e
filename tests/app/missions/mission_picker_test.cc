// The mission date and time picker under Xvfb with a fixed clock: where each dialog opens,
// the instant it gives without seconds, a cancel at either step, and the date and time
// field that shows the value. The desktop runs on UTC and the organisation in Algiers (one
// hour ahead): both the dialogs and the field read the organisation's clock.
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/spinbutton.h>
#include <gtkmm/window.h>
#include <state/state.h>
#include <ui/day_grid.h>
#include <ui/find_widget.h>
#include <ui/window_host.h>

#include <optional>

#include "base/i18n/locale_provider.h"
#include "base/time/short_month_name.h"
#include "components/day_time_dialogs.h"
#include "data/orgs/org_providers.h"
#include "features/missions/mission_clock.h"
#include "features/missions/mission_date_time_field.h"
#include "features/missions/pick_mission_date_time.h"
#include "framework/ui/ui_test_support.h"
#include "support/zone_guard.h"

namespace {

using Picked = std::optional<std::optional<Glib::DateTime>>;

// Fills the outer optional only when the pick has ended; the inner one is then the chosen time, or
// none after a cancel. The pointer is written after the await, so its target must outlive the
// coroutine.
fw::Task<void> recordPick(fw::Task<std::optional<Glib::DateTime>> task, Picked* result) {
  *result = co_await std::move(task);
}

constexpr char kOrgZone[] = "Africa/Algiers";

Glib::DateTime utcTime(int year, int month, int day, int hour, int minute, double seconds = 0) {
  return Glib::DateTime::create_utc(year, month, day, hour, minute, seconds);
}

// A test calls start, then drives the dialogs through widget lookups below the host, and at the
// end reads result_. Each helper that needs a dialog to appear pumps the main loop first, because
// the pick runs as a coroutine beside the test.
class MissionPickerTest : public ::testing::Test {
 protected:
  // The button must be inside the host and on screen before a pick starts, since the picker is
  // given this button and the tests look for its dialogs under the host.
  void SetUp() override {
    page_.pack_start(button_, Gtk::PACK_SHRINK);
    host_.setContent(page_);
    window_.set_default_size(480, 720);
    window_.add(host_);
    ASSERT_TRUE(ui_test::showAndWait(window_));
  }

  // A test may stop early with a dialog still open. Closing the layers lets the pick finish, and
  // the wait keeps the fixture alive until the coroutine has written to result_. Without a started
  // pick the condition holds at once.
  void TearDown() override {
    while (auto* layer = host_.topModal()) layer->close();
    EXPECT_TRUE(ui_test::pumpUntil([&] { return !started_ || result_.has_value(); }));
  }

  // Clears the earlier result so that a value in result_ can only come from this pick. The call
  // returns without waiting for the pick to end.
  void start(std::optional<Glib::DateTime> initial) {
    started_ = true;
    result_.reset();
    fw::spawn(recordPick(app::pickMissionDateTime(button_, container_, "Start", std::move(initial)), &result_),
              "pick: ");
  }

  fw::ui::DayGrid* calendar() {
    EXPECT_TRUE(ui_test::pumpUntil([&] { return fw::ui::findWidget(host_, "day-dialog-calendar") != nullptr; }));
    return fw::ui::findWidgetAs<fw::ui::DayGrid>(host_, "day-dialog-calendar");
  }

  app::DayDialog* dayDialog() { return fw::ui::findWidgetAs<app::DayDialog>(host_, "day-dialog"); }

  Glib::Date shownDay() { return calendar()->selected(); }

  // The time dialog opens only after the day is accepted, so the field may not exist yet when a
  // test asks for it.
  Gtk::SpinButton* timeField(const char* name) {
    EXPECT_TRUE(ui_test::pumpUntil([&] { return fw::ui::findWidget(host_, name) != nullptr; }));
    return fw::ui::findWidgetAs<Gtk::SpinButton>(host_, name);
  }

  // Looks the button up inside the named dialog and returns once that dialog is gone, so the next
  // step starts from a settled state. It does not wait for the dialog to appear. A failed
  // assertion here leaves only this helper, not the test that called it.
  void press(const char* dialog, const char* button) {
    auto* layer = fw::ui::findWidget(host_, dialog);
    ASSERT_NE(layer, nullptr);
    auto* pressed = fw::ui::findWidgetAs<Gtk::Button>(*layer, button);
    ASSERT_NE(pressed, nullptr);
    pressed->clicked();
    ASSERT_TRUE(ui_test::pumpUntil([&] { return fw::ui::findWidget(host_, dialog) == nullptr; }));
  }

  // Declared first, so the zone is in force before the other members are built and restored after
  // they are gone.
  testsupport::ZoneGuard desktop_{"UTC"};
  // Carries 30.5 seconds so that any part of the clock leaking into a picked time would show. In
  // Algiers this moment is 09:41.
  const Glib::DateTime now_ = utcTime(2026, 6, 10, 8, 41, 30.5);
  // The clock reads now_ through this fixture, so now_ is declared before the container.
  fw::ProviderContainer container_{
      {app::localeProvider.overrideWithValue("en"), app::orgTimezoneProvider.overrideWithValue(kOrgZone),
       app::missionClockProvider.overrideWithValue(app::MissionClock([this] { return now_; }))}};
  Gtk::Window window_;
  fw::ui::WindowHost host_;
  Gtk::Box page_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Button button_{"open"};
  bool started_ = false;
  Picked result_;
};

TEST_F(MissionPickerTest, AnInitialValueLongAgoOpensOnTodayAndKeepsItsTime) {
  // The date lies years before the clock's today, so only its time survives: 13:05 UTC, which the
  // time dialog shows as 14:05.
  start(utcTime(2021, 6, 1, 13, 5));
  EXPECT_EQ(shownDay(), Glib::Date(10, Glib::Date::JUNE, 2026));
  // Presses the 12th in the month on show, which turns the opening day, 10 June, into 12 June
  // 2026.
  ASSERT_TRUE(calendar()->press(12));
  press("day-dialog", "day-dialog-ok");
  EXPECT_EQ(timeField("time-dialog-hour")->get_value_as_int(), 14);
  EXPECT_EQ(timeField("time-dialog-minute")->get_value_as_int(), 5);
  timeField("time-dialog-minute")->set_value(30);
  press("time-dialog", "time-dialog-ok");
  // The closed dialog does not yet mean a finished coroutine, so the result needs its own wait.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return result_.has_value(); }));
  // Checks the inner optional too before both are dereferenced below.
  ASSERT_TRUE(*result_);
  const Glib::DateTime picked = **result_;
  EXPECT_EQ(app::MissionDateTimeField::valueText(picked, kOrgZone), "2026-06-12 14:30");
  EXPECT_EQ(picked.to_utc().get_hour(), 13) << "14:30 in Algiers is 13:30 UTC";
  EXPECT_EQ(picked.get_seconds(), 0.0);
}

TEST_F(MissionPickerTest, AnInitialValueInsideTheRangeOpensOnItsDay) {
  start(utcTime(2027, 2, 3, 23, 15));
  EXPECT_EQ(shownDay(), Glib::Date(4, Glib::Date::FEBRUARY, 2027)) << "23:15 UTC is the next day in Algiers";
  press("day-dialog", "day-dialog-ok");
  EXPECT_EQ(timeField("time-dialog-hour")->get_value_as_int(), 0);
  press("time-dialog", "time-dialog-ok");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return result_.has_value(); }));
  ASSERT_TRUE(*result_);
  EXPECT_EQ(app::MissionDateTimeField::valueText(**result_, kOrgZone), "2027-02-04 00:15");
  // Accepting both dialogs untouched gives back the very same instant. The comparison is between
  // instants, so the zone each value carries plays no part.
  EXPECT_EQ((*result_)->compare(utcTime(2027, 2, 3, 23, 15)), 0);
}

TEST_F(MissionPickerTest, ADayOutsideTheRangeCannotBeTaken) {
  start(std::nullopt);
  calendar()->showMonth(Glib::Date(1, Glib::Date::JANUARY, 2020));
  EXPECT_EQ(calendar()->shownMonth(), Glib::Date(1, Glib::Date::JUNE, 2026)) << "no month outside the range is shown";
  auto* ok = fw::ui::findWidgetAs<Gtk::Button>(*fw::ui::findWidget(host_, "day-dialog"), "day-dialog-ok");
  ASSERT_NE(ok, nullptr);
  ASSERT_NE(dayDialog(), nullptr);
  // Selecting on the dialog itself gets past the calendar's month limit, so the OK button is what
  // keeps such a day out. It becomes usable again as soon as a day within the range is selected.
  dayDialog()->selectDay(Glib::Date(15, Glib::Date::JANUARY, 2020));
  EXPECT_FALSE(ok->get_sensitive());
  dayDialog()->selectDay(Glib::Date(10, Glib::Date::JUNE, 2026));
  EXPECT_TRUE(ok->get_sensitive());
  press("day-dialog", "day-dialog-ok");
  EXPECT_EQ(timeField("time-dialog-hour")->get_value_as_int(), 9) << "now's hour in Algiers without an initial value";
  // A cancel at the second step also discards the day already accepted.
  press("time-dialog", "time-dialog-cancel");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return result_.has_value(); }));
  EXPECT_EQ(*result_, std::nullopt);
}

TEST_F(MissionPickerTest, CancellingTheDayGivesNone) {
  start(utcTime(2026, 6, 1, 14, 5));
  // Called only for its wait: press expects the dialog to be there already.
  calendar();
  press("day-dialog", "day-dialog-cancel");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return result_.has_value(); }));
  EXPECT_EQ(*result_, std::nullopt);
  // Checked after the result has arrived, when the pick can open nothing more.
  EXPECT_EQ(fw::ui::findWidget(host_, "time-dialog"), nullptr);
}

// The day dialog names its month in the application's language, not the desktop's.
TEST(DayDialog, NamesTheMonthInTheApplicationsLanguage) {
  const Glib::Date day(10, Glib::Date::JUNE, 2026);
  for (const char* language : {"fr", "ar"}) {
    SCOPED_TRACE(language);
    app::DayDialog dialog(language, "Jour", day, Glib::Date(1, Glib::Date::JANUARY, 2026),
                          Glib::Date(31, Glib::Date::DECEMBER, 2026));
    // The heading is the short month name and the year, and shortMonthName counts months from 1,
    // so 6 is June.
    EXPECT_EQ(dialog.dayGrid().heading().raw(), std::string(app::shortMonthName(6, language)) + " 2026");
    EXPECT_NE(dialog.dayGrid().heading().raw(), "June 2026");
  }
}

TEST(MissionDateTimeField, ShowsItsValueAndClearsOnlyWithOne) {
  // On a UTC desktop, 23:05 UTC can only turn into 00:05 of the next day through the zone handed
  // to the field.
  testsupport::ZoneGuard desktop("UTC");
  int picks = 0;
  int clears = 0;
  app::MissionDateTimeField field(
      "start", "Start", "Clear", kOrgZone, [&] { ++picks; }, [&] { ++clears; });
  auto* value = fw::ui::findWidgetAs<Gtk::Label>(field, "start-value");
  auto* clear = fw::ui::findWidgetAs<Gtk::Button>(field, "start-clear");
  ASSERT_NE(value, nullptr);
  ASSERT_NE(clear, nullptr);
  EXPECT_EQ(value->get_text(), "—");
  // With no value there is nothing to clear, so the button stays hidden until setValue supplies
  // one.
  EXPECT_FALSE(clear->get_visible());
  field.setValue(utcTime(2026, 3, 4, 23, 5));
  EXPECT_EQ(value->get_text(), "2026-03-05 00:05") << "on the organisation's clock";
  EXPECT_TRUE(clear->get_visible());
  clear->clicked();
  EXPECT_EQ(clears, 1);
  // The click on the clear button must not count as a click on the field, which would open a pick.
  EXPECT_EQ(picks, 0);
}

}  // namespace
