/*
 * Shows messages in the snack bar of a window host and follows them until they leave by time, by
 * their action, by dismissal or by a newer message. Durations run on the main loop, so a test
 * pumps it until a state is reached. showing() and get_reveal_child() tell what was asked for,
 * get_child_revealed() whether the animation has got there.
 */
#include <gtest/gtest.h>
#include <ui/window_host.h>

#include <chrono>

#include "framework/ui/ui_test_support.h"

namespace {

using namespace std::chrono_literals;
using fw::ui::SnackBarHost;
using fw::ui::WindowHost;

class SnackBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.setContent(page_);
    window_.set_default_size(480, 320);
    window_.add(host_);
    ASSERT_TRUE(ui_test::showAndWait(window_));
  }

  SnackBarHost& bar() { return host_.snackBars(); }

  Gtk::Window window_;
  WindowHost host_;
  Gtk::Label page_{"Page"};
};

TEST_F(SnackBarTest, ShowsThenLeavesAfterItsDuration) {
  bar().showMessage("Vehicle saved", {}, {}, 50ms);
  EXPECT_TRUE(bar().showing());
  EXPECT_TRUE(bar().get_reveal_child());
  EXPECT_EQ(bar().text(), "Vehicle saved");
  EXPECT_FALSE(bar().actionButton().get_visible());
  EXPECT_TRUE(ui_test::pumpUntil([&] { return bar().get_child_revealed(); }));

  // The message ends first and the closing animation after it, hence two waits.
  EXPECT_TRUE(ui_test::pumpUntil([&] { return !bar().showing(); }));
  EXPECT_FALSE(bar().get_reveal_child());
  EXPECT_TRUE(ui_test::pumpUntil([&] { return !bar().get_child_revealed(); }));
}

// The first message alone would stay ten minutes, so the bar emptying within the wait shows that
// the second one's 50 ms count.
TEST_F(SnackBarTest, ANewMessageReplacesTheShownOneAndItsTime) {
  bar().showMessage("First", {}, {}, 10min);
  bar().showMessage("Second", {}, {}, 50ms);
  EXPECT_EQ(bar().text(), "Second");
  EXPECT_TRUE(ui_test::pumpUntil([&] { return !bar().showing(); }));
}

TEST_F(SnackBarTest, ActionRunsOnceAndDismisses) {
  int undone = 0;
  bar().showMessage(
      "Deleted", "Undo", [&] { ++undone; }, 10min);
  EXPECT_TRUE(bar().actionButton().get_visible());
  EXPECT_EQ(bar().actionButton().labelText(), "Undo");
  bar().actionButton().clicked();
  EXPECT_EQ(undone, 1);
  EXPECT_FALSE(bar().showing());
  bar().actionButton().clicked();  // the action went with its message
  EXPECT_EQ(undone, 1);
}

TEST_F(SnackBarTest, DismissStopsTheTimer) {
  // These 30 ms lie well within the 120 ms pumped below, so a timer that outlived dismiss() would
  // fire while "Kept" shows.
  bar().showMessage("Saved", {}, {}, 30ms);
  bar().dismiss();
  bar().showMessage("Kept", {}, {}, 10min);
  // The first message's timer must not take the second one away.
  ui_test::pumpUntil([] { return false; }, 120ms);
  EXPECT_TRUE(bar().showing());
  EXPECT_EQ(bar().text(), "Kept");
}

}  // namespace
