#include <gtest/gtest.h>
#include <ui/date_picker.h>
#include <ui/find_widget.h>


namespace {

using fw::ui::DatePicker;

TEST(DatePicker, IsoDayTable) {
  const std::tuple<int, Glib::Date::Month, int, std::string> cases[] = {
      {2024, Glib::Date::MAY, 1, "2024-05-01"},
      {2025, Glib::Date::DECEMBER, 31, "2025-12-31"},
      {999, Glib::Date::JANUARY, 9, "0999-01-09"},
  };
  for (const auto& [year, month, day, text] : cases)
    EXPECT_EQ(DatePicker::isoDay(Glib::Date(static_cast<Glib::Date::Day>(day), month, static_cast<Glib::Date::Year>(year))).raw(), text);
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
  picker.setFormat([](const Glib::Date& d) { return Glib::ustring(std::to_string(d.get_day()) + "/" + std::to_string(static_cast<int>(d.get_month()))); });
  auto* value = fw::ui::findWidgetAs<Gtk::Label>(picker, "due-value");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->get_text(), "Pick a date");
  picker.setDate(Glib::Date(2, Glib::Date::JUNE, 2024));
  EXPECT_EQ(value->get_text(), "2/6");
  picker.setDate(std::nullopt);
  EXPECT_FALSE(picker.date().has_value());
  EXPECT_EQ(value->get_text(), "Pick a date");
}

}  // namespace
