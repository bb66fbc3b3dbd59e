#pragma once

#include <gtk/gtk.h>
#include <gtkmm/widget.h>

#include <functional>
#include <vector>

#include <state/scoped_connection.h>

namespace app {

// Hears the user's input anywhere in the window that a widget sits in: every key event
// (press, repeat and release), every pointer press, every pointer move with no button
// held, and every scroll. Keys, presses and moves are heard before the window hands them
// to their target; a scroll is heard as the widget under the pointer receives it, since
// a scroll controller on the window would claim every scroll and no list would move. It
// never stops an event from going on. Follows the widget into whatever window it is put
// in.
class InputActivityWatch {
 public:
  InputActivityWatch(Gtk::Widget& anchor, std::function<void()> onInput);
  ~InputActivityWatch();
  InputActivityWatch(const InputActivityWatch&) = delete;
  InputActivityWatch& operator=(const InputActivityWatch&) = delete;

  // The window listened to, if any.
  GtkWidget* window() const { return window_; }

 private:
  void attach();
  void detach();
  void heard() { onInput_(); }

  static gboolean onKey(GtkEventControllerKey*, guint, guint, GdkModifierType, gpointer self);
  static void onKeyReleased(GtkEventControllerKey*, guint, guint, GdkModifierType, gpointer self);
  static void onPress(GtkGestureMultiPress*, gint, gdouble, gdouble, gpointer self);
  static void onMotion(GtkEventControllerMotion*, gdouble, gdouble, gpointer self);
  static gboolean onEvent(GSignalInvocationHint*, guint count, const GValue* values, gpointer self);

  Gtk::Widget& anchor_;
  std::function<void()> onInput_;
  GtkWidget* window_ = nullptr;
  std::vector<GtkEventController*> controllers_;
  gulong scrollHook_ = 0;  // the emission hook on every widget's "event" while attached
  fw::ScopedConnection hierarchy_;
};

}  // namespace app
