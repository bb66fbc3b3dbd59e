#include "components/row_group.h"

#include <gdkmm/window.h>

namespace app {

RowGroup::RowGroup(int spacing) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, spacing) { set_has_window(true); }

// The group's window takes only what the list's window took: the events its rows do not
// catch in windows of their own still reach the list (a scroll, a drag of the view).
void RowGroup::on_realize() {
  set_realized(true);
  const Gtk::Allocation at = get_allocation();
  GdkWindowAttr attributes{};
  attributes.x = at.get_x();
  attributes.y = at.get_y();
  attributes.width = at.get_width();
  attributes.height = at.get_height();
  attributes.window_type = GDK_WINDOW_CHILD;
  attributes.wclass = GDK_INPUT_OUTPUT;
  attributes.visual = gtk_widget_get_visual(Gtk::Widget::gobj());
  attributes.event_mask = get_events() | Gdk::EXPOSURE_MASK;
  GdkWindow* window = gdk_window_new(gtk_widget_get_parent_window(Gtk::Widget::gobj()), &attributes,
                                     GDK_WA_X | GDK_WA_Y | GDK_WA_VISUAL);
  gtk_widget_set_window(Gtk::Widget::gobj(), window);
  gtk_widget_register_window(Gtk::Widget::gobj(), window);
}

// The rows are laid out from the window's corner; the window goes where the group goes.
void RowGroup::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::Allocation inside(0, 0, allocation.get_width(), allocation.get_height());
  Gtk::Box::on_size_allocate(inside);
  set_allocation(allocation);
  set_clip(allocation);
  if (get_realized())
    get_window()->move_resize(allocation.get_x(), allocation.get_y(), allocation.get_width(), allocation.get_height());
}

}  // namespace app
