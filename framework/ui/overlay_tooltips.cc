#include "ui/overlay_tooltips.h"

#include <gtkmm/tooltip.h>

#include <vector>

namespace fw::ui {

namespace {

// The deepest drawn widget inside `widget` under the point (x, y) of `from`, topmost first,
// that has a tooltip text; none when nothing there has one.
Gtk::Widget* tippedAt(Gtk::Widget& from, Gtk::Widget& widget, int x, int y) {
  if (!widget.get_is_drawable()) return nullptr;
  int inX = 0, inY = 0;
  if (!from.translate_coordinates(widget, x, y, inX, inY)) return nullptr;
  if (inX < 0 || inY < 0 || inX >= widget.get_allocated_width() || inY >= widget.get_allocated_height())
    return nullptr;
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) {
    const std::vector<Gtk::Widget*> children = container->get_children();
    for (auto child = children.rbegin(); child != children.rend(); ++child)
      if (Gtk::Widget* found = tippedAt(from, **child, x, y)) return found;
  }
  return widget.get_tooltip_text().empty() ? nullptr : &widget;
}

// Shows the tooltip of the topmost layer widget under (x, y) of the overlay; false when
// no layer widget with a tooltip text lies there.
bool answerForLayers(Gtk::Overlay& overlay, int x, int y, const Glib::RefPtr<Gtk::Tooltip>& tooltip) {
  const std::vector<Gtk::Widget*> children = overlay.get_children();
  for (auto child = children.rbegin(); child != children.rend(); ++child) {
    if (*child == overlay.get_child()) continue;
    Gtk::Widget* found = tippedAt(overlay, **child, x, y);
    if (!found) continue;
    int left = 0, top = 0;
    found->translate_coordinates(overlay, 0, 0, left, top);
    tooltip->set_text(found->get_tooltip_text());
    tooltip->set_tip_area(Gdk::Rectangle(left, top, found->get_allocated_width(), found->get_allocated_height()));
    return true;
  }
  return false;
}

}  // namespace

void showLayerTooltips(Gtk::Overlay& overlay) {
  Gtk::Overlay* self = &overlay;
  overlay.set_has_tooltip(true);
  // Reached when the main child under the pointer answers nothing.
  overlay.signal_query_tooltip().connect(
      [self](int x, int y, bool keyboard, const Glib::RefPtr<Gtk::Tooltip>& tooltip) {
        return !keyboard && answerForLayers(*self, x, y, tooltip);
      },
      false);
}

bool coveredByLayerTooltip(Gtk::Widget& main, int x, int y) {
  auto* overlay = dynamic_cast<Gtk::Overlay*>(main.get_parent());
  if (!overlay || overlay->get_child() != &main) return false;
  int inX = 0, inY = 0;
  if (!main.translate_coordinates(*overlay, x, y, inX, inY)) return false;
  const std::vector<Gtk::Widget*> children = overlay->get_children();
  for (Gtk::Widget* child : children)
    if (child != &main && tippedAt(*overlay, *child, inX, inY)) return true;
  return false;
}

}  // namespace fw::ui
