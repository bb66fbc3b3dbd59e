/*
 * Holds back whatever the step throws, even something not derived from std::exception, and hands
 * it to the log.
 */
#include "base/api/best_effort.h"

namespace app {

void bestEffort(std::string_view prefix, std::string_view what, const std::function<void()>& step) {
  try {
    step();
  } catch (...) {
    logUnlessCancelled(prefix, what, std::current_exception());
  }
}

}  // namespace app
