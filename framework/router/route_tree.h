#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "router/route_query.h"
#include "router/route.h"
#include "router/route_location.h"
#include "router/route_match.h"

namespace fw {

// The route table, checked once when built, and the matching of a location against it.
//
// Matching walks the routes in declaration order. A route matches the leading segments
// that its pattern fits; the location is matched when the route covers it all, else the
// route's children try the rest, and when none of them covers it the walk goes on with
// the route's next sibling. So the first route in declaration order that covers the whole
// location wins, and a literal child ("new") must be listed before a parameter child
// (":id") of the same level. Inside a shell, branches are tried in their order.
class RouteTree {
 public:
  // Throws std::invalid_argument when the table is malformed: a top-level or branch route
  // that is not absolute, a child that is, a route with neither builder nor redirect, a
  // shell below the top level or more than one shell, a branch without routes or whose
  // initial location lies outside it, a name given twice.
  explicit RouteTree(std::vector<Route> routes);
  RouteTree(const RouteTree&) = delete;
  RouteTree& operator=(const RouteTree&) = delete;

  // The match, or a failure ("Page not found: /x") when no route covers the location.
  RouteMatch match(RouteLocation location) const;

  const std::vector<Route>& routes() const { return routes_; }
  const Route* shell() const { return shell_; }
  std::size_t branchCount() const;
  // Throws std::out_of_range for a branch the shell does not have.
  const std::string& initialLocation(std::size_t branch) const;

  // The location of a named route with these parameters and query. Throws
  // std::invalid_argument for an unknown name or a missing parameter.
  std::string locationOf(std::string_view name, const PathParameters& params = {},
                         const RouteQuery& query = {}) const;

 private:
  void check(const std::vector<Route>& routes, std::vector<const Route*>& chain, bool topLevel, bool inBranch);
  void checkRoute(const Route& route, std::vector<const Route*>& chain, bool topLevel, bool inBranch);
  void checkBranches(const Route& shell);

  std::vector<Route> routes_;
  const Route* shell_ = nullptr;
  std::vector<std::string> initialLocations_;
  std::map<std::string, std::vector<const Route*>, std::less<>> named_;
};

}  // namespace fw
