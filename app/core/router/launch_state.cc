/*
 * Holds the launch globals; applyDefaultRoute() sets both together and does not turn bubble mode
 * off again.
 */
#include "core/router/launch_state.h"

#include "core/bubble/bubble_route.h"

namespace app {

bool bubbleMode = false;
std::optional<std::string> pendingRoute;

void applyDefaultRoute(const std::string& route) {
  if (!isBubbleRoute(route)) return;
  bubbleMode = true;
  pendingRoute = route;
}

}  // namespace app
