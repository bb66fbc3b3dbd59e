/*
 * Wraps content in a scroller that reloads on a pull past the top or on F5. The overshoot, scroll
 * and adjustment handlers share one Pull, which lets the first overshoot through and blocks the
 * rest until it is armed again. F5 bypasses that state.
 */
#include "components/supply/refresh_list.h"

#include <gdk/gdkkeysyms.h>

#include <memory>

namespace app::supply {

namespace {

// One pull of the list: armed until it fires, armed again once the gesture is over.
struct Pull {
  std::function<void()> refresh;
  bool armed = true;
};

// An upward wheel notch does not end the gesture, so continued notches at the top cannot fire
// again.
bool endsGesture(const GdkEventScroll* event) {
  if (event->direction == GDK_SCROLL_DOWN) return true;
  if (event->direction != GDK_SCROLL_SMOOTH) return false;
  return event->is_stop || event->delta_y > 0;
}

}  // namespace

Gtk::ScrolledWindow& refreshList(const std::string& name, Gtk::Widget& content, std::function<void()> refresh) {
  auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller.set_name(name);
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller.add(content);
  // Copied here, because the original is moved into the F5 handler further down.
  auto pull = std::make_shared<Pull>(Pull{refresh});
  // The scroller owns these signals: the handlers go with it.
  scroller.signal_edge_overshot().connect([pull](Gtk::PositionType position) {
    if (position != Gtk::POS_TOP || !pull->armed) return;
    // Disarmed before the call, so an overshoot raised while the action runs is ignored.
    pull->armed = false;
    pull->refresh();
  });
  scroller.add_events(Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK);
  // Connected ahead of the default handler, and returning false, so the event is seen here and
  // still scrolls the list.
  scroller.signal_scroll_event().connect(
      [pull](GdkEventScroll* event) {
        if (endsGesture(event)) pull->armed = true;
        return false;
      },
      false);
  scroller.get_vadjustment()->signal_value_changed().connect([pull] { pull->armed = true; });
  refreshOnF5(scroller, std::move(refresh));
  scroller.show_all();
  return scroller;
}

void refreshOnF5(Gtk::Widget& widget, std::function<void()> refresh) {
  widget.add_events(Gdk::KEY_PRESS_MASK);
  widget.signal_key_press_event().connect([refresh = std::move(refresh)](GdkEventKey* event) {
    if (event->keyval != GDK_KEY_F5) return false;
    refresh();
    return true;
  });
}

}  // namespace app::supply
