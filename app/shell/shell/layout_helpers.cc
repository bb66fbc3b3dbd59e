/*
 * Scans GTK's toplevel windows and stops at the first main window that is visible and not
 * minimised.
 */
#include "shell/shell/layout_helpers.h"

#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include <algorithm>

namespace app {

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
  // Popups and unrealised windows leave known false, so with only those the answer is true.
  return !known;
}

}  // namespace app
