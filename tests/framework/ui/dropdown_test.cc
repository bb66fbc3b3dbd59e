// The mouse wheel over a closed dropdown inside a scrolled form: the form scrolls and the
// choice stays, whichever way the wheel turns.
#include <gtest/gtest.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>
#include <ui/dropdown.h>

#include "framework/ui/ui_test_support.h"
#include "support/toolkit_complaints.h"

TEST(Dropdown, TheWheelScrollsTheFormAndLeavesTheChoice) {
  if (!gdk_display_get_default()) GTEST_SKIP() << "needs a display";
  Gtk::Window window;
  window.set_default_size(300, 200);
  Gtk::ScrolledWindow scroller;
  Gtk::Box form(Gtk::ORIENTATION_VERTICAL, 0);
  fw::ui::Dropdown unit("unit", "Unit");
  for (const char* id : {"m³", "t", "kg", "L", "places"}) unit.addOption(id, id);
  ASSERT_TRUE(unit.setSelected("t"));
  Gtk::Box tall;
  tall.set_size_request(-1, 2000);
  form.pack_start(unit, Gtk::PACK_SHRINK);
  form.pack_start(tall, Gtk::PACK_SHRINK);
  scroller.add(form);
  window.add(scroller);
  ASSERT_TRUE(ui_test::showAndWait(window));
  int changes = 0;
  unit.signalChanged().connect([&] { ++changes; });

  for (const GdkScrollDirection direction : {GDK_SCROLL_DOWN, GDK_SCROLL_DOWN, GDK_SCROLL_UP, GDK_SCROLL_DOWN}) {
    ui_test::wheel(unit.combo(), direction);
    ui_test::pumpPending();
  }
  EXPECT_EQ(unit.selected(), "t");
  EXPECT_EQ(changes, 0);
  EXPECT_GT(scroller.get_vadjustment()->get_value(), 0) << "the form under the field scrolled";
}

// A form that rebuilds itself with the new choice destroys the dropdown inside its own
// change: GTK must not be left notifying a freed combo.
TEST(Dropdown, AChangeHandlerMayDestroyTheDropdown) {
  if (!gdk_display_get_default()) GTEST_SKIP() << "needs a display";
  testsupport::ToolkitComplaints complaints;
  Gtk::Window window;
  Gtk::Box form(Gtk::ORIENTATION_VERTICAL, 0);
  window.add(form);
  auto* unit = new fw::ui::Dropdown("unit", "Unit");
  for (const char* id : {"m³", "t"}) unit->addOption(id, id);
  form.pack_start(*unit, Gtk::PACK_SHRINK);
  ASSERT_TRUE(ui_test::showAndWait(window));
  std::string chosen;
  unit->signalChanged().connect([&] {
    chosen = unit->selected();
    form.remove(*unit);
    delete unit;
  });

  ASSERT_TRUE(unit->setSelected("t"));
  ui_test::pumpPending();
  EXPECT_EQ(chosen, "t");
  EXPECT_TRUE(complaints.messages().empty()) << complaints.messages().front();
}
