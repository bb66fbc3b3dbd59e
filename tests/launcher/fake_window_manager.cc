/*
 * Publishes the properties by which X clients recognise a window manager, and withdraws them on
 * destruction. The root property is written last, so a client that follows it finds the name
 * already there.
 */
#include "fake_window_manager.h"

#include <X11/Xatom.h>

FakeWindowManager::FakeWindowManager(const std::string& name) : display_(XOpenDisplay(nullptr)) {
  if (!display_) return;
  const Window root = DefaultRootWindow(display_);
  check_ = XCreateSimpleWindow(display_, root, -10, -10, 1, 1, 0, 0, 0);
  const Atom supportingCheck = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
  const Atom wmName = XInternAtom(display_, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
  // Xlib reads format 32 data as longs, which is what a Window is.
  const auto* checkId = reinterpret_cast<const unsigned char*>(&check_);
  XChangeProperty(display_, check_, supportingCheck, XA_WINDOW, 32, PropModeReplace, checkId, 1);
  XChangeProperty(display_, check_, wmName, utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(name.data()), static_cast<int>(name.size()));
  XChangeProperty(display_, root, supportingCheck, XA_WINDOW, 32, PropModeReplace, checkId, 1);
  // Waits until the server has handled the requests, so a program started next sees them.
  XSync(display_, False);
}

FakeWindowManager::~FakeWindowManager() {
  if (!display_) return;
  if (check_) {
    // Root properties outlast the connection, so this one must be deleted explicitly.
    XDeleteProperty(display_, DefaultRootWindow(display_), XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False));
    XDestroyWindow(display_, check_);
  }
  XSync(display_, False);
  XCloseDisplay(display_);
}
