#include "navigation/window/window_lifecycle.h"

namespace app {

namespace {

bool minimised(Gtk::Window& window) {
  auto gdkWindow = window.get_window();
  return gdkWindow && (gdkWindow->get_state() & Gdk::WINDOW_STATE_ICONIFIED);
}

}  // namespace

WindowLifecycle::WindowLifecycle(Gtk::Widget& anchor) : anchor_(anchor) {
  hierarchy_ = fw::ScopedConnection(anchor_.signal_hierarchy_changed().connect([this](Gtk::Widget*) { attach(); }));
  attach();
}

void WindowLifecycle::attach() {
  auto* window = dynamic_cast<Gtk::Window*>(anchor_.get_toplevel());
  if (window == window_) return;
  windowSignals_.clear();
  window_ = window;
  if (!window_) {
    foreground_ = false;
    return;
  }
  windowSignals_.emplace_back(
      window_->property_is_active().signal_changed().connect(sigc::mem_fun(*this, &WindowLifecycle::update)));
  windowSignals_.emplace_back(
      window_->signal_window_state_event().connect(sigc::mem_fun(*this, &WindowLifecycle::onWindowState), false));
  windowSignals_.emplace_back(window_->signal_unmap().connect(sigc::mem_fun(*this, &WindowLifecycle::update)));
  foreground_ = window_->get_visible() && window_->is_active() && !minimised(*window_);
}

bool WindowLifecycle::onWindowState(GdkEventWindowState*) {
  update();
  return false;
}

void WindowLifecycle::update() {
  const bool now = window_ && window_->get_mapped() && window_->is_active() && !minimised(*window_);
  const bool back = now && !foreground_;
  foreground_ = now;
  if (back) resumed_.emit();
}

}  // namespace app
