#pragma once

#include <sigc++/sigc++.h>

namespace fw {

// The one timer of every pulsing animation of the application: six steps a second, each
// step calling every animation joined, so that animations on one screen (a map's pulsing
// markers and a card's pulsing dot, say) ask for their paints in the same turn of the main
// loop and the window paints once a step for all of them, not once for each. The timer
// runs while at least one animation is joined.
class AnimationPace {
 public:
  static constexpr unsigned kStepMs = 167;

  static AnimationPace& shared();

  // `step` at every step until the connection is disconnected.
  sigc::connection join(sigc::slot<void()> step);
  bool running() const { return timer_.connected(); }

 private:
  bool tick();

  sigc::signal<void()> steps_;
  sigc::connection timer_;
};

}  // namespace fw
