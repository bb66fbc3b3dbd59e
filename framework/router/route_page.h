#pragma once

#include <cstdint>

#include "router/route.h"
#include "router/route_match.h"

namespace fw {

// One entry of a navigator's stack. The key is unique for the router's life: a page
// that keeps its key keeps its widget; a new key means a new widget.
struct RoutePage {
  // A detached page is pushed on the root navigator with its own builder, outside the
  // route table; it does not change the router's location.
  enum class Kind { page, shell, error, detached };

  std::uint64_t key = 0;
  Kind kind = Kind::page;
  // For a page, the match of its own location: the inner page of a chain carries the
  // navigation's whole location (query and extra), an outer page only its own path and
  // parameters. For the shell, the match that opened it; for an error, the failure; for a
  // detached page, its name read as a location, with no route.
  RouteMatch match;
  PageBuilder builder;  // a detached page's only
};

}  // namespace fw
