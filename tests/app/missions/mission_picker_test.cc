// The mission date and time picker under Xvfb with a fixed clock: where each dialog opens,
// the local time it gives without seconds, a cancel at either step, and the date and
// time field that shows the value.
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <ui/day_grid.h>
#include <gtkmm/spinbutton.h>
#include <gtkmm/window.h>
#include <state/state.h>
#include <ui/find_widget.h>
#include <ui/window_host.h>

#include <optional>

#include "base/i18n/locale_provider.h"
#include "base/time/short_month_name.h"
#include "components/day_time_dialogs.h"
#include "framework/ui/ui_test_support.h"
#include "features/missions/mission_clock.h"
#include "features/missions/mission_date_time_field.h"
#include "features/missions/pick_mission_date_time.h"

namespace {

using Picked = std::optional<std::optional<Glib::DateTime>>;

fw::Task<void> recordPick(fw::Task<std::optional<Glib::DateTime>> task, Picked* result) {
  *result = co_await std::move(task);
}

Glib::DateTime localTime(int year, int month, int day, int hour, int minute, double seconds = 0) {
  return Glib::DateTime::create_local(year, month, day, hour, minute, seconds);
}

class MissionPickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page_.pack_start(button_, Gtk::PACK_SHRINK);
    host_.setContent(page_);
    window_.set_default_size(480, 720);
    window_.add(host_);
    ASSERT_TRUE(ui_test::showAndWait(window_));
  }

  void TearDown() override {
    while (auto* layer = host_.topModal()) layer->close();
    EXPECT_TRUE(ui_test::pumpUntil([&] { return !started_ || result_.has_value(); }));
  }

  void start(std::optional<Glib::DateTime> initial) {
    started_ = true;
    result_.reset();
    fw::spawn(recordPick(app::pickMissionDateTime(button_, container_, "Start", std::move(initial)), &result_), "pick: ");
  }

  fw::ui::DayGrid* calendar() {
    EXPECT_TRUE(ui_test::pumpUntil([&] { return fw::ui::findWidget(host_, "day-dialog-calendar") != nullptr; }));
    return fw::ui::findWidgetAs<fw::ui::DayGrid>(host_, "day-dialog-calendar");
  }

  app::DayDialog* dayDialog() { return fw::ui::findWidgetAs<app::DayDialog>(host_, "day-dialog"); }

  Glib::Date shownDay() { return calendar()->selected(); }

  Gtk::SpinButton* timeField(const char* name) {
    EXPECT_TRUE(ui_test::pumpUntil([&] { return fw::ui::findWidget(host_, name) != nullptr; }));
    return fw::ui::findWidgetAs<Gtk::SpinButton>(host_, name);
  }

  void press(const char* dialog, const char* button) {
    auto* layer = fw::ui::findWidget(host_, dialog);
    ASSERT_NE(layer, nullptr);
    auto* pressed = fw::ui::findWidgetAs<Gtk::Button>(*layer, button);
    ASSERT_NE(pressed, nullptr);
    pressed->clicked();
    ASSERT_TRUE(ui_test::pumpUntil([&] { return fw::ui::findWidget(host_, dialog) == nullptr; }));
  }

  const Glib::DateTime now_ = localTime(2026, 6, 10, 9, 41, 30.5);
  fw::ProviderContainer container_{
      {app::localeProvider.overrideWithValue("en"),
       app::missionClockProvider.overrideWithValue(app::MissionClock([this] { return now_; }))}};
  Gtk::Window window_;
  fw::ui::WindowHost host_;
  Gtk::Box page_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Button button_{"open"};
  bool started_ = false;
  Picked result_;
};

TEST_F(MissionPickerTest, AnInitialValueLongAgoOpensOnTodayAndKeepsItsTime) {
  start(localTime(2021, 6, 1, 14, 5));
  EXPECT_EQ(shownDay(), Glib::Date(10, Glib::Date::JUNE, 2026));
  ASSERT_TRUE(calendar()->press(12));
  press("day-dialog", "day-dialog-ok");
  EXPECT_EQ(timeField("time-dialog-hour")->get_value_as_int(), 14);
  EXPECT_EQ(timeField("time-dialog-minute")->get_value_as_int(), 5);
  timeField("time-dialog-minute")->set_value(30);
  press("time-dialog", "time-dialog-ok");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return result_.has_value(); }));
  ASSERT_TRUE(*result_);
  const Glib::DateTime picked = **result_;
  EXPECT_EQ(app::MissionDateTimeField::valueText(picked), "2026-06-12 14:30");
  EXPECT_EQ(picked.get_seconds(), 0.0);
}

