#include <gtest/gtest.h>
#include <gtkmm/window.h>
#include <ui/date_picker.h>
#include <ui/find_widget.h>

#include "framework/ui/ui_test_support.h"

namespace {

using fw::ui::DatePicker;

TEST(DatePicker, IsoDayTable) {
  const std::tuple<int, Glib::Date::Month, int, std::string> cases[] = {
      {2024, Glib::Date::MAY, 1, "2024-05-01"},
      {2025, Glib::Date::DECEMBER, 31, "2025-12-31"},
      {999, Glib::Date::JANUARY, 9, "0999-01-09"},
  };
  for (const auto& [year, month, day, text] : cases)
    EXPECT_EQ(
        DatePicker::isoDay(Glib::Date(static_cast<Glib::Date::Day>(day), month, static_cast<Glib::Date::Year>(year)))
            .raw(),
        text);
}

TEST(DatePicker, ConfirmTakesTheCalendarsDay) {
  DatePicker picker("due", "Due date", "OK", "Pick a date");
  int changes = 0;
  picker.signalChanged().connect([&] { ++changes; });
  EXPECT_FALSE(picker.date().has_value());
  picker.calendar().select_month(2, 2025);  // March: months count from 0
  picker.calendar().select_day(14);
  EXPECT_EQ(changes, 0);  // moving around the calendar is not a choice yet
  g_signal_emit_by_name(picker.calendar().gobj(), "day-selected-double-click");
  ASSERT_TRUE(picker.date().has_value());
  EXPECT_EQ(DatePicker::isoDay(*picker.date()).raw(), "2025-03-14");
  EXPECT_EQ(changes, 1);
}

TEST(DatePicker, CustomFormatAndEmptyText) {
  DatePicker picker("due", "Due date", "OK", "Pick a date");
  picker.setFormat([](const Glib::Date& d) {
    return Glib::ustring(std::to_string(d.get_day()) + "/" + std::to_string(static_cast<int>(d.get_month())));
  });
  auto* value = fw::ui::findWidgetAs<Gtk::Label>(picker, "due-value");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->get_text(), "Pick a date");
  picker.setDate(Glib::Date(2, Glib::Date::JUNE, 2024));
  EXPECT_EQ(value->get_text(), "2/6");
  picker.setDate(std::nullopt);
  EXPECT_FALSE(picker.date().has_value());
  EXPECT_EQ(value->get_text(), "Pick a date");
}

TEST(DatePicker, ClampDayKeepsADayInsideTheRange) {
  const Glib::Date first(10, Glib::Date::MARCH, 2026), last(20, Glib::Date::MARCH, 2026);
  const std::tuple<int, std::optional<Glib::Date>, std::optional<Glib::Date>, int> cases[] = {
      {1, first, last, 10},          {15, first, last, 15}, {25, first, last, 20}, {1, std::nullopt, last, 1},
      {25, first, std::nullopt, 25}, {10, first, last, 10}, {20, first, last, 20},
  };
  for (const auto& [day, from, to, expected] : cases) {
    SCOPED_TRACE(day);
    EXPECT_EQ(DatePicker::clampDay(Glib::Date(static_cast<Glib::Date::Day>(day), Glib::Date::MARCH, 2026), from, to)
                  .get_day(),
              expected);
  }
}

TEST(DatePicker, OpensOnTheNearestAllowedDayAndTakesNoDayOutsideTheRange) {
  Gtk::Window window;
  DatePicker picker("day", "Day", "OK", "Pick a date");
  window.add(picker);
  picker.setRange(Glib::Date(10, Glib::Date::MARCH, 2026), Glib::Date(20, Glib::Date::MARCH, 2026));
  picker.setDate(Glib::Date(1, Glib::Date::MARCH, 2026));
  ASSERT_TRUE(ui_test::showAndWait(window));
  picker.open();
  ui_test::pumpPending();
  Glib::Date shown;
  picker.calendar().get_date(shown);
  EXPECT_EQ(DatePicker::isoDay(shown).raw(), "2026-03-10");
  Gtk::Button* confirm = &picker.confirmButton();
  EXPECT_TRUE(confirm->get_sensitive());

  int changes = 0;
  picker.signalChanged().connect([&] { ++changes; });
  picker.calendar().select_day(25);
  EXPECT_FALSE(confirm->get_sensitive());
  g_signal_emit_by_name(picker.calendar().gobj(), "day-selected-double-click");
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(DatePicker::isoDay(*picker.date()).raw(), "2026-03-01");

  picker.calendar().select_day(15);
  EXPECT_TRUE(confirm->get_sensitive());
  g_signal_emit_by_name(picker.calendar().gobj(), "day-selected-double-click");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(DatePicker::isoDay(*picker.date()).raw(), "2026-03-15");
  window.remove();
}

}  // namespace
