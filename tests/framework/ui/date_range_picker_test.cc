/*
 * Checks that a picked span stays in order and within its bounds, whether it is moved by calls, by
 * presses on the two day grids or by the keyboard. Each grid shows its own month and marks its own
 * end of the span, and the picker has to agree with both. Changing the span is only preparation:
 * the outcome reaches the owner through the confirmed or cancelled signal. The tests that need
 * focus, key events or layout put the picker in a shown window first.
 */
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/window.h>
#include <ui/date_picker.h>
#include <ui/date_range_picker.h>
#include <ui/find_widget.h>

#include "framework/ui/ui_test_support.h"

namespace {

using fw::ui::DatePicker;
using fw::ui::DateRangePicker;
using fw::ui::DaySpan;

// Months count from 1 here, as in Glib::Date::Month, so the cast needs no shift.
Glib::Date rangeDay(int year, int month, int day) {
  return Glib::Date(static_cast<Glib::Date::Day>(day), static_cast<Glib::Date::Month>(month),
                    static_cast<Glib::Date::Year>(year));
}

std::string spanText(const DaySpan& span) {
  return DatePicker::isoDay(span.start).raw() + ".." + DatePicker::isoDay(span.end).raw();
}

// The two empty braces hold the places of the months and weekdays, which are filled below;
// weekdays start with Monday.
fw::ui::DateRangeTexts rangeTexts() {
  fw::ui::DateRangeTexts texts{"From", "To", "OK", "Cancel", {}, {}, "Previous month", "Next month"};
  texts.months = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                  "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};
  texts.weekdays = {"lun", "mar", "mer", "jeu", "ven", "sam", "dim"};
  return texts;
}

TEST(DateRangePicker, KeepsTheSpanInsideItsBoundsAndInOrder) {
  const Glib::Date first = rangeDay(2017, 1, 1), last = rangeDay(2025, 3, 15);
  // Each case starts afresh from 5 to 20 January 2025 and moves one end. The moved end is first
  // held within the bounds; if it then passes the other end, that one follows it. Moving the start
  // to 3 February thus gives 3 February twice.
  struct Case {
    const char* what;
    bool moveStart;  // else the end is moved
    Glib::Date to;
    const char* expected;
  };
  const Case cases[] = {
      {"the start inside", true, rangeDay(2025, 1, 10), "2025-01-10..2025-01-20"},
      {"the start after the end takes the end", true, rangeDay(2025, 2, 3), "2025-02-03..2025-02-03"},
      {"the end before the start takes the start", false, rangeDay(2024, 12, 30), "2024-12-30..2024-12-30"},
      {"the end after the last day", false, rangeDay(2025, 4, 1), "2025-01-05..2025-03-15"},
      {"the start before the first day", true, rangeDay(2016, 6, 1), "2017-01-01..2025-01-20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DateRangePicker picker("range", rangeTexts(), first, last, {rangeDay(2025, 1, 5), rangeDay(2025, 1, 20)});
    c.moveStart ? picker.setStart(c.to) : picker.setEnd(c.to);
    EXPECT_EQ(spanText(picker.span()), c.expected);
    // The marked days of the grids must follow a correction too, including one that moved the
    // other end.
    EXPECT_EQ(spanText({picker.startGrid().selected(), picker.endGrid().selected()}), c.expected);
  }
  // An initial span outside the bounds or reversed opens corrected.
  DateRangePicker reversed("range", rangeTexts(), first, last, {rangeDay(2026, 1, 1), rangeDay(2016, 1, 1)});
  // The start, 2026, is cut to the last day. The end, 2016, would become 1 January 2017, which
  // lies before that start, so it takes the start's day.
  EXPECT_EQ(spanText(reversed.span()), "2025-03-15..2025-03-15");
}

TEST(DateRangePicker, TheGridShowsItsMonthFromMondayAndTakesOnlyDaysWithinTheBounds) {
  Gtk::Window window;
  DateRangePicker picker("range", rangeTexts(), rangeDay(2017, 1, 1), rangeDay(2025, 3, 15),
                         {rangeDay(2025, 3, 1), rangeDay(2025, 3, 15)});
  window.add(picker);
  ASSERT_TRUE(ui_test::showAndWait(window));
  fw::ui::DayGrid& end = picker.endGrid();
  EXPECT_EQ(end.heading().raw(), "mars 2025");
  // The text is wrapped in a left-to-right isolate and its closing mark, which keeps the two dates
  // and the arrow in order inside right-to-left text.
  EXPECT_EQ(picker.summary().raw(), "\u20662025-03-01 \u2192 2025-03-15\u2069");
  // 1 March 2025 is a Saturday: the sixth cell of the first week.
  auto* firstDay = fw::ui::findWidget(end, "range-end-day-1");
  ASSERT_NE(firstDay, nullptr);
  int column = -1;
  // The column is a child property of the grid container, read through the C call with a closing
  // null. It counts from zero, so the sixth cell is 5.
  gtk_container_child_get(GTK_CONTAINER(firstDay->get_parent()->gobj()), firstDay->gobj(), "left-attach", &column,
                          nullptr);
  EXPECT_EQ(column, 5);
  // After the last day nothing can be pressed, and the next month is not offered.
  EXPECT_FALSE(fw::ui::findWidget(end, "range-end-day-16")->get_sensitive());
  EXPECT_FALSE(end.press(16));
  EXPECT_FALSE(fw::ui::findWidget(end, "range-end-next")->get_sensitive());
  // Called directly, this goes past the insensitive button, so the grid itself has to refuse the
  // step.
  end.showNext();
  EXPECT_EQ(end.heading().raw(), "mars 2025");

  std::vector<std::string> confirmed;
  int cancelled = 0;
  picker.signalConfirmed().connect([&](DaySpan span) { confirmed.push_back(spanText(span)); });
  picker.signalCancelled().connect([&] { ++cancelled; });
  fw::ui::DayGrid& start = picker.startGrid();
  start.showPrevious();
  start.showPrevious();
  EXPECT_EQ(start.heading().raw(), "janvier 2025");
  dynamic_cast<Gtk::Button*>(fw::ui::findWidget(start, "range-start-day-5"))->clicked();
  // Each grid keeps its own month: moving the start grid to January left this one in March.
  end.showPrevious();
  end.showPrevious();
  ASSERT_TRUE(end.press(20));
  EXPECT_EQ(spanText(picker.span()), "2025-01-05..2025-01-20");
  EXPECT_TRUE(confirmed.empty());  // moving around is not a choice yet
  picker.confirmButton().clicked();
  EXPECT_EQ(confirmed, (std::vector<std::string>{"2025-01-05..2025-01-20"}));
  picker.cancelButton().clicked();
  EXPECT_EQ(cancelled, 1);
  // Cancelling must not confirm as well, so the list still holds one span.
  EXPECT_EQ(confirmed.size(), 1u);

  // The first month has no way back.
  DateRangePicker early("early", rangeTexts(), rangeDay(2017, 1, 1), rangeDay(2025, 3, 15),
                        {rangeDay(2017, 1, 2), rangeDay(2017, 1, 3)});
  early.startGrid().showPrevious();
  EXPECT_EQ(early.startGrid().heading().raw(), "janvier 2017");
}

TEST(DateRangePicker, TheKeyboardPicksADayConfirmsAndCancels) {
  Gtk::Window window;
  DateRangePicker picker("range", rangeTexts(), rangeDay(2017, 1, 1), rangeDay(2025, 3, 15),
                         {rangeDay(2025, 2, 1), rangeDay(2025, 2, 28)});
  window.add(picker);
  ASSERT_TRUE(ui_test::showAndWait(window));
  int confirmed = 0, cancelled = 0;
  picker.signalConfirmed().connect([&](DaySpan) { ++confirmed; });
  picker.signalCancelled().connect([&] { ++cancelled; });
  // Enter on a day presses that day, not the confirm button.
  auto* day = fw::ui::findWidget(picker.startGrid(), "range-start-day-10");
  // Without this, grab_focus would have no effect and the key would go to some other widget.
  ASSERT_TRUE(day->get_can_focus());
  day->grab_focus();
  ui_test::pressKey(window, GDK_KEY_Return);
  // GTK may emit a button's click a moment after the key press, so the main loop runs until the
  // day has changed.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return picker.span().start == rangeDay(2025, 2, 10); }));
  EXPECT_EQ(spanText(picker.span()), "2025-02-10..2025-02-28");
  EXPECT_EQ(confirmed, 0);
  // Escape from a day cancels; Enter on the confirm button confirms.
  ui_test::pressKey(window, GDK_KEY_Escape);
  EXPECT_EQ(cancelled, 1);
  picker.confirmButton().grab_focus();
  ui_test::pressKey(window, GDK_KEY_Return);
  EXPECT_TRUE(ui_test::pumpUntil([&] { return confirmed == 1; }));
  // Confirming adds no second cancel; the one counted is from Escape.
  EXPECT_EQ(cancelled, 1);
}

}  // namespace
