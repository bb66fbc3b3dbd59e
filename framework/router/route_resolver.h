#pragma once

#include <any>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "router/route_match.h"
#include "router/route_tree.h"

namespace fw {

// The router-wide redirect: given the match of a navigation's target (an error match
// when nothing matched), a location to go to instead, or none to stay.
using GlobalRedirect = std::function<std::optional<std::string>(const RouteMatch& match)>;

// Turns a navigation's target into the match to show: the global redirect, then the
// redirects of the matched routes from outer to inner, applied again on each new target
// until none moves. A redirect to the location it was given counts as staying. A chain
// longer than `limit`, a location reached twice, a redirect that throws, or a route that
// only forwards but did not, ends in an error match instead: never a hang.
class RouteResolver {
 public:
  RouteResolver(const RouteTree& tree, GlobalRedirect redirect, std::size_t limit);

  RouteMatch resolve(std::string_view uri, std::any extra = {}) const;
  std::size_t limit() const { return limit_; }

 private:
  std::optional<std::string> redirectOf(const RouteMatch& match) const;
  static RouteMatch checkedPages(RouteMatch match);

  const RouteTree& tree_;
  GlobalRedirect redirect_;
  std::size_t limit_;
};

}  // namespace fw
