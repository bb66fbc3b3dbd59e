// The planning home under Xvfb over a loopback server: the title and its three tabs, the
// board first, a tap that changes the page and a sideways drag that does not, and the
// pages inside the embedded section with no title of their own.
#include <gtest/gtest.h>
#include <gtkmm/stack.h>

#include "app/production/board_screen_rig.h"
#include "production/planning_clients_screen.h"
#include "production/planning_home_screen.h"
#include "production/plant_screen.h"

using board_screen_test::BoardScreenRig;
using testsupport::LoopbackReply;

namespace {

// A press, a pointer drag of `dx` pixels in ten steps and a release over `widget`.
void dragSideways(Gtk::Widget& widget, double dx) {
  GdkWindow* target = widget.get_window()->gobj();
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
  const double x0 = widget.get_allocated_width() * 0.8;
  const double y = widget.get_allocated_height() * 0.5;
  auto send = [&](GdkEventType type, double x) {
    GdkEvent* event = gdk_event_new(type);
    if (type == GDK_MOTION_NOTIFY) {
      event->motion.window = GDK_WINDOW(g_object_ref(target));
      event->motion.send_event = TRUE;
      event->motion.time = GDK_CURRENT_TIME;
      event->motion.x = x;
      event->motion.y = y;
      event->motion.state = GDK_BUTTON1_MASK;
    } else {
      event->button.window = GDK_WINDOW(g_object_ref(target));
      event->button.send_event = TRUE;
      event->button.time = GDK_CURRENT_TIME;
      event->button.x = x;
      event->button.y = y;
      event->button.button = GDK_BUTTON_PRIMARY;
    }
    gdk_event_set_device(event, pointer);
    gtk_main_do_event(event);
    gdk_event_free(event);
  };
  send(GDK_BUTTON_PRESS, x0);
  for (int step = 1; step <= 10; ++step) send(GDK_MOTION_NOTIFY, x0 + dx * step / 10);
  send(GDK_BUTTON_RELEASE, x0 + dx);
  ui_test::pumpPending();
}

struct HomeRig : BoardScreenRig {
  HomeRig() : BoardScreenRig({"planning.manage", "plant.manage"}) {
    server.on("GET", "/api/v1/customers", LoopbackReply::json(200, R"({"customers": []})"));
  }
  app::PlanningHomeScreen& openHome() {
    home = Gtk::make_managed<app::PlanningHomeScreen>(container(), *router);
    show(*home, 800, 900);
    return *home;
  }
  app::PlanningHomeScreen* home = nullptr;
};

}  // namespace

TEST(PlanningHome, ATapChangesThePageAndADragDoesNot) {
  HomeRig rig;
  app::PlanningHomeScreen& home = rig.openHome();
  EXPECT_EQ(rig.text("planning-home-bar-title"), "Plant & production");
  EXPECT_EQ(home.tabs().count(), 3);
  EXPECT_EQ(home.tabs().selected(), 0);
  EXPECT_EQ(home.tabs().pages().get_visible_child(), &home.board());
  ASSERT_TRUE(rig.loaded());
  EXPECT_TRUE(rig.inside("home-tab-board", "planning-home-bar"));

  dragSideways(home.tabs().pages(), -500);
  dragSideways(home.tabs().pages(), 500);
  EXPECT_EQ(home.tabs().selected(), 0);
  EXPECT_EQ(home.tabs().pages().get_visible_child(), &home.board());

  struct Tap {
    const char* tab;
    int index;
    Gtk::Widget* page;
  };
  for (const Tap& tap : {Tap{"home-tab-clients", 2, &home.clients()}, Tap{"home-tab-plant", 1, &home.plant()},
                         Tap{"home-tab-board", 0, &home.board()}}) {
    SCOPED_TRACE(tap.tab);
    ASSERT_TRUE(rig.press(tap.tab));
    EXPECT_EQ(home.tabs().selected(), tap.index);
    EXPECT_EQ(home.tabs().pages().get_visible_child(), tap.page);
  }
}

TEST(PlanningHome, ThePagesLeaveOutTheirTitles) {
  HomeRig rig;
  rig.openHome();
  ASSERT_TRUE(rig.loaded());
  ASSERT_TRUE(rig.press("home-tab-clients"));
  ASSERT_TRUE(rig.waitShown("planning-clients-none"));
  EXPECT_FALSE(rig.shows("planning-clients-bar"));
  EXPECT_EQ(rig.text("prod-bar-title"), "");
  EXPECT_FALSE(rig.shows("prod-bar-back"));
  ASSERT_TRUE(rig.press("home-tab-plant"));
  EXPECT_EQ(rig.text("plant-bar-title"), "");
  EXPECT_TRUE(rig.shows("plant-tab-engins"));
}

TEST(PlanningHome, ThePlantAloneKeepsItsTitle) {
  HomeRig rig;
  auto& plant = rig.show(*Gtk::make_managed<app::PlantScreen>(rig.container()), 800, 900);
  EXPECT_EQ(rig.text("plant-bar-title"), "Plant");
  EXPECT_EQ(plant.tabs().selected(), 0);
  EXPECT_TRUE(rig.shows("plant-tab-silos"));
}
