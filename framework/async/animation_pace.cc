/*
 * Shares one timer among animations of equal step length under one toplevel widget. of() finds or
 * makes the pace stored on that widget, join() adds a step and starts a resting timer, and tick()
 * runs the steps until none is left.
 */
#include "async/animation_pace.h"

#include <glibmm/main.h>
#include <gtkmm/widget.h>

#include <string>

namespace fw {

AnimationPace& AnimationPace::of(Gtk::Widget& widget, unsigned stepMs) {
  Gtk::Widget* top = widget.get_toplevel();
  GObject* holder = G_OBJECT((top ? top : &widget)->gobj());
  // A step of 167 gives "fw-animation-pace-167", so paces of different lengths coexist on one
  // widget.
  const std::string key = "fw-animation-pace-" + std::to_string(stepMs);
  auto* pace = static_cast<AnimationPace*>(g_object_get_data(holder, key.c_str()));
  if (!pace) {
    pace = new AnimationPace(stepMs);
    g_object_set_data_full(holder, key.c_str(), pace, [](gpointer data) { delete static_cast<AnimationPace*>(data); });
  }
  return *pace;
}

sigc::connection AnimationPace::join(sigc::slot<void()> step) {
  sigc::connection joined = steps_.connect(std::move(step));
  // Joining before the stopping tick keeps the running timer and its start time.
  if (!timer_.connected()) {
    startedUs_ = g_get_monotonic_time();
    timer_ = Glib::signal_timeout().connect(sigc::mem_fun(*this, &AnimationPace::tick), stepMs_);
  }
  return joined;
}

// The last animation to leave stops the timer at the next step.
bool AnimationPace::tick() {
  if (steps_.empty()) return false;
  stepUs_ = g_get_monotonic_time();
  steps_.emit();
  return !steps_.empty();
}

}  // namespace fw
