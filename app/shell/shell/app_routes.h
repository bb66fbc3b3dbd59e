#pragma once

#include <router/route.h>
#include <state/provider.h>
#include <state/provider_container.h>

#include <string>
#include <vector>

namespace app {

// The application's route tree: every top-level route in declaration order, with the
// navigation shell and its four branches ("/home", "/map", "/chat", "/more"). The pages
// are built over `container`, which must outlive the router.
std::vector<fw::Route> appRoutes(fw::ProviderContainer& container);

// The page of one driver's file, pushed above the shell by openRoute.
fw::PageBuilder driverFilePage(fw::ProviderContainer& container, std::string driverId);

// One trip's delivery note as a page pushed above the shell.
fw::PageBuilder deliveryNotePage(fw::ProviderContainer& container, std::string tripId);

// These routes and pages as the route table of a container (routeTableProvider).
fw::Override appRouteTableOverride();

}  // namespace app
