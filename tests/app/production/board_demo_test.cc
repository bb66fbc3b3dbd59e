// The production board as a new user meets it: a day of six orders and fifteen trips from
// a loopback server, in French and in Arabic, narrow and wide. With PRODUCTION_DEMO_SHOTS
// set to a directory, each state is also saved there as a PNG to look at.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/production/board_screen_rig.h"
#include "app/production/demo_shots.h"

using namespace board_screen_test;

namespace {

// Remainders spread the variety over the day. Orders 3 and 6 have no site, order 5 has all its 30
// m³ planned, and order 6 is still pending, which the test relies on for the split and approve
// buttons. Trips go round the orders, so trip 7 is back on o1: orders 1 to 3 get three trips and
// the others two.
std::string demoDay() {
  const char* statuses[] = {"planned", "loading", "loaded", "in_transit", "arrived", "delivered"};
  Json orders = Json::array();
  Json trips = Json::array();
  for (int o = 1; o <= 6; ++o) {
    const std::string id = "o" + std::to_string(o);
    orders.push_back(Json{{"id", id},
                          {"requestNumber", "CR-2025-00" + std::to_string(o)},
                          {"customer", o % 2 ? "ACME Bâtiment" : "Cosider"},
                          {"site", o % 3 ? Json("Tour " + std::to_string(o)) : Json(nullptr)},
                          {"status", o == 6 ? "pending" : "scheduled"},
                          {"isOpen", true},
                          {"requestedVolumeM3", 30},
                          {"plannedM3", o == 5 ? 30 : 16},
                          {"deliveredM3", 8},
                          {"trips", 2},
                          {"mix", {{"id", "m1"}, {"code", "B30"}}}});
  }
  for (int t = 1; t <= 15; ++t) {
    // The remainder starts at 1, so trip 1 is loading, and trips 6 and 12 are the planned ones.
    const char* status = statuses[t % 6];
    Json trip{{"id", "t" + std::to_string(t)},
              {"tripNumber", t},
              {"orderId", "o" + std::to_string((t - 1) % 6 + 1)},
              {"status", status},
              {"plannedVolumeM3", 8},
              {"customer", "ACME Bâtiment"},
              {"mix", {{"code", "B30"}}},
              {"vehicle", {{"name", "Toupie " + std::to_string(t)}, {"plate", "0123-116-16"}}},
              {"driver", "Karim"},
              {"scheduledAt", "2025-03-04T07:30:00Z"}};
    // A planned trip has no delivery note yet. The status is made a string so that the texts are
    // compared and not two pointers.
    if (std::string(status) != "planned") trip["deliveryNoteNumber"] = "BL-20250304-000" + std::to_string(t);
    trips.push_back(trip);
  }
  // The totals are written by hand and not summed from the lists above. Cement is the material
  // that runs short: 62.5 needed less 12 in stock gives the 50.5 of shortBy. Sand has 150 for a
  // need of 90 and leaves the key out.
  return Json{{"organization", {{"timezone", "Africa/Algiers"}}},
              {"totals",
               {{"volumeM3", 180},
                {"sites", 6},
                {"trips", 15},
                {"tripsDelivered", 2},
                {"deliveredM3", 48},
                {"cementNeedT", 62.5}}},
              {"trucks", {{"atPlant", 4}, {"onRoad", 5}, {"onSite", 3}}},
              {"averages", {{"atPlantMin", 18}, {"travelMin", 35}, {"onSiteMin", 40}, {"cycleMin", 110}}},
              {"materials", Json::array({Json{{"id", "c"},
                                              {"name", "Ciment CPJ"},
                                              {"unit", "t"},
                                              {"capacity", 80},
                                              {"level", 12},
                                              {"needToday", 62.5},
                                              {"shortBy", 50.5}},
                                         Json{{"id", "s"},
                                              {"name", "Sable 0/3"},
                                              {"unit", "t"},
                                              {"capacity", 200},
                                              {"level", 150},
                                              {"needToday", 90}}})},
              {"orders", orders},
              {"trips", trips}}
      .dump();
}

// The rectangle of `widget` in the coordinates of `top`.
Gdk::Rectangle placeIn(Gtk::Widget& widget, Gtk::Widget& top) {
  // Both widgets must be in the same window and laid out. Rectangles taken against the same top
  // can then be compared with each other.
  int x = 0, y = 0;
  widget.translate_coordinates(top, 0, 0, x, y);
  return Gdk::Rectangle(x, y, widget.get_allocated_width(), widget.get_allocated_height());
}

// Runs the main loop until `widget` has been drawn `frames` more times.
void waitFrames(Gtk::Widget& widget, int frames) {
  int seen = 0;
  // The callback writes to a local variable, so it must be removed before the function returns.
  // Returning true keeps it called at each frame until then.
  const guint tick = widget.add_tick_callback([&seen](const Glib::RefPtr<Gdk::FrameClock>&) {
    ++seen;
    return true;
  });
  ui_test::pumpUntil([&] { return seen >= frames; });
  widget.remove_tick_callback(tick);
}

// Every button shown inside `root`, however deep.
void shownButtons(Gtk::Widget& root, std::vector<Gtk::Widget*>& found) {
  // An unmapped container hides all it holds, so the search stops there.
  if (!root.get_mapped()) return;
  if (dynamic_cast<Gtk::Button*>(&root)) found.push_back(&root);
  // forall also visits the internal children that a container does not list as its own. A button
  // is searched too, in case it holds others.
  if (auto* container = dynamic_cast<Gtk::Container*>(&root))
    container->forall([&found](Gtk::Widget& child) { shownButtons(child, found); });
}

// Once the list is scrolled to its end, no button of it lies under the floating button,
// with the sizes that the application's theme gives the button and the cards.
void expectNothingUnderTheFloatingButton(BoardScreenRig& rig, const std::string& shot) {
  // The sheet stays alive to the end of the function, so each measurement below is made with the
  // theme's sizes.
  fw::ui::ScreenStyleSheet theme;
  app::KavriTheme::light().installOn(theme);
  auto* list = rig.findAs<Gtk::ScrolledWindow>("prod-list");
  Gtk::Widget* fab = rig.find("prod-new-order");
  ASSERT_TRUE(list && fab && fab->get_mapped());
  auto adjustment = list->get_vadjustment();
  // Without something to scroll, the end of the list would prove nothing about what the floating
  // button covers.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return adjustment->get_upper() > adjustment->get_page_size(); }))
      << "the day is longer than the window";
  // Rows built as they come into view may lengthen the list: scrolled again until its
  // end stays where it is over two drawn frames.
  for (int turn = 0; turn < 50; ++turn) {
    const double upper = adjustment->get_upper();
    // The adjustment clamps the value to upper less the page size: with an upper of 3000 and a
    // page of 600 it lands on 2400, the true end.
    adjustment->set_value(upper);
    waitFrames(*list, 2);
    // Both conditions are needed: the length has not changed during the two frames, and the view
    // reaches the end to within half a pixel.
    if (adjustment->get_upper() == upper &&
        adjustment->get_value() + adjustment->get_page_size() >= adjustment->get_upper() - 0.5)
      break;
  }
  // The loop also ends after its fifty turns, so reaching the end is checked once more here.
  ASSERT_GE(adjustment->get_value() + adjustment->get_page_size(), adjustment->get_upper() - 0.5);
  // Measured after the scrolling, in window coordinates, because the list and the floating button
  // have different parents.
  const Gdk::Rectangle covered = placeIn(*fab, rig.window);
  const Gdk::Rectangle visible = placeIn(*list, rig.window);
  std::vector<Gtk::Widget*> buttons;
  shownButtons(*list, buttons);
  // An empty search would let the loop below pass without checking anything.
  ASSERT_FALSE(buttons.empty());
  for (Gtk::Widget* button : buttons) {
    Gdk::Rectangle place = placeIn(*button, rig.window);
    // Buttons scrolled out of the list's view are still mapped and have a position, but nobody can
    // see or press them there.
    if (!place.intersects(visible)) continue;
    EXPECT_FALSE(place.intersects(covered))
        << button->get_name() << " at " << place.get_x() << "," << place.get_y() << " under the floating button at "
        << covered.get_x() << "," << covered.get_y() << " " << covered.get_width() << "x" << covered.get_height();
  }
  production_demo::saveShot(rig.window, shot);
}

}  // namespace

