/*
 * Follows a date from the day grid to the picker's value and its visible text. Marking a day and
 * choosing it are separate steps: the value changes, and the change signal fires, only on a second
 * press of the marked day or on the confirm button. Most tests work on the grid directly, while
 * the range test opens the picker in a shown window.
 */
#include <gtest/gtest.h>
#include <gtkmm/window.h>
#include <ui/date_picker.h>
#include <ui/find_widget.h>

#include <functional>

#include "framework/ui/ui_test_support.h"

namespace {

using fw::ui::DatePicker;

// The year is padded to four digits, so 999 becomes "0999" and the text keeps its fixed width.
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

TEST(DatePicker, ASecondPressOnTheMarkedDayTakesIt) {
  DatePicker picker("due", "Due date", "OK", "Pick a date");
  int changes = 0;
  picker.signalChanged().connect([&] { ++changes; });
  EXPECT_FALSE(picker.date().has_value());
  // press() takes only a day number, so the month must be shown first for 14 to mean 14 March
  // 2025.
  picker.dayGrid().showMonth(Glib::Date(1, Glib::Date::MARCH, 2025));
  ASSERT_TRUE(picker.dayGrid().press(14));
  EXPECT_EQ(changes, 0);  // marking a day is not a choice yet
  EXPECT_FALSE(picker.date().has_value());
  ASSERT_TRUE(picker.dayGrid().press(14));
  ASSERT_TRUE(picker.date().has_value());
  EXPECT_EQ(DatePicker::isoDay(*picker.date()).raw(), "2025-03-14");
  EXPECT_EQ(changes, 1);
}

// The grid speaks the language its owner gives, whatever the desktop's locale.
TEST(DatePicker, TheGridIsNamedInTheOwnersLanguage) {
  DatePicker picker("due", "Échéance", "OK", "Choisir");
  picker.dayGrid().showMonth(Glib::Date(1, Glib::Date::MARCH, 2026));
  EXPECT_EQ(picker.dayGrid().heading().raw(), "March 2026");
  fw::ui::DateRangeTexts texts = fw::ui::englishDayTexts();
  // Months and weekdays count from zero, with Monday first: index 2 is March and index 0 is
  // Monday.
  texts.months[2] = "mars";
  texts.weekdays[0] = "lun.";
  picker.setTexts(texts);
  EXPECT_EQ(picker.dayGrid().heading().raw(), "mars 2026");
  bool mondayNamed = false;
  // A named std::function lets the lambda call itself for the children of each container.
  std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
    if (auto* label = dynamic_cast<Gtk::Label*>(&w); label && label->get_text() == "lun.") mondayNamed = true;
    if (auto* c = dynamic_cast<Gtk::Container*>(&w))
      for (auto* child : c->get_children()) walk(*child);
  };
  walk(picker.dayGrid());
  EXPECT_TRUE(mondayNamed);
}

TEST(DatePicker, CustomFormatAndEmptyText) {
  DatePicker picker("due", "Due date", "OK", "Pick a date");
  picker.setFormat([](const Glib::Date& d) {
    return Glib::ustring(std::to_string(d.get_day()) + "/" + std::to_string(static_cast<int>(d.get_month())));
  });
  // This pointer is used across the setDate calls below, so the picker has to update the same
  // label rather than replace it.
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
  // Both bounds are inclusive, so 10 and 20 stay as they are. An absent bound leaves its side
  // open: 1 stays 1 without a first day.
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
  // Day 1 lies before the range. The picker keeps it as its value, and only the grid moves to day
  // 10 on opening.
  picker.setDate(Glib::Date(1, Glib::Date::MARCH, 2026));
  ASSERT_TRUE(ui_test::showAndWait(window));
  picker.open();
  ui_test::pumpPending();
  EXPECT_EQ(DatePicker::isoDay(picker.dayGrid().selected()).raw(), "2026-03-10");
  Gtk::Button* confirm = &picker.confirmButton();
  EXPECT_TRUE(confirm->get_sensitive());

  int changes = 0;
  picker.signalChanged().connect([&] { ++changes; });
  // A refused press reports false and leaves both the value and the change count alone.
  EXPECT_FALSE(picker.dayGrid().press(25)) << "outside the range";
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(DatePicker::isoDay(*picker.date()).raw(), "2026-03-01");

  // Day 10 was marked, so this first press on 15 only marks it; the confirm button then turns the
  // mark into the value.
  ASSERT_TRUE(picker.dayGrid().press(15));
  EXPECT_TRUE(confirm->get_sensitive());
  EXPECT_EQ(changes, 0);
  confirm->clicked();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(DatePicker::isoDay(*picker.date()).raw(), "2026-03-15");
  // Takes the picker out of the window before either local object is destroyed.
  window.remove();
}

}  // namespace
