/*
 * Makes error matches and looks up path parameters by name.
 */
#include "router/route_match.h"

#include <stdexcept>
#include <utility>

namespace fw {

RouteMatch RouteMatch::failure(RouteLocation location, std::string error) {
  RouteMatch match;
  match.location = std::move(location);
  // isError() tests for a non-empty text, so an empty one would pass as a match without routes.
  match.error = error.empty() ? std::string("Navigation failed") : std::move(error);
  return match;
}

const std::string& RouteMatch::pathParameter(std::string_view name) const {
  const auto it = params.find(name);
  if (it == params.end())
    throw std::out_of_range("The route at " + location.path() + " has no parameter \"" + std::string(name) + "\"");
  return it->second;
}

}  // namespace fw
