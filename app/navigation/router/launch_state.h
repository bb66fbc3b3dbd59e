#pragma once

#include <state/provider.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// What the entry settles about this launch before the first frame. The container holds
// one for the whole run, so that the router's redirect reads it whenever it runs.
struct LaunchState {
  // A start inside a chat bubble; it never changes after the start.
  bool bubbleMode = false;
  // The route to follow once someone is signed in: a bubble start's route, or a route
  // opened from outside the screens. The redirect takes it and clears it.
  std::optional<std::string> pendingRoute;

  // From the platform's default route: a bubble route turns bubble mode on and becomes
  // the pending route; any other route leaves both unset.
  static LaunchState fromDefaultRoute(std::string_view route);
};

// The launch state of the run; the entry overrides it with the one of its default route.
extern const fw::Provider<std::shared_ptr<LaunchState>> launchStateProvider;

}  // namespace app
