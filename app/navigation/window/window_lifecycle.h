#pragma once

#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include <vector>

#include <state/scoped_connection.h>

namespace app {

// The foreground state of the window that a widget sits in. The application is in the
// foreground while that window is shown, not minimised and the active one; it comes back
// to it (a resume) each time the window becomes active again after it was inactive,
// minimised or hidden. Follows the widget into whatever window it is put in.
class WindowLifecycle : public sigc::trackable {
 public:
  explicit WindowLifecycle(Gtk::Widget& anchor);
  WindowLifecycle(const WindowLifecycle&) = delete;
  WindowLifecycle& operator=(const WindowLifecycle&) = delete;

  sigc::signal<void()>& signalResumed() { return resumed_; }
  bool inForeground() const { return foreground_; }

 private:
  void attach();
  void update();
  bool onWindowState(GdkEventWindowState* event);

  Gtk::Widget& anchor_;
  Gtk::Window* window_ = nullptr;
  bool foreground_ = false;
  fw::ScopedConnection hierarchy_;
  std::vector<fw::ScopedConnection> windowSignals_;
  sigc::signal<void()> resumed_;
};

}  // namespace app
