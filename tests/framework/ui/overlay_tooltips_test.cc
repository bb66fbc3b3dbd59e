// The tooltip of a button floating over an overlay's main child, as a map's side buttons
// float over the map and its pins: with the pointer on the button, GTK shows the button's
// text, not what the main child tells of the point under it; beside the buttons the main
// child's own tooltip shows.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <ui/overlay_tooltips.h>

#include <string>

#include "framework/ui/ui_test_support.h"

namespace {

// The text of the tooltip window on screen; empty while none shows.
std::string shownTooltip() {
  for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
    if (!window->get_mapped() || window->get_type_hint() != Gdk::WINDOW_TYPE_HINT_TOOLTIP) continue;
    std::string text;
    std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& widget) {
      if (auto* label = dynamic_cast<Gtk::Label*>(&widget); label && label->get_mapped()) text += label->get_text();
      if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
        for (Gtk::Widget* child : container->get_children()) walk(*child);
    };
    walk(*window);
    if (!text.empty()) return text;
  }
  return "";
}

}  // namespace

TEST(LayerTooltips, AButtonOverTheMainChildShowsItsTooltip) {
  if (!gdk_display_get_default()) GTEST_SKIP() << "needs a display";
  Gtk::Window window;
  window.set_default_size(400, 300);
  Gtk::Overlay overlay;
  // The main child tells of every point of its own: a pin lies under the buttons too.
  Gtk::DrawingArea map;
  map.set_has_tooltip(true);
  map.signal_query_tooltip().connect(
      [&map](int x, int y, bool, const Glib::RefPtr<Gtk::Tooltip>& tooltip) {
        if (fw::ui::coveredByLayerTooltip(map, x, y)) return false;
        tooltip->set_text("A pin");
        return true;
      },
      false);
  Gtk::Box column(Gtk::ORIENTATION_VERTICAL, 8);
  column.set_halign(Gtk::ALIGN_END);
  column.set_valign(Gtk::ALIGN_END);
  Gtk::Button satellite("S"), zoom("+");
  satellite.set_tooltip_text("Satellite view");
  satellite.set_size_request(48, 48);
  zoom.set_size_request(48, 48);
  column.pack_start(satellite, Gtk::PACK_SHRINK);
  column.pack_start(zoom, Gtk::PACK_SHRINK);
  overlay.add_overlay(column);
  // Called before the main child comes, as a screen that moves its map between overlays does.
  fw::ui::showLayerTooltips(overlay);
  overlay.add(map);
  window.add(overlay);
  ASSERT_TRUE(ui_test::showAndWait(window));
  ui_test::pumpPending();

  int originX = 0, originY = 0, x = 0, y = 0;
  window.get_window()->get_origin(originX, originY);
  ASSERT_TRUE(satellite.translate_coordinates(window, 24, 24, x, y));
  GdkDisplay* display = gdk_display_get_default();
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  gdk_device_warp(pointer, gdk_display_get_default_screen(display), originX + x, originY + y);
  gdk_device_warp(pointer, gdk_display_get_default_screen(display), originX + x + 1, originY + y + 1);
  EXPECT_TRUE(ui_test::pumpUntil([] { return shownTooltip() == "Satellite view"; })) << "shown: " << shownTooltip();
  gdk_device_warp(pointer, gdk_display_get_default_screen(display), originX + 40, originY + 40);
  gdk_device_warp(pointer, gdk_display_get_default_screen(display), originX + 41, originY + 41);
  EXPECT_TRUE(ui_test::pumpUntil([] { return shownTooltip() == "A pin"; })) << "shown: " << shownTooltip();
  gdk_device_warp(pointer, gdk_display_get_default_screen(display), 0, 0);
}
