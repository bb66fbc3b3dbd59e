/*
 * Makes launch states in two ways: from a default route, copied into an owned string when it names
 * a bubble, or with plain defaults in the provider.
 */
#include "navigation/router/launch_state.h"

#include "navigation/bubble/bubble_route.h"

namespace app {

LaunchState LaunchState::fromDefaultRoute(std::string_view route) {
  LaunchState state;
  if (!isBubbleRoute(route)) return state;
  state.bubbleMode = true;
  state.pendingRoute = std::string(route);
  return state;
}

const fw::Provider<std::shared_ptr<LaunchState>> launchStateProvider([](fw::Ref&) {
  return std::make_shared<LaunchState>();
});

}  // namespace app
