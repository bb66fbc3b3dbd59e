#pragma once

#include <router/router.h>
#include <state/provider.h>
#include <state/state_provider.h>

#include <memory>
#include <string>
#include <string_view>

namespace app {

// The platform's default route name as the entry read it ("/" on the desktop, whose
// launcher names none). The entry overrides it.
extern const fw::Provider<std::string> defaultRouteProvider;

// Where the router starts: the default route's path, "/splash" for "/" or an empty one.
std::string routerInitialLocation(std::string_view defaultRoute);

// The application's one router for the whole run: the route table, the top-level
// redirect over routeAccessProvider and the launch state's pending route, at most 5 redirects in a row. It is
// never rebuilt: when the access changes (a sign-in or sign-out, memberships that arrive
// or change, another organisation) its redirect runs again on the current location,
// which stays, stacks and all, while it is still allowed.
extern const fw::Provider<std::shared_ptr<fw::Router>> routerProvider;

// How many navigations the user's rights have turned away in this run; the root tells the
// user each time it grows.
extern const fw::StateProvider<int> routeRefusalsProvider;

}  // namespace app
