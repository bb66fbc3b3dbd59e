#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "router/route_location.h"
#include "router/route_pattern.h"

namespace fw {

class Route;

// What a location matched: the chain of routes from the outermost (a shell route
// included) to the innermost, the path parameters, the shell branch when the location
// lies inside one, or an error when nothing matched or the navigation failed. Route
// pointers stay valid as long as the router that made the match.
struct RouteMatch {
  struct Step {
    const Route* route = nullptr;
    std::string path;       // the part of the location covered down to this route, e.g. "/more/drivers"
    PathParameters params;  // the parameters known down to this route
  };

  RouteLocation location;
  PathParameters params;
  std::vector<Step> chain;
  std::optional<std::size_t> branch;
  std::string error;  // non-empty for the error page; never holds the query (it may carry secrets)

  static RouteMatch failure(RouteLocation location, std::string error);

  bool isError() const { return !error.empty(); }
  // The innermost route; nullptr for an error.
  const Route* route() const { return chain.empty() ? nullptr : chain.back().route; }
  const std::string& path() const { return location.path(); }
  std::string uri() const { return location.uri(); }

  // A parameter of the matched pattern; throws std::out_of_range when the route has none
  // of that name (a programming error: a matched route always has its own parameters).
  const std::string& pathParameter(std::string_view name) const;
  std::optional<std::string> queryParameter(std::string_view name) const { return location.queryParameter(name); }
  template <class T>
  const T* extra() const {
    return location.extraAs<T>();
  }
};

}  // namespace fw
