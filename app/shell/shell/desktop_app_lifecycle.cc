#include "shell/shell/desktop_app_lifecycle.h"

#include <glibmm/main.h>
#include <gtkmm/window.h>
#include <state/state.h>

#include <memory>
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
    const guint notify = g_signal_lookup("notify", G_TYPE_OBJECT);
    // Only the emissions for these two properties reach the hooks.
    for (const char* property : {"is-active", "visible"})
      hooks_.push_back(g_signal_add_emission_hook(notify, g_quark_from_static_string(property),
                                                  &DesktopAppLifecycle::onNotify, this, nullptr));
  }
  ~DesktopAppLifecycle() override {
    const guint notify = g_signal_lookup("notify", G_TYPE_OBJECT);
    for (gulong hook : hooks_) g_signal_remove_emission_hook(notify, hook);
    idle_.disconnect();
  }

  bool onScreen() const override { return appIsOnScreen(); }

 private:
  static gboolean onNotify(GSignalInvocationHint*, guint count, const GValue* values, gpointer data) {
    if (count < 2) return TRUE;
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
  std::vector<gulong> hooks_;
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
