#include "ui/wheel_passes_by.h"

#include <algorithm>
#include <cmath>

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

void letWheelScrollSideways(Gtk::ScrolledWindow& strip) {
  strip.add_events(Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK);
  Gtk::ScrolledWindow* self = &strip;
  strip.signal_scroll_event().connect(
      [self](GdkEventScroll* event) {
        double steps = 0;  // towards the end of the line
        if (event->direction == GDK_SCROLL_DOWN) steps = 1;
        if (event->direction == GDK_SCROLL_UP) steps = -1;
        if (event->direction == GDK_SCROLL_SMOOTH) steps = event->delta_y;
        // Sideways wheels and touchpads are GTK's own.
        if (steps == 0) return false;
        Glib::RefPtr<Gtk::Adjustment> line = self->get_hadjustment();
        const double lower = line->get_lower();
        const double last = line->get_upper() - line->get_page_size();
        if (last <= lower) return false;
        // A right-to-left line starts at the right, where the adjustment ends.
        if (self->get_direction() == Gtk::TEXT_DIR_RTL) steps = -steps;
        // The step GTK takes for a wheel click on a scrollbar of this size.
        const double step = std::pow(line->get_page_size(), 2.0 / 3.0);
        line->set_value(std::clamp(line->get_value() + steps * step, lower, last));
        return true;
      },
      false);
}

}  // namespace fw::ui
