#include "shell/shell/layout_helpers.h"

#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include <algorithm>

namespace app {

ContentPadding centeredContentPaddingFor(int windowWidth, int top, int bottom, int maxWidth) {
  const int side = std::max(16, (windowWidth - maxWidth) / 2);
  return ContentPadding{side, top, side, bottom};
}

ContentPadding centeredContentPadding(const Gtk::Widget& context, int top, int bottom, int maxWidth) {
  const Gtk::Widget* window = context.get_toplevel();
  if (!window || !window->get_is_toplevel()) window = &context;
  return centeredContentPaddingFor(window->get_allocated_width(), top, bottom, maxWidth);
}

bool appIsOnScreen() {
  if (!gdk_display_get_default()) return true;
  bool known = false;
  for (auto* window : Gtk::Window::list_toplevels()) {
    if (window->get_window_type() != Gtk::WINDOW_TOPLEVEL || !window->get_realized()) continue;
    known = true;
    auto gdkWindow = window->get_window();
    const bool minimised = gdkWindow && (gdkWindow->get_state() & Gdk::WINDOW_STATE_ICONIFIED);
    if (window->get_visible() && !minimised) return true;
  }
  return !known;
}

}  // namespace app
