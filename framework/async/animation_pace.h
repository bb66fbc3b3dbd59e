#pragma once

#include <glib.h>
#include <sigc++/sigc++.h>

namespace Gtk {
class Widget;
}

namespace fw {

// One timer for every animation of a window that steps at the same pace: each step calls
// every animation joined, so that animations on one screen (a map's pulsing markers and a
// card's pulsing dot, say) ask for their paints in the same turn of the main loop and the
// window paints once a step for all of them, not once for each. The timer runs while at
// least one animation is joined.
class AnimationPace {
 public:
  // The pace of pulsing animations: six steps a second.
  static constexpr unsigned kStepMs = 167;

  explicit AnimationPace(unsigned stepMs = kStepMs) : stepMs_(stepMs) {}
  ~AnimationPace() { timer_.disconnect(); }
  AnimationPace(const AnimationPace&) = delete;
  AnimationPace& operator=(const AnimationPace&) = delete;

  // The pace of `stepMs` of the window that holds `widget` (of its topmost ancestor while
  // it is in no window), made on the first ask and gone with that widget.
  static AnimationPace& of(Gtk::Widget& widget, unsigned stepMs = kStepMs);

  // `step` at every step until the connection is disconnected.
  sigc::connection join(sigc::slot<void()> step);
  bool running() const { return timer_.connected(); }
  // When the timer last started (monotonic microseconds): animations that joined since
  // then share it as their start, so that they move in phase.
  gint64 startedUs() const { return startedUs_; }
  // The time of the step being run, the same for every animation it calls.
  gint64 stepUs() const { return stepUs_; }

 private:
  bool tick();

  unsigned stepMs_;
  gint64 startedUs_ = 0;
  gint64 stepUs_ = 0;
  sigc::signal<void()> steps_;
  sigc::connection timer_;
};

}  // namespace fw
