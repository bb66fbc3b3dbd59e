#include "shell/shell/desktop_app_lifecycle.h"

#include <glibmm/main.h>
#include <gtkmm/window.h>
#include <state/state.h>

#include <memory>
#include <utility>
#include <vector>

#include "base/platform/app_lifecycle.h"
#include "features/sync/window_resume.h"
#include "shell/shell/layout_helpers.h"

namespace app {

namespace {

// Resumes come from the application's windows becoming active again; pauses and hides
// are read from the windows' state when focus or visibility changes, once the loop is
// idle (focus moving between two windows passes through a moment with none active).
class DesktopAppLifecycle : public AppLifecycle {
 public:
  DesktopAppLifecycle() {
    resumes_ = windowResumeReports([this] { report(LifecycleEvent::resumed); });
    // GObject's "notify" takes no emission hooks; a window's focus, mapping and state
    // events tell the same changes of being active and being shown.
    for (const char* signal : {"focus-in-event", "focus-out-event", "map", "unmap", "window-state-event"}) {
      const guint id = g_signal_lookup(signal, GTK_TYPE_WIDGET);
      hooks_.push_back({id, g_signal_add_emission_hook(id, 0, &DesktopAppLifecycle::onWindowChange, this, nullptr)});
    }
  }
  ~DesktopAppLifecycle() override {
    for (const auto& [signal, hook] : hooks_) g_signal_remove_emission_hook(signal, hook);
    idle_.disconnect();
  }

  bool onScreen() const override { return appIsOnScreen(); }

 private:
  static gboolean onWindowChange(GSignalInvocationHint*, guint count, const GValue* values, gpointer data) {
    if (count < 1) return TRUE;
    GObject* object = static_cast<GObject*>(g_value_get_object(&values[0]));
    if (!GTK_IS_WINDOW(object)) return TRUE;
    auto* self = static_cast<DesktopAppLifecycle*>(data);
    if (!self->idle_.connected())
      self->idle_ = Glib::signal_idle().connect([self] {
        self->decide();
        return false;
      });
    return TRUE;
  }

  void decide() {
    bool active = false;
    for (auto* window : Gtk::Window::list_toplevels())
      if (window->get_window_type() == Gtk::WINDOW_TOPLEVEL && window->is_active()) active = true;
    const bool shown = appIsOnScreen();
    if (!shown && wasShown_)
      report(LifecycleEvent::hidden);
    else if (!active && wasActive_)
      report(LifecycleEvent::paused);
    wasShown_ = shown;
    wasActive_ = active;
  }

  fw::Subscription resumes_;
  std::vector<std::pair<guint, gulong>> hooks_;  // signal id, hook id
  sigc::connection idle_;
  bool wasShown_ = true;
  bool wasActive_ = false;
};

}  // namespace

fw::Override desktopAppLifecycleOverride() {
  return appLifecycleProvider.overrideWith(
      [](fw::Ref&) -> std::shared_ptr<AppLifecycle> { return std::make_shared<DesktopAppLifecycle>(); });
}

}  // namespace app
