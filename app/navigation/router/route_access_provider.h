#pragma once

#include <state/provider.h>

#include "navigation/router/route_access.h"

namespace app {

// The current RouteAccess: the authentication status, and while a user is signed in the
// membership flags and the held keys of the route table. Nothing of the memberships is
// asked for while nobody is signed in, so a signed-out start sends no "me" request.
extern const fw::Provider<RouteAccess> routeAccessProvider;

}  // namespace app
