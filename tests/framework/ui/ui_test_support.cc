/*
 * Builds GDK events by hand and passes them to GTK inside the test process, so tests can type,
 * click, drag and scroll without real input. Key, button, motion and focus events go through
 * gtk_main_do_event; wheel steps start at the widget itself. Both calls run the handlers before
 * they return, but work that a handler defers needs pumpUntil or pumpPending afterwards. The
 * helpers read the widget's GDK window, so it must be realized first; showAndWait sees to that.
 */
#include "framework/ui/ui_test_support.h"

namespace ui_test {
namespace {

GdkDevice* keyboard() { return gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())); }
GdkDevice* pointer() { return gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())); }

// Takes the first key that the current keymap lists for `keyval`. Without an entry the result is 0
// and `keys` stays null, which g_free accepts.
guint16 keycodeOf(guint keyval) {
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  guint16 code = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys, &count) &&
      count > 0)
    code = static_cast<guint16>(keys[0].keycode);
  g_free(keys);
  return code;
}

void sendKeyEvent(GdkWindow* target, GdkEventType type, guint keyval) {
  GdkEvent* event = gdk_event_new(type);
  // gdk_event_free drops one reference on the event's window, so the event needs its own;
  // otherwise each event would take away one that belongs to the widget.
  event->key.window = GDK_WINDOW(g_object_ref(target));
  event->key.send_event = TRUE;
  event->key.time = GDK_CURRENT_TIME;
  event->key.keyval = keyval;
  // GTK looks up key bindings by hardware keycode and modifier state, so the keyval alone is not
  // enough. The state stays 0: no modifier is held.
  event->key.hardware_keycode = keycodeOf(keyval);
  gdk_event_set_device(event, keyboard());
  gtk_main_do_event(event);
  gdk_event_free(event);
}

void sendButtonEvent(GdkWindow* target, GdkEventType type, double x, double y) {
  GdkEvent* event = gdk_event_new(type);
  event->button.window = GDK_WINDOW(g_object_ref(target));
  event->button.send_event = TRUE;
  event->button.time = GDK_CURRENT_TIME;
  event->button.x = x;
  event->button.y = y;
  event->button.button = GDK_BUTTON_PRIMARY;
  gdk_event_set_device(event, pointer());
  gtk_main_do_event(event);
  gdk_event_free(event);
}

}  // namespace

// The condition is tested before the deadline, so one that already holds succeeds even with a
// limit of 0. The limit is looked at only between iterations; a slow handler can overrun it.
bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  auto context = Glib::MainContext::get_default();
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // The iteration does not block, as that could outlast the deadline; the 1 ms sleep keeps an
    // idle loop from using a whole processor.
    if (!context->iteration(false)) g_usleep(1000);
  }
  return true;
}

void pumpPending() {
  auto context = Glib::MainContext::get_default();
  while (context->pending()) context->iteration(false);
}

void pressKey(Gtk::Window& window, guint keyval) {
  GdkWindow* target = window.get_window()->gobj();
  sendKeyEvent(target, GDK_KEY_PRESS, keyval);
  sendKeyEvent(target, GDK_KEY_RELEASE, keyval);
}

void click(Gtk::Widget& widget, double x, double y) { click(widget.get_window()->gobj(), x, y); }

void click(GdkWindow* target, double x, double y) {
  sendButtonEvent(target, GDK_BUTTON_PRESS, x, y);
  sendButtonEvent(target, GDK_BUTTON_RELEASE, x, y);
}

void dragSideways(Gtk::Widget& widget, double x, double y, double dx) {
  GdkWindow* target = widget.get_window()->gobj();
  sendButtonEvent(target, GDK_BUTTON_PRESS, x, y);
  for (int step = 1; step <= 10; ++step) {
    GdkEvent* event = gdk_event_new(GDK_MOTION_NOTIFY);
    event->motion.window = GDK_WINDOW(g_object_ref(target));
    event->motion.send_event = TRUE;
    event->motion.time = GDK_CURRENT_TIME;
    // `dx` is a double, so the division keeps fractions: x = 20 and dx = 25 give 22.5, 25, and so
    // on up to 45, where the release follows.
    event->motion.x = x + dx * step / 10;
    event->motion.y = y;
    // Motion handlers learn from this mask that the primary button is still held.
    event->motion.state = GDK_BUTTON1_MASK;
    gdk_event_set_device(event, pointer());
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
  sendButtonEvent(target, GDK_BUTTON_RELEASE, x + dx, y);
}

void wheel(Gtk::Widget& widget, GdkScrollDirection direction) {
  GdkEvent* event = gdk_event_new(GDK_SCROLL);
  event->scroll.window = GDK_WINDOW(g_object_ref(widget.get_window()->gobj()));
  event->scroll.send_event = TRUE;
  event->scroll.time = GDK_CURRENT_TIME;
  event->scroll.direction = direction;
  event->scroll.x = 5;
  event->scroll.y = 5;
  gdk_event_set_device(event, pointer());
  gdk_event_set_source_device(event, pointer());
  // A widget without its own window reports its parent's, from which GTK would find the parent;
  // naming the widget here makes it the first to get the event.
  gtk_propagate_event(widget.gobj(), event);
  gdk_event_free(event);
}

// The old direction is read in the initializer, before the body replaces it. Nested guards unwind
// in reverse order and so end at the first value.
DirectionGuard::DirectionGuard(Gtk::TextDirection direction) : previous_(Gtk::Widget::get_default_direction()) {
  Gtk::Widget::set_default_direction(direction);
}

DirectionGuard::~DirectionGuard() { Gtk::Widget::set_default_direction(previous_); }

// Xvfb has no window manager to hand the keyboard to a new window, so the window is told
// itself; without it GTK's focus chain treats every widget as unfocused.
void giveKeyboardFocus(Gtk::Window& window) {
  GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
  event->focus_change.window = GDK_WINDOW(g_object_ref(window.get_window()->gobj()));
  event->focus_change.send_event = TRUE;
  event->focus_change.in = TRUE;
  gdk_event_set_device(event, keyboard());
  gtk_main_do_event(event);
  gdk_event_free(event);
}

bool showAndWait(Gtk::Window& window) {
  window.show_all();
  // GTK gives a widget a width of 1 until its first allocation, so a larger width shows that
  // layout has run.
  if (!pumpUntil([&] { return window.get_mapped() && window.get_allocated_width() > 1; })) return false;
  giveKeyboardFocus(window);
  return window.is_active();
}

void savePng(Gtk::Widget& widget, const std::string& path) {
  auto surface =
      Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, widget.get_allocated_width(), widget.get_allocated_height());
  auto cr = Cairo::Context::create(surface);
  // A new ARGB32 surface is transparent; the white fill shows wherever the widget draws nothing.
  cr->set_source_rgb(1, 1, 1);
  cr->paint();
  gtk_widget_draw(widget.gobj(), cr->cobj());
  surface->write_to_png(path);
}

}  // namespace ui_test
