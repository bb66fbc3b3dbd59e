#include "ui/wheel_passes_by.h"

namespace fw::ui {

void letWheelPassBy(Gtk::Widget& widget) {
  GtkWidget* raw = widget.gobj();
  // Before the widget's own handler: stop it and answer "not handled", so that GTK hands
  // the event to the parent.
  widget.signal_scroll_event().connect(
      [raw](GdkEventScroll*) {
        g_signal_stop_emission_by_name(raw, "scroll-event");
        return false;
      },
      false);
}

}  // namespace fw::ui
