#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/window.h>
#include <ui/date_picker.h>
#include <ui/date_range_picker.h>

#include "framework/ui/ui_test_support.h"

namespace {

using fw::ui::DatePicker;
using fw::ui::DateRangePicker;
using fw::ui::DaySpan;

Glib::Date rangeDay(int year, int month, int day) {
  return Glib::Date(static_cast<Glib::Date::Day>(day), static_cast<Glib::Date::Month>(month),
                    static_cast<Glib::Date::Year>(year));
}

std::string spanText(const DaySpan& span) {
  return DatePicker::isoDay(span.start).raw() + ".." + DatePicker::isoDay(span.end).raw();
}

const fw::ui::DateRangeTexts kTexts{"From", "To", "OK", "Cancel"};

TEST(DateRangePicker, KeepsTheSpanInsideItsBoundsAndInOrder) {
  const Glib::Date first = rangeDay(2017, 1, 1), last = rangeDay(2025, 3, 15);
  struct Case {
    const char* what;
    DaySpan initial;
    bool moveStart;  // else the end is moved
    Glib::Date to;
    const char* expected;
  };
  const Case cases[] = {
      {"the start inside",
       {rangeDay(2025, 1, 5), rangeDay(2025, 1, 20)},
       true,
       rangeDay(2025, 1, 10),
       "2025-01-10..2025-01-20"},
      {"the start after the end takes the end",
       {rangeDay(2025, 1, 5), rangeDay(2025, 1, 20)},
       true,
       rangeDay(2025, 2, 3),
       "2025-02-03..2025-02-03"},
      {"the end before the start takes the start",
       {rangeDay(2025, 1, 5), rangeDay(2025, 1, 20)},
       false,
       rangeDay(2024, 12, 30),
       "2024-12-30..2024-12-30"},
      {"the end after the last day",
       {rangeDay(2025, 1, 5), rangeDay(2025, 1, 20)},
       false,
       rangeDay(2025, 4, 1),
       "2025-01-05..2025-03-15"},
      {"the start before the first day",
       {rangeDay(2025, 1, 5), rangeDay(2025, 1, 20)},
       true,
       rangeDay(2016, 6, 1),
       "2017-01-01..2025-01-20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DateRangePicker picker("range", kTexts, first, last, c.initial);
    c.moveStart ? picker.setStart(c.to) : picker.setEnd(c.to);
    EXPECT_EQ(spanText(picker.span()), c.expected);
    Glib::Date shownStart, shownEnd;
    picker.startCalendar().get_date(shownStart);
    picker.endCalendar().get_date(shownEnd);
    EXPECT_EQ(spanText({shownStart, shownEnd}), c.expected);
  }
  // An initial span outside the bounds or reversed opens corrected.
  DateRangePicker reversed("range", kTexts, first, last, {rangeDay(2026, 1, 1), rangeDay(2016, 1, 1)});
  EXPECT_EQ(spanText(reversed.span()), "2025-03-15..2025-03-15");
}

TEST(DateRangePicker, ATapOnACalendarMovesItsEndAndConfirmGivesTheSpan) {
  Gtk::Window window;
  DateRangePicker picker("range", kTexts, rangeDay(2017, 1, 1), rangeDay(2025, 3, 15),
                         {rangeDay(2025, 3, 1), rangeDay(2025, 3, 15)});
  window.add(picker);
  ASSERT_TRUE(ui_test::showAndWait(window));
  EXPECT_EQ(picker.summary().raw(), "2025-03-01 \u2192 2025-03-15");
  std::vector<std::string> confirmed;
  int cancelled = 0;
  picker.signalConfirmed().connect([&](DaySpan span) { confirmed.push_back(spanText(span)); });
  picker.signalCancelled().connect([&] { ++cancelled; });

  picker.startCalendar().select_month(0, 2025);
  picker.startCalendar().select_day(5);
  picker.endCalendar().select_month(0, 2025);
  picker.endCalendar().select_day(20);
  EXPECT_EQ(spanText(picker.span()), "2025-01-05..2025-01-20");
  EXPECT_EQ(picker.summary().raw(), "2025-01-05 \u2192 2025-01-20");
  EXPECT_TRUE(confirmed.empty());  // moving around is not a choice yet
  picker.confirmButton().clicked();
  ASSERT_EQ(confirmed.size(), 1u);
  EXPECT_EQ(confirmed[0], "2025-01-05..2025-01-20");

  picker.cancelButton().clicked();
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(confirmed.size(), 1u);
}

TEST(DateRangePicker, EnterConfirmsAndEscapeCancelsFromTheKeyboard) {
  Gtk::Window window;
  DateRangePicker picker("range", kTexts, rangeDay(2017, 1, 1), rangeDay(2025, 3, 15),
                         {rangeDay(2025, 2, 1), rangeDay(2025, 2, 28)});
  window.add(picker);
  ASSERT_TRUE(ui_test::showAndWait(window));
  int confirmed = 0, cancelled = 0;
  picker.signalConfirmed().connect([&](DaySpan) { ++confirmed; });
  picker.signalCancelled().connect([&] { ++cancelled; });
  picker.startCalendar().grab_focus();
  EXPECT_TRUE(picker.startCalendar().get_can_focus());
  EXPECT_TRUE(picker.confirmButton().get_can_focus());
  ui_test::pressKey(window, GDK_KEY_Return);
  EXPECT_EQ(confirmed, 1);
  ui_test::pressKey(window, GDK_KEY_Escape);
  EXPECT_EQ(cancelled, 1);
}

}  // namespace
