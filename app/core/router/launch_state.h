#pragma once

#include <optional>
#include <string>

namespace app {

// The two values that live outside the provider container, because the router's
// redirect must see them at any time. Written by the entry and the root component.
extern bool bubbleMode;
extern std::optional<std::string> pendingRoute;

// Takes the platform's default route: a bubble route turns bubble mode on and becomes
// the pending route; any other route changes nothing.
void applyDefaultRoute(const std::string& route);

}  // namespace app
