// Where a click reaches over a message, through the display server: a program of its own,
// on a display of its own, since it moves the pointer and asks which window is under it.
#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/cssprovider.h>
#include <ui/find_widget.h>
#include <ui/window_host.h>

#include <chrono>
#include <functional>

#include "framework/ui/ui_test_support.h"

namespace {

using namespace std::chrono_literals;
using fw::ui::SnackBarHost;
using fw::ui::WindowHost;

// Where a click reaches over a message: a plain message lets every click through to the
// button it floats over; one with an action takes those on its drawn box, and lets through
// those on its margin around the box. The pointer is put there through the display server
// and GDK names the window that a click would reach, as it does for a user's click.
TEST(SnackBarClicks, OnlyTheBoxOfAMessageWithAnActionTakesThem) {
  // The margin around the drawn box, as the application's theme gives it.
  auto css = Gtk::CssProvider::create();
  css->load_from_data(".snack-bar { margin: 12px; padding: 4px 12px; min-height: 48px; }");
  Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  Gtk::Window window(Gtk::WINDOW_POPUP);
  WindowHost host;
  Gtk::Button under("Save");
  host.setContent(under);
  window.set_default_size(480, 320);
  window.add(host);
  ASSERT_TRUE(ui_test::showAndWait(window));
  SnackBarHost& bar = host.snackBars();
  Gtk::Widget& text = *fw::ui::findWidget(bar, "snack-bar-text");
  // The pointer goes back where it was, away from the windows of the tests after this one.
  const Glib::RefPtr<Gdk::Device> pointer = window.get_display()->get_default_seat()->get_pointer();
  Glib::RefPtr<Gdk::Screen> homeScreen;
  int homeX = 0, homeY = 0;
  pointer->get_position(homeScreen, homeX, homeY);
  struct PointerBack {
    std::function<void()> back;
    ~PointerBack() { back(); }
  } pointerBack{[&] { pointer->warp(homeScreen, homeX, homeY); }};
  // The widget whose window takes a click at (x, y) of `widget`. Other test programs may
  // share the display: the window is raised and the pointer put again until the point lies
  // in this window.
  const auto takerAt = [&](Gtk::Widget& widget, int x, int y) -> Gtk::Widget* {
    int inWindow = 0, down = 0, left = 0, top = 0;
    EXPECT_TRUE(widget.translate_coordinates(window, x, y, inWindow, down));
    for (int attempt = 0; attempt < 10; ++attempt) {
      window.get_window()->raise();
      window.get_window()->get_origin(left, top);
      pointer->warp(window.get_screen(), left + inWindow, top + down);
      ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(50));
      int atX = 0, atY = 0;
      GdkWindow* taker = gdk_device_get_window_at_position(pointer->gobj(), &atX, &atY);
      if (!taker || gdk_window_get_toplevel(taker) != window.get_window()->gobj()) continue;
      gpointer owner = nullptr;
      gdk_window_get_user_data(taker, &owner);
      return owner ? Glib::wrap(GTK_WIDGET(owner)) : nullptr;
    }
    ADD_FAILURE() << "the window stayed under another one";
    return nullptr;
  };
  const auto onTheBox = [&] { return takerAt(text, 2, text.get_allocated_height() / 2); };
  const auto onTheMargin = [&] { return takerAt(bar, bar.get_allocated_width() / 2, 3); };
  ASSERT_EQ(takerAt(under, 5, 5), &under);

  bar.showMessage("Saved", {}, {}, 10min);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return bar.get_child_revealed(); }));
  EXPECT_EQ(onTheBox(), &under);
  EXPECT_EQ(onTheMargin(), &under);

  bar.showMessage(
      "Deleted", "Undo", [] {}, 10min);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return bar.get_child_revealed() && bar.actionButton().get_mapped(); }));
  EXPECT_EQ(onTheMargin(), &under);
  Gtk::Widget* onBox = onTheBox();
  EXPECT_NE(onBox, &under);
  EXPECT_TRUE(onBox && (onBox == &bar || onBox->is_ancestor(bar)));
  Gtk::StyleContext::remove_provider_for_screen(Gdk::Screen::get_default(), css);
}

}  // namespace
