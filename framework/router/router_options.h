#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "router/route.h"
#include "router/route_resolver.h"

namespace fw {

// What a router is made of: its route table, its redirect and where it starts.
struct RouterOptions {
  std::vector<Route> routes;
  GlobalRedirect redirect;        // none: every location stays where it is
  std::size_t redirectLimit = 5;  // redirects in a row before the error page
  std::string initialLocation = "/";
};

}  // namespace fw
