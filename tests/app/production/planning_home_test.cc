// The planning home under Xvfb over a loopback server: the title and its three tabs, the
// board first, a tap that changes the page and a sideways drag that does not, and the
// pages inside the embedded section with no title of their own.
#include <gtest/gtest.h>
#include <gtkmm/stack.h>

#include "app/production/board_screen_rig.h"
#include "features/production/planning_clients_screen.h"
#include "features/production/planning_home_screen.h"
#include "features/production/plant_screen.h"

using board_screen_test::BoardScreenRig;
using testsupport::LoopbackReply;

namespace {

// A sideways drag across the middle of `widget`.
void dragAcross(Gtk::Widget& widget, double dx) {
  // Starting from half the width leaves equal room both ways: in a page 800 wide, a dx of 300 goes
  // from x 400 to 700 and -300 to 100. The pending events are then pumped, so a page change set
  // off by the drag shows up before the caller checks.
  ui_test::dragSideways(widget, widget.get_allocated_width() * 0.5, widget.get_allocated_height() * 0.5, dx);
  ui_test::pumpPending();
}

// The customers reply is registered in the constructor, before any screen is shown, so the clients
// page finds an answer whenever it asks. The list is empty, which the wait for
// "planning-clients-none" relies on.
struct HomeRig : BoardScreenRig {
  HomeRig() : BoardScreenRig({"planning.manage", "plant.manage"}) {
    server.on("GET", "/api/v1/customers", LoopbackReply::json(200, R"({"customers": []})"));
  }
  app::PlanningHomeScreen& openHome() {
    home = Gtk::make_managed<app::PlanningHomeScreen>(container(), *router);
    show(*home, 800, 900);
    return *home;
  }
  // A plain pointer that owns nothing: the widget is managed, so its parent deletes it. It stays
  // null until openHome() runs.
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

  dragAcross(home.tabs().pages(), -300);
  dragAcross(home.tabs().pages(), 300);
  EXPECT_EQ(home.tabs().selected(), 0);
  EXPECT_EQ(home.tabs().pages().get_visible_child(), &home.board());

  struct Tap {
    const char* tab;
    int index;
    Gtk::Widget* page;
  };
  // The order makes each tap a real change of page, from 0 to 2, then 1, then back to 0. With the
  // board first, that tap would pass even if it did nothing.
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
  // The page must have its answer before the absence checks below, or they could pass merely
  // because nothing was built yet.
  ASSERT_TRUE(rig.waitShown("planning-clients-none"));
  EXPECT_FALSE(rig.shows("planning-clients-bar"));
  EXPECT_EQ(rig.text("prod-bar-title"), "");
  EXPECT_FALSE(rig.shows("prod-bar-back"));
  ASSERT_TRUE(rig.press("home-tab-plant"));
  EXPECT_EQ(rig.text("plant-bar-title"), "");
  EXPECT_FALSE(rig.shows("plant-bar-row")) << "only the tab row";
  EXPECT_FALSE(rig.shows("plant-bar-back"));
  EXPECT_TRUE(rig.shows("plant-tab-engins"));
}

TEST(PlanningHome, ThePlantAloneKeepsItsTitle) {
  HomeRig rig;
  // The plant is shown directly, not through openHome(), so this is the standalone counterpart of
  // the embedded case above: here the title row must be present.
  auto& plant = rig.show(*Gtk::make_managed<app::PlantScreen>(rig.container()), 800, 900);
  EXPECT_EQ(rig.text("plant-bar-title"), "Plant");
  EXPECT_TRUE(rig.shows("plant-bar-row"));
  EXPECT_FALSE(rig.shows("plant-bar-back"));
  EXPECT_EQ(plant.tabs().selected(), 0);
  EXPECT_TRUE(rig.shows("plant-tab-silos"));
}
