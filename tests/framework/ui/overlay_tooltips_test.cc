// The tooltip of a button floating over an overlay's main child, as a map's side buttons
// float over the map and its pins. GTK asks the main child under the pointer first, then
// each parent in turn until one answers; this test asks them the same way (the pointer of
// the shared test display is not its own). On a button the button's text shows, not what
// the main child tells of the point beneath; beside the buttons the main child answers.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <ui/overlay_tooltips.h>

#include <string>

#include "framework/ui/ui_test_support.h"

namespace {

// The text the tooltip shows after GTK's walk from `widget` at (x, y) of it; empty when
// no widget on the way answers.
std::string tooltipFrom(Gtk::Widget& widget, int x, int y) {
  GtkTooltip* tooltip = GTK_TOOLTIP(g_object_new(GTK_TYPE_TOOLTIP, nullptr));
  gtk_tooltip_set_text(tooltip, "");
  bool answered = false;
  for (Gtk::Widget* asked = &widget; asked && !answered;) {
    if (asked->get_has_tooltip())
      g_signal_emit_by_name(asked->gobj(), "query-tooltip", x, y, FALSE, tooltip, &answered);
    if (answered) break;
    Gtk::Widget* parent = asked->get_parent();
    if (parent) asked->translate_coordinates(*parent, x, y, x, y);
    asked = parent;
  }
  // The tooltip's text is the label of its own window.
  std::string text;
  for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
    if (window->get_type_hint() != Gdk::WINDOW_TYPE_HINT_TOOLTIP) continue;
    std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
      if (auto* label = dynamic_cast<Gtk::Label*>(&w)) text += label->get_text();
      if (auto* container = dynamic_cast<Gtk::Container*>(&w))
        for (Gtk::Widget* child : container->get_children()) walk(*child);
    };
    walk(*window);
  }
  g_object_unref(tooltip);
  return answered ? text : "";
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

  int x = 0, y = 0;
  ASSERT_TRUE(satellite.translate_coordinates(map, 24, 24, x, y));
  EXPECT_EQ(tooltipFrom(map, x, y), "Satellite view");
  // The zoom button has no tooltip: the pin beneath it tells of itself.
  ASSERT_TRUE(zoom.translate_coordinates(map, 24, 24, x, y));
  EXPECT_EQ(tooltipFrom(map, x, y), "A pin");
  EXPECT_EQ(tooltipFrom(map, 40, 40), "A pin");
}
