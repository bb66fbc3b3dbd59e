#pragma once

#include <gtkmm.h>

#include <chrono>
#include <functional>
#include <string>

namespace ui_test {

// Runs the main loop until `done` holds or `limit` has passed; returns whether it held.
bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5));

// Runs whatever the main loop has ready, without waiting.
void pumpPending();

// Delivers a key press (and its release) to `window` the way the display server would,
// so that it travels from the focused widget up through its ancestors.
void pressKey(Gtk::Window& window, guint keyval);

// A primary-button click at (x, y) in `widget`'s own coordinates; the widget must have
// its own window (an event box, say).
void click(Gtk::Widget& widget, double x, double y);
// The same at (x, y) in `target`, a window of the display (an input-only one included).
void click(GdkWindow* target, double x, double y);
// A primary-button press at (x, y) in the window of `widget`, a drag of `dx` pixels
// sideways in ten pointer moves, and the release there.
void dragSideways(Gtk::Widget& widget, double x, double y, double dx);
// One wheel step over `widget` as GTK would deliver it: to the widget, then to each
// parent while the event is not handled.
void wheel(Gtk::Widget& widget, GdkScrollDirection direction);

// Restores GTK's default text direction when it goes out of scope.
class DirectionGuard {
 public:
  explicit DirectionGuard(Gtk::TextDirection direction);
  ~DirectionGuard();
  DirectionGuard(const DirectionGuard&) = delete;
  DirectionGuard& operator=(const DirectionGuard&) = delete;

 private:
  Gtk::TextDirection previous_;
};

// Shows `window` and waits until it is mapped and laid out.
bool showAndWait(Gtk::Window& window);

// Paints `widget` as it stands onto a white image and writes it as a PNG file, for
// looking at a screen the way a user would.
void savePng(Gtk::Widget& widget, const std::string& path);

}  // namespace ui_test
