#include "async/animation_pace.h"

#include <glibmm/main.h>

namespace fw {

AnimationPace& AnimationPace::shared() {
  static AnimationPace pace;
  return pace;
}

sigc::connection AnimationPace::join(sigc::slot<void()> step) {
  sigc::connection joined = steps_.connect(std::move(step));
  if (!timer_.connected()) timer_ = Glib::signal_timeout().connect(sigc::mem_fun(*this, &AnimationPace::tick), kStepMs);
  return joined;
}

// The last animation to leave stops the timer at the next step.
bool AnimationPace::tick() {
  if (steps_.empty()) return false;
  steps_.emit();
  return !steps_.empty();
}

}  // namespace fw
