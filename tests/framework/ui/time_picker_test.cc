// The time picker: two-digit fields on a 24-hour clock, left to right in every language,
// a typed hour taken on confirm, cancel giving nothing.
#include <gtest/gtest.h>
#include <gtkmm/window.h>
#include <ui/find_widget.h>
#include <ui/time_picker.h>
#include <ui/window_host.h>

#include <any>
#include <optional>

#include "framework/ui/ui_test_support.h"

namespace {

using fw::ui::TimeOfDay;
using fw::ui::TimePicker;

// A window with a host and a plain page, on which a picker opens as a modal; it records whether
// the picker closed and with what. The destructor takes the host out of the window while both
// still exist, before the members are destroyed.
struct PickerWindow {
  PickerWindow() {
    window.set_default_size(400, 300);
    window.add(host);
    host.setContent(page);
  }
  ~PickerWindow() { window.remove(); }
  // Call this before field(), which finds the picker's widgets by name and dereferences the
  // result. The picker is managed, so its container owns it.
  TimePicker& open(TimeOfDay initial) {
    auto& picker = *Gtk::make_managed<TimePicker>("start", "Start", initial, "Cancel", "OK");
    picker.signalClosed().connect([this](const std::any& value) {
      closed = true;
      // The pointer form of any_cast gives null for an empty or different value instead of
      // throwing, so on cancel `closed` turns true while `answer` stays empty.
      if (const auto* time = std::any_cast<TimeOfDay>(&value)) answer = *time;
    });
    host.openModal(picker);
    EXPECT_TRUE(ui_test::showAndWait(window));
    return picker;
  }
  Gtk::SpinButton& field(const char* name) { return *fw::ui::findWidgetAs<Gtk::SpinButton>(host, name); }

  Gtk::Window window;
  fw::ui::WindowHost host;
  Gtk::Label page{"page"};
  bool closed = false;
  std::optional<TimeOfDay> answer;
};

TEST(TimePicker, TextIsTwoDigitsEach) {
  EXPECT_EQ(TimePicker::text({7, 5}), "07:05");
  EXPECT_EQ(TimePicker::text({23, 59}), "23:59");
  EXPECT_EQ(TimePicker::text({0, 0}), "00:00");
}

TEST(TimePicker, ConfirmGivesTheShownTimeAndCancelNothing) {
  {
    PickerWindow w;
    w.open({7, 5});
    EXPECT_EQ(w.field("start-hour").get_text(), "07");
    EXPECT_EQ(w.field("start-minute").get_text(), "05");
    w.field("start-hour").set_text("19");  // typed, not yet taken by the field
    w.field("start-minute").set_value(0);
    // One step back from 0 gives 59 and leaves the hour alone, which is why the answer below is
    // 19:59 and not 18:59.
    w.field("start-minute").spin(Gtk::SPIN_STEP_BACKWARD, 1);  // wraps round
    EXPECT_EQ(w.field("start-minute").get_text(), "59");
    fw::ui::findWidgetAs<Gtk::Button>(w.host, "start-confirm")->clicked();
    ASSERT_TRUE(w.closed);
    EXPECT_EQ(w.answer, (TimeOfDay{19, 59}));
  }
  {
    PickerWindow w;
    w.open({8, 0});
    fw::ui::findWidgetAs<Gtk::Button>(w.host, "cancel")->clicked();
    ASSERT_TRUE(w.closed);
    EXPECT_EQ(w.answer, std::nullopt);
  }
}

TEST(TimePicker, TheClockStaysLeftToRightInARightToLeftWindow) {
  PickerWindow w;
  // Set before the picker opens, so that it is built into a window that already runs right to
  // left.
  w.window.set_direction(Gtk::TEXT_DIR_RTL);
  w.open({10, 30});
  int hourX = 0, minuteX = 0, y = 0;
  // Both left edges are converted to coordinates of the same window, where a smaller x lies
  // further left whatever the text direction.
  ASSERT_TRUE(w.field("start-hour").translate_coordinates(w.window, 0, 0, hourX, y));
  ASSERT_TRUE(w.field("start-minute").translate_coordinates(w.window, 0, 0, minuteX, y));
  EXPECT_LT(hourX, minuteX);
}

}  // namespace