TEST_F(MissionPickerTest, AnInitialValueInsideTheRangeOpensOnItsDay) {
  start(localTime(2027, 2, 3, 8, 15));
  EXPECT_EQ(shownDay(), Glib::Date(3, Glib::Date::FEBRUARY, 2027));
  press("day-dialog", "day-dialog-ok");
  EXPECT_EQ(timeField("time-dialog-hour")->get_value_as_int(), 8);
  press("time-dialog", "time-dialog-ok");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return result_.has_value(); }));
  ASSERT_TRUE(*result_);
  EXPECT_EQ(app::MissionDateTimeField::valueText(**result_), "2027-02-03 08:15");
}

TEST_F(MissionPickerTest, ADayOutsideTheRangeCannotBeTaken) {
  start(std::nullopt);
  calendar()->showMonth(Glib::Date(1, Glib::Date::JANUARY, 2020));
  EXPECT_EQ(calendar()->shownMonth(), Glib::Date(1, Glib::Date::JUNE, 2026)) << "no month outside the range is shown";
  auto* ok = fw::ui::findWidgetAs<Gtk::Button>(*fw::ui::findWidget(host_, "day-dialog"), "day-dialog-ok");
  ASSERT_NE(ok, nullptr);
  ASSERT_NE(dayDialog(), nullptr);
  dayDialog()->selectDay(Glib::Date(15, Glib::Date::JANUARY, 2020));
  EXPECT_FALSE(ok->get_sensitive());
  dayDialog()->selectDay(Glib::Date(10, Glib::Date::JUNE, 2026));
  EXPECT_TRUE(ok->get_sensitive());
  press("day-dialog", "day-dialog-ok");
  EXPECT_EQ(timeField("time-dialog-hour")->get_value_as_int(), 9) << "now's hour without an initial value";
  press("time-dialog", "time-dialog-cancel");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return result_.has_value(); }));
  EXPECT_EQ(*result_, std::nullopt);
}

TEST_F(MissionPickerTest, CancellingTheDayGivesNone) {
  start(localTime(2026, 6, 1, 14, 5));
  calendar();
  press("day-dialog", "day-dialog-cancel");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return result_.has_value(); }));
  EXPECT_EQ(*result_, std::nullopt);
  EXPECT_EQ(fw::ui::findWidget(host_, "time-dialog"), nullptr);
}

// The day dialog names its month in the application's language, not the desktop's.
TEST(DayDialog, NamesTheMonthInTheApplicationsLanguage) {
  const Glib::Date day(10, Glib::Date::JUNE, 2026);
  for (const char* language : {"fr", "ar"}) {
    SCOPED_TRACE(language);
    app::DayDialog dialog(language, "Jour", day, Glib::Date(1, Glib::Date::JANUARY, 2026),
                          Glib::Date(31, Glib::Date::DECEMBER, 2026));
    EXPECT_EQ(dialog.dayGrid().heading().raw(), std::string(app::shortMonthName(6, language)) + " 2026");
    EXPECT_NE(dialog.dayGrid().heading().raw(), "June 2026");
  }
}

TEST(MissionDateTimeField, ShowsItsValueAndClearsOnlyWithOne) {
  int picks = 0;
  int clears = 0;
  app::MissionDateTimeField field(
      "start", "Start", "Clear", [&] { ++picks; }, [&] { ++clears; });
  auto* value = fw::ui::findWidgetAs<Gtk::Label>(field, "start-value");
  auto* clear = fw::ui::findWidgetAs<Gtk::Button>(field, "start-clear");
  ASSERT_NE(value, nullptr);
  ASSERT_NE(clear, nullptr);
  EXPECT_EQ(value->get_text(), "—");
  EXPECT_FALSE(clear->get_visible());
  field.setValue(localTime(2026, 3, 4, 7, 5));
  EXPECT_EQ(value->get_text(), "2026-03-04 07:05");
  EXPECT_TRUE(clear->get_visible());
  clear->clicked();
  EXPECT_EQ(clears, 1);
  EXPECT_EQ(picks, 0);
}

}  // namespace
