#include <async/run_sync.h>
#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <gtkmm/window.h>
#include <state/state.h>
#include <support/toolkit_complaints.h>

#include <algorithm>
#include <vector>

#include "base/platform/app_lifecycle.h"
#include "shell/shell/desktop_app_lifecycle.h"

namespace {

// The desktop lifecycle follows the application's windows without a word from the
// toolkit, and a window that goes away is reported as hidden.
TEST(DesktopAppLifecycle, FollowsTheWindowsWithoutAToolkitWarning) {
  if (!gdk_display_get_default()) GTEST_SKIP() << "needs a display";
  testsupport::ToolkitComplaints complaints;
  fw::ProviderContainer container({app::desktopAppLifecycleOverride()});
  auto lifecycle = container.read(app::appLifecycleProvider);
  std::vector<app::LifecycleEvent> events;
  auto subscription = lifecycle->listen([&](app::LifecycleEvent event) { events.push_back(event); });

  Gtk::Window window;
  window.show();
  ASSERT_TRUE(fw::runLoopUntil([&] { return window.get_mapped(); }));
  window.hide();
  EXPECT_TRUE(fw::runLoopUntil([&] {
    return std::find(events.begin(), events.end(), app::LifecycleEvent::hidden) != events.end();
  }));
  EXPECT_EQ(complaints.messages(), std::vector<std::string>{});
}

}  // namespace
