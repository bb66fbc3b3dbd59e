/*
 * Checks that widgets mirror themselves between left-to-right and right-to-left layouts, both when
 * built in a direction and when the default changes while they exist. Positions are compared in
 * window coordinates after layout, arrows by their glyph, and the badge by the direction Pango
 * resolved for its line. Each test holds a guard for the default direction, which is shared by the
 * whole process.
 */
#include <gtest/gtest.h>
#include <ui/app_bar.h>
#include <ui/badge.h>
#include <ui/find_widget.h>
#include <ui/icon_button.h>
#include <ui/list_row.h>
#include <ui/lucide.h>
#include <ui/row_list.h>

#include "framework/ui/ui_test_support.h"

namespace {

using fw::ui::ListRow;

// Where a widget sits horizontally in its toplevel.
int xInWindow(Gtk::Widget& widget) {
  // Translates the widget's left edge, in either direction. Both widgets of a comparison must be
  // in the same laid-out window for the numbers to mean anything.
  int x = 0, y = 0;
  widget.translate_coordinates(*widget.get_toplevel(), 0, 0, x, y);
  return x;
}

TEST(Direction, ListRowPutsLeadingAtTheStartEdge) {
  for (auto direction : {Gtk::TEXT_DIR_LTR, Gtk::TEXT_DIR_RTL}) {
    // Declared before the window, so the widgets are built under this direction and destroyed
    // before the guard ends.
    ui_test::DirectionGuard guard(direction);
    Gtk::Window window;
    window.set_default_size(400, 80);
    fw::ui::RowList list("rows");
    ListRow row("row", "Truck 12", "Depot");
    Gtk::Label leading("L"), trailing("T");
    row.setLeading(leading);
    row.setTrailing(trailing);
    list.append(row);
    window.add(list);
    ASSERT_TRUE(ui_test::showAndWait(window));
    // A widget not yet laid out reports a width of 1, and its position would say nothing.
    ASSERT_TRUE(ui_test::pumpUntil([&] { return trailing.get_allocated_width() > 1; }));
    auto* title = fw::ui::findWidget(row, "row-title");
    ASSERT_NE(title, nullptr);
    const int lead = xInWindow(leading), text = xInWindow(*title), trail = xInWindow(trailing);
    if (direction == Gtk::TEXT_DIR_LTR) {
      EXPECT_LT(lead, text);
      EXPECT_LT(text, trail);
    } else {
      EXPECT_GT(lead, text);
      EXPECT_GT(text, trail);
    }
  }
}

TEST(Direction, ListRowFollowsALiveDirectionChange) {
  Gtk::Window window;
  window.set_default_size(400, 80);
  fw::ui::RowList list("rows");
  ListRow row("row", "Truck 12");
  Gtk::Label leading("L"), trailing("T");
  row.setLeading(leading);
  row.setTrailing(trailing);
  list.append(row);
  window.add(list);
  ui_test::DirectionGuard guard(Gtk::TEXT_DIR_LTR);
  ASSERT_TRUE(ui_test::showAndWait(window));
  // Waits for the left-to-right order first; otherwise the mirrored order below would not prove
  // that anything moved.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return xInWindow(leading) < xInWindow(trailing); }));
  Gtk::Widget::set_default_direction(Gtk::TEXT_DIR_RTL);
  EXPECT_TRUE(ui_test::pumpUntil([&] { return xInWindow(leading) > xInWindow(trailing); }));
}

TEST(Direction, BackArrowPointsToTheStart) {
  // "Back" points towards the start edge: left in left-to-right layouts, right in the other.
  for (auto [direction, glyph] : {std::pair{Gtk::TEXT_DIR_LTR, fw::ui::lucide::arrowLeft},
                                  std::pair{Gtk::TEXT_DIR_RTL, fw::ui::lucide::arrowRight}}) {
    ui_test::DirectionGuard guard(direction);
    fw::ui::AppBar bar("bar", "Vehicles", "Back");
    bar.showBack(true);
    auto* back = fw::ui::findWidgetAs<fw::ui::IconButton>(bar, "bar-back");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->icon().glyph(), glyph);
    EXPECT_EQ(back->get_tooltip_text(), "Back");
  }
}

TEST(Direction, AppBarTurnsItsArrowWhenTheDirectionChanges) {
  ui_test::DirectionGuard guard(Gtk::TEXT_DIR_LTR);
  Gtk::Window window;  // a direction change reaches the widgets of open windows
  fw::ui::AppBar bar("bar", "Vehicles", "Back");
  window.add(bar);
  auto* back = fw::ui::findWidgetAs<fw::ui::IconButton>(bar, "bar-back");
  ASSERT_NE(back, nullptr);
  // The same button is looked at before and after, so its icon has to change in place, and at
  // once, since no events are processed before the check.
  Gtk::Widget::set_default_direction(Gtk::TEXT_DIR_RTL);
  EXPECT_EQ(back->icon().glyph(), fw::ui::lucide::arrowRight);
}

TEST(Direction, BadgeFiguresRunLeftToRightInRightToLeftLayouts) {
  ui_test::DirectionGuard guard(Gtk::TEXT_DIR_RTL);
  fw::ui::Badge badge;
  // A count of 120 shows as "99+". In a right-to-left line the plus sign would move to the left of
  // the figures.
  badge.setCount(120);
  EXPECT_EQ(badge.get_direction(), Gtk::TEXT_DIR_LTR);
  // The line belongs to the layout and is not released here. It shows the direction used for the
  // text, which the widget's own setting alone would not prove.
  PangoLayoutLine* line = pango_layout_get_line_readonly(badge.get_layout()->gobj(), 0);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->resolved_dir, PANGO_DIRECTION_LTR);
}

}  // namespace
