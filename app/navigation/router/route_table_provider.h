#pragma once

#include <router/route.h>
#include <state/provider.h>
#include <state/provider_container.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

// The application's route tree and the pages that are pushed above it. Only the shell
// knows them, since it is the one place that includes every screen; the root gives the
// table to its container, and the router and the route opening read it from there.
struct RouteTable {
  // Every top-level route, built over the container, which must outlive the router.
  std::function<std::vector<fw::Route>(fw::ProviderContainer&)> routes;
  // The page of one driver's file, pushed above the shell.
  std::function<fw::PageBuilder(fw::ProviderContainer&, std::string driverId)> driverFilePage;
  // The plant delivery note of one trip, pushed above a page that is itself above the
  // shell (a customer's history), so that going back returns to that page.
  std::function<fw::PageBuilder(fw::ProviderContainer&, std::string tripId)> deliveryNotePage;
};

inline const fw::Provider<RouteTable> routeTableProvider([](fw::Ref&) -> RouteTable {
  throw std::logic_error("no route table was given to the provider container");
});

}  // namespace app
