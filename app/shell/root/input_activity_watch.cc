#include "shell/root/input_activity_watch.h"

#include <gtkmm/window.h>

#include <utility>

namespace app {

namespace {

constexpr guint kButtonMasks =
    GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK | GDK_BUTTON4_MASK | GDK_BUTTON5_MASK;

// Listens ahead of the window's own handling, from the outermost widget in.
GtkEventController* capturing(GtkEventController* controller) {
  gtk_event_controller_set_propagation_phase(controller, GTK_PHASE_CAPTURE);
  return controller;
}

}  // namespace

InputActivityWatch::InputActivityWatch(Gtk::Widget& anchor, std::function<void()> onInput)
    : anchor_(anchor), onInput_(std::move(onInput)) {
  hierarchy_ = fw::ScopedConnection(anchor_.signal_hierarchy_changed().connect([this](Gtk::Widget*) { attach(); }));
  attach();
}

InputActivityWatch::~InputActivityWatch() { detach(); }

void InputActivityWatch::attach() {
  GtkWidget* toplevel = gtk_widget_get_toplevel(anchor_.gobj());
  if (!GTK_IS_WINDOW(toplevel)) toplevel = nullptr;
  if (toplevel == window_) return;
  detach();
  if (!toplevel) return;
  window_ = toplevel;
  g_object_add_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
  gtk_widget_add_events(window_, GDK_BUTTON_PRESS_MASK | GDK_POINTER_MOTION_MASK | GDK_SCROLL_MASK |
                                     GDK_SMOOTH_SCROLL_MASK | GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK);

  auto* keys = capturing(gtk_event_controller_key_new(window_));
  g_signal_connect(keys, "key-pressed", G_CALLBACK(&InputActivityWatch::onKey), this);
  g_signal_connect(keys, "key-released", G_CALLBACK(&InputActivityWatch::onKeyReleased), this);

  auto* presses = gtk_gesture_multi_press_new(window_);
  gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(presses), 0);
  capturing(GTK_EVENT_CONTROLLER(presses));
  g_signal_connect(presses, "pressed", G_CALLBACK(&InputActivityWatch::onPress), this);

  auto* motion = capturing(gtk_event_controller_motion_new(window_));
  g_signal_connect(motion, "motion", G_CALLBACK(&InputActivityWatch::onMotion), this);

  controllers_ = {keys, GTK_EVENT_CONTROLLER(presses), motion};
  scrollHook_ = g_signal_add_emission_hook(g_signal_lookup("event", GTK_TYPE_WIDGET), 0, &InputActivityWatch::onEvent,
                                           this, nullptr);
}

void InputActivityWatch::detach() {
  // A controller holds no reference on its widget; it is released here, which takes it
  // off the window when the window is still there.
  if (const gulong hook = std::exchange(scrollHook_, 0))
    g_signal_remove_emission_hook(g_signal_lookup("event", GTK_TYPE_WIDGET), hook);
  for (auto* controller : std::exchange(controllers_, {})) {
    g_signal_handlers_disconnect_by_data(controller, this);
    g_object_unref(controller);
  }
  if (window_) g_object_remove_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
  window_ = nullptr;
}

gboolean InputActivityWatch::onKey(GtkEventControllerKey*, guint, guint, GdkModifierType, gpointer self) {
  static_cast<InputActivityWatch*>(self)->heard();
  return FALSE;  // the key goes on to the application
}

void InputActivityWatch::onKeyReleased(GtkEventControllerKey*, guint, guint, GdkModifierType, gpointer self) {
  static_cast<InputActivityWatch*>(self)->heard();
}

void InputActivityWatch::onPress(GtkGestureMultiPress*, gint, gdouble, gdouble, gpointer self) {
  static_cast<InputActivityWatch*>(self)->heard();
}

void InputActivityWatch::onMotion(GtkEventControllerMotion*, gdouble, gdouble, gpointer self) {
  GdkModifierType state{};
  if (gtk_get_current_event_state(&state) && (state & kButtonMasks)) return;  // a drag, not a hover
  static_cast<InputActivityWatch*>(self)->heard();
}

// Every "event" emission of every widget passes here; a scroll counts once, on the widget
// it was sent to, when that widget is in the watched window.
gboolean InputActivityWatch::onEvent(GSignalInvocationHint*, guint count, const GValue* values, gpointer self) {
  auto* watch = static_cast<InputActivityWatch*>(self);
  if (count < 2 || !watch->window_) return TRUE;
  auto* event = static_cast<GdkEvent*>(g_value_get_boxed(&values[1]));
  if (!event || event->type != GDK_SCROLL) return TRUE;
  auto* widget = GTK_WIDGET(g_value_get_object(&values[0]));
  if (widget == gtk_get_event_widget(event) && gtk_widget_get_toplevel(widget) == watch->window_) watch->heard();
  return TRUE;  // stays hooked
}

}  // namespace app
