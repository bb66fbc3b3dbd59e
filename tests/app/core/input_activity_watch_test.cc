// The input watch hears a scroll over a list without taking it from the list: the list
// still moves, so that every scrolling page of the application can be scrolled with the
// wheel.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include "shell/root/input_activity_watch.h"
#include "framework/ui/ui_test_support.h"

namespace {

// One wheel step down over `target`, as the window system would hand it to GTK.
void wheelDownOver(Gtk::Widget& target) {
  GdkEvent* event = gdk_event_new(GDK_SCROLL);
  event->scroll.window = GDK_WINDOW(g_object_ref(target.get_window()->gobj()));
  event->scroll.send_event = TRUE;
  event->scroll.direction = GDK_SCROLL_DOWN;
  event->scroll.x = 20;
  event->scroll.y = 20;
  gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
  gtk_main_do_event(event);
  gdk_event_free(event);
}

}  // namespace

TEST(InputActivityWatch, AWheelStepOverAListIsHeardOnceAndStillScrollsTheList) {
  Gtk::Window window;
  window.set_default_size(300, 200);
  Gtk::ScrolledWindow scroller;
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  Gtk::Box column(Gtk::ORIENTATION_VERTICAL);
  for (int i = 0; i < 80; ++i) column.pack_start(*Gtk::make_managed<Gtk::Label>("row"), Gtk::PACK_SHRINK);
  scroller.add(column);
  window.add(scroller);
  int heard = 0;
  app::InputActivityWatch watch(scroller, [&] { ++heard; });
  window.show_all();
  ASSERT_TRUE(ui_test::showAndWait(window));
  ASSERT_EQ(watch.window(), GTK_WIDGET(window.gobj()));
  auto* viewport = dynamic_cast<Gtk::Viewport*>(scroller.get_child());
  ASSERT_TRUE(viewport && viewport->get_window());
  ASSERT_GT(scroller.get_vadjustment()->get_upper(), scroller.get_vadjustment()->get_page_size());

  wheelDownOver(*viewport);
  ui_test::pumpPending();

  EXPECT_EQ(heard, 1) << "one scroll, one input";
  EXPECT_GT(scroller.get_vadjustment()->get_value(), 0.0) << "the list took the scroll";
}
