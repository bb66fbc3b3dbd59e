// The desktop's two reports that the coordinator listens to: the network state from GIO's
// monitor, and the return of the application's windows to the foreground.
#include <async/run_sync.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <vector>

#include "features/sync/network_connectivity.h"
#include "features/sync/window_resume.h"

namespace {

bool settle() {
  return fw::runLoopUntil([] { return !g_main_context_pending(nullptr); }, std::chrono::seconds(2));
}

// What the window system reports when the keyboard focus enters or leaves a window.
void sendFocus(GtkWidget* window, bool in) {
  GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
  event->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
  event->focus_change.send_event = TRUE;
  event->focus_change.in = in ? TRUE : FALSE;
  gtk_widget_send_focus_change(window, event);
  gdk_event_free(event);
}

// An application with windows of its own, set as the process's default application,
// with the windows far off the screen so that the pointer never gives them focus.
class ResumeRig {
 public:
  ResumeRig() {
    application_ = gtk_application_new("org.tolbrenn.tests.resume", G_APPLICATION_NON_UNIQUE);
    g_application_register(G_APPLICATION(application_), nullptr, nullptr);
    g_application_set_default(G_APPLICATION(application_));
  }
  ~ResumeRig() {
    for (GtkWidget* window : windows_) gtk_widget_destroy(window);
    g_application_set_default(nullptr);
    g_object_unref(application_);
  }
  ResumeRig(const ResumeRig&) = delete;
  ResumeRig& operator=(const ResumeRig&) = delete;

  GtkWidget* addWindow() {
    GtkWidget* window = gtk_application_window_new(application_);
    gtk_window_move(GTK_WINDOW(window), -4000, -4000);
    gtk_widget_show(window);
    windows_.push_back(window);
    settle();
    return window;
  }

 private:
  GtkApplication* application_;
  std::vector<GtkWidget*> windows_;
};

}  // namespace

TEST(NetworkConnectivityTest, ReportsTheCurrentStateAtOnceEveryTimeItIsFollowed) {
  GNetworkMonitor* monitor = g_network_monitor_get_default();
  ASSERT_TRUE(monitor);
  const bool offline = !g_network_monitor_get_network_available(monitor);
  // The monitor is GIO's for the whole process: ending one subscription must leave it
  // intact for the next engine's.
  for (int round = 0; round < 3; ++round) {
    std::vector<bool> reports;
    fw::Subscription subscription = app::networkConnectivityReports([&](bool value) { reports.push_back(value); });
    settle();
    ASSERT_EQ(reports.size(), 1u) << round;
    EXPECT_EQ(reports[0], offline);
    subscription.cancel();
  }
}

TEST(WindowResumeTest, AReturnToTheForegroundIsReportedOnceAndMovesBetweenOwnWindowsAreNot) {
  if (!gdk_display_get_default()) GTEST_SKIP() << "needs a display";
  ResumeRig rig;
  GtkWidget* first = rig.addWindow();
  int resumes = 0;
  fw::Subscription subscription = app::windowResumeReports([&] { ++resumes; });
  GtkWidget* second = rig.addWindow();  // added after the subscription: followed too

  struct Step {
    GtkWidget* window;
    bool in;
    int resumes;
  };
  const Step steps[] = {
      {first, true, 1},    // from the background to the first window
      {first, true, 1},    // already in front
      {first, false, 1},   // to another application
      {second, true, 2},   // back, through the window added later
  };
  for (const auto& step : steps) {
    sendFocus(step.window, step.in);
    settle();
    EXPECT_EQ(resumes, step.resumes);
  }
  // Focus going from one window of the application to the other within one turn of the
  // loop passes through no window being active; that is no return to the foreground.
  sendFocus(second, false);
  sendFocus(first, true);
  settle();
  EXPECT_EQ(resumes, 2);

  subscription.cancel();
  sendFocus(first, false);
  settle();
  sendFocus(first, true);
  settle();
  EXPECT_EQ(resumes, 2) << "nothing is reported once the subscription ends";
}