TEST(ProductionBoardDemo, ADayOfSixOrdersAndFifteenTripsInFrenchAndArabicNarrowAndWide) {
  struct Case {
    const char* language;
    int width;
    const char* title;
    const char* fab;
  };
  // 599 is the last width below the 600 at which the board turns wide, and 1000 is well beyond it.
  for (const Case& c :
       {Case{"fr", 599, "Tableau de production", "Planifier une commande"},
        Case{"fr", 1000, "Tableau de production", "Planifier une commande"},
        Case{"ar", 599, "لوحة الإنتاج", "تخطيط طلبية"}, Case{"ar", 1000, "لوحة الإنتاج", "تخطيط طلبية"}}) {
    SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.width));
    // Set before the rig builds a widget, and put back after the rig is gone, since locals are
    // destroyed in reverse order.
    ui_test::DirectionGuard direction(std::string(c.language) == "ar" ? Gtk::TEXT_DIR_RTL : Gtk::TEXT_DIR_LTR);
    // With all these rights held, a button missing below is missing because of the order's state
    // and not for want of a right.
    BoardScreenRig rig({"plant.read", "planning.manage", "planning.schedule", "deliveries.allocate",
                        "deliveries.execute", "reports.export"},
                       c.language, false, demoDay());
    app::ProductionBoardScreen& screen = rig.open(c.width);
    ASSERT_TRUE(rig.loaded());
    // The layout follows the width the board is given, which arrives with the window's allocation,
    // so it is waited for.
    ASSERT_TRUE(rig.waitFor([&] { return screen.wide() == (c.width >= 600); }));
    // Content that needs more than 599 pixels would push the window wider than asked.
    EXPECT_EQ(screen.get_allocated_width(), c.width) << "the board fits the window";
    EXPECT_EQ(rig.text("prod-bar-title"), c.title);
    EXPECT_EQ(rig.findAs<fw::ui::ActionButton>("prod-new-order")->labelText(), c.fab);
    for (int o = 1; o <= 6; ++o) EXPECT_TRUE(rig.find("prod-order-o" + std::to_string(o)));
    for (int t = 1; t <= 15; ++t) EXPECT_TRUE(rig.find("trip-card-t" + std::to_string(t)));
    EXPECT_TRUE(rig.find("prod-approve-o6"));
    // All 30 of the 30 m³ are planned, so nothing is left to split. The quick note is still
    // offered on the same order.
    EXPECT_FALSE(rig.find("prod-split-o5")) << "fully planned";
    EXPECT_TRUE(rig.find("prod-quick-bl-o5"));
    // Saved before the next call, which installs the theme and scrolls the list to its end.
    production_demo::saveShot(rig.window, std::string("board-") + c.language + "-" + std::to_string(c.width) + ".png");
    expectNothingUnderTheFloatingButton(
        rig, std::string("board-end-") + c.language + "-" + std::to_string(c.width) + ".png");
  }
}
