/*
 * Reports the moment when the application goes from having no active window to having one. Window
 * signals only schedule an idle check, decide(), which compares anyActive() with the state kept
 * from the check before and calls back on a change from inactive to active. The returned
 * subscription's function holds the watch, and destroying the watch undoes its handlers.
 */
#include "features/sync/window_resume.h"

#include <glib.h>
#include <gtk/gtk.h>

#include <memory>
#include <utility>
#include <vector>

namespace app {

namespace {

// Follows every window of the application. Focus moving from one window of it to
// another passes through a moment with none active, so the decision waits for the loop
// to be idle.
class ForegroundWatch {
 public:
  // Holds a reference to the application, because the destructor still has to disconnect from it.
  ForegroundWatch(GtkApplication* application, std::function<void()> onResume)
      : application_(GTK_APPLICATION(g_object_ref(application))), onResume_(std::move(onResume)) {
    // Taken at the start, so that an application already in front is not reported as coming back.
    active_ = anyActive();
    added_ = g_signal_connect(application_, "window-added", G_CALLBACK(&ForegroundWatch::onWindowAdded), this);
    for (GList* w = gtk_application_get_windows(application_); w; w = w->next) follow(GTK_WINDOW(w->data));
  }
  ~ForegroundWatch() {
    // A pending idle call carries a raw pointer to this watch and must not run after it.
    if (idle_) g_source_remove(idle_);
    g_signal_handler_disconnect(application_, added_);
    for (auto& [window, handler] : followed_) {
      g_signal_handler_disconnect(window, handler);
      g_object_weak_unref(G_OBJECT(window), &ForegroundWatch::onWindowGone, this);
    }
    g_object_unref(application_);
  }
  ForegroundWatch(const ForegroundWatch&) = delete;
  ForegroundWatch& operator=(const ForegroundWatch&) = delete;

 private:
  bool anyActive() const {
    for (GList* w = gtk_application_get_windows(application_); w; w = w->next)
      if (gtk_window_is_active(GTK_WINDOW(w->data))) return true;
    return false;
  }
  void follow(GtkWindow* window) {
    gulong handler = g_signal_connect(window, "notify::is-active", G_CALLBACK(&ForegroundWatch::onActiveChanged), this);
    // Drops the entry when the window goes, so the destructor touches only windows that still
    // exist.
    g_object_weak_ref(G_OBJECT(window), &ForegroundWatch::onWindowGone, this);
    followed_.emplace_back(window, handler);
  }
  static void onWindowAdded(GtkApplication*, GtkWindow* window, gpointer self) {
    static_cast<ForegroundWatch*>(self)->follow(window);
  }
  static void onWindowGone(gpointer self, GObject* gone) {
    auto& followed = static_cast<ForegroundWatch*>(self)->followed_;
    std::erase_if(followed, [gone](const auto& entry) { return G_OBJECT(entry.first) == gone; });
  }
  static void onActiveChanged(GObject*, GParamSpec*, gpointer data) {
    auto* self = static_cast<ForegroundWatch*>(data);
    // One check serves any number of signals. When focus passes from one window to another, both
    // notify, but the check finds one active as before and reports nothing.
    if (!self->idle_) self->idle_ = g_idle_add(&ForegroundWatch::decide, self);
  }
  static gboolean decide(gpointer data) {
    auto* self = static_cast<ForegroundWatch*>(data);
    // This source ends with the return below; clearing its id lets the next signal schedule a new
    // check.
    self->idle_ = 0;
    const bool active = self->anyActive();
    const bool resumed = active && !self->active_;
    // Stored before the callback, after which self may no longer exist.
    self->active_ = active;
    if (resumed) {
      auto onResume = self->onResume_;  // the callback may end this watch
      onResume();
    }
    return G_SOURCE_REMOVE;
  }

  GtkApplication* application_;
  std::function<void()> onResume_;
  std::vector<std::pair<GtkWindow*, gulong>> followed_;
  gulong added_ = 0;
  guint idle_ = 0;
  bool active_ = false;
};

}  // namespace

fw::Subscription windowResumeReports(std::function<void()> onResume) {
  GApplication* application = g_application_get_default();
  // An empty subscription: there are no windows to follow.
  if (!application || !GTK_IS_APPLICATION(application)) return {};
  auto watch = std::make_shared<ForegroundWatch>(GTK_APPLICATION(application), std::move(onResume));
  return fw::Subscription([watch]() mutable { watch.reset(); });
}

}  // namespace app
