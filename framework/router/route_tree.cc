/*
 * Checks a route table once, then matches locations against it and builds the locations of named
 * routes. The constructor walks the whole tree, recording the shell and, for each named route, the
 * chain of routes leading to it; it then matches each branch's initial location to prove that it
 * lies in that branch. match() splits the path into decoded segments and hands them to a Walk,
 * which searches depth first and backs off where a route's children do not fit. locationOf() goes
 * the other way, joining the built patterns of a recorded chain.
 */
#include "router/route_tree.h"

#include <optional>
#include <stdexcept>
#include <utility>

namespace fw {
namespace {

using Segments = std::vector<std::string>;

// Encodes the decoded segments again, so a step's path may be spelled unlike the location:
// "//more/a b" gives "/more/a%20b".
std::string pathOf(const Segments& segments, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += "/" + RoutePattern::encodeSegment(segments[i]);
  return out.empty() ? std::string("/") : out;
}

// The walk of one match: the chain grows as routes fit and shrinks as the walk backs off.
class Walk {
 public:
  explicit Walk(const Segments& segments) : segments_(segments) {}

  bool routes(const std::vector<Route>& list, std::size_t from, const PathParameters& params) {
    for (const Route& route : list)
      if (route.isShell() ? shell(route, from, params) : page(route, from, params)) return true;
    return false;
  }

  std::vector<RouteMatch::Step> chain;
  std::optional<std::size_t> branch;

 private:
  bool shell(const Route& route, std::size_t from, const PathParameters& params) {
    for (std::size_t b = 0; b < route.branches().size(); ++b) {
      // The shell consumes no segments, so its step has the path and parameters it was entered
      // with.
      chain.push_back({&route, pathOf(segments_, from), params});
      if (routes(route.branches()[b].routes, from, params)) {
        // Set only on the way out of a successful walk, so a branch tried in vain leaves no trace.
        branch = b;
        return true;
      }
      chain.pop_back();
    }
    return false;
  }

  bool page(const Route& route, std::size_t from, const PathParameters& params) {
    // A copy for this route and its children; siblings tried later start from the parent's
    // parameters.
    PathParameters found = params;
    if (!route.pattern().matchAt(segments_, from, found)) return false;
    const std::size_t next = from + route.pattern().segmentCount();
    chain.push_back({&route, pathOf(segments_, next), found});
    // A route that covers the last segment ends the walk, its children untried. For "/more/x/new",
    // a route "/more/:id" covers 2 of 3 segments; if its only child is "edit", the step comes off
    // and the next sibling is tried.
    if (next == segments_.size() || routes(route.children(), next, found)) return true;
    chain.pop_back();
    return false;
  }

  const Segments& segments_;
};

std::string joinPath(std::string base, const std::string& piece, bool absolute) {
  if (absolute) return piece;
  if (piece.empty()) return base;
  while (!base.empty() && base.back() == '/') base.pop_back();
  // The base's trailing slashes are gone by now, so "/" and "drivers" give "/drivers".
  return base + "/" + piece;
}

}  // namespace

RouteTree::RouteTree(std::vector<Route> routes) : routes_(std::move(routes)) {
  std::vector<const Route*> chain;
  // Fills shell_ and named_ with pointers into routes_, which must not change afterwards.
  // checkBranches() comes second because it matches against the table.
  check(routes_, chain, true, false);
  if (shell_) checkBranches(*shell_);
}

void RouteTree::check(const std::vector<Route>& routes, std::vector<const Route*>& chain, bool topLevel,
                      bool inBranch) {
  for (const Route& route : routes) checkRoute(route, chain, topLevel, inBranch);
}

void RouteTree::checkRoute(const Route& route, std::vector<const Route*>& chain, bool topLevel, bool inBranch) {
  const std::string& path = route.pattern().text();
  if (route.isShell()) {
    if (!topLevel || inBranch) throw std::invalid_argument("A shell route is allowed only at the top level");
    if (shell_) throw std::invalid_argument("The route table has more than one shell route");
    shell_ = &route;
    chain.push_back(&route);
    // Branch routes count as top-level, so their paths must be absolute, while inBranch bars a
    // nested shell.
    for (const ShellBranch& branch : route.branches()) check(branch.routes, chain, true, true);
    chain.pop_back();
    return;
  }
  if (topLevel && !route.pattern().absolute())
    throw std::invalid_argument("The top-level route \"" + path + "\" must begin with \"/\"");
  if (!topLevel && route.pattern().absolute())
    throw std::invalid_argument("The child route \"" + path + "\" must not begin with \"/\"");
  if (!route.builder() && !route.redirect())
    throw std::invalid_argument("The route \"" + path + "\" has neither a builder nor a redirect");
  chain.push_back(&route);
  // Stores a copy of the chain as it stands, this route included, which is why the push comes
  // first.
  if (!route.name().empty() && !named_.emplace(route.name(), chain).second)
    throw std::invalid_argument("The route name \"" + route.name() + "\" is given twice");
  check(route.children(), chain, false, inBranch);
  chain.pop_back();
}

void RouteTree::checkBranches(const Route& shell) {
  const auto& branches = shell.branches();
  if (branches.empty()) throw std::invalid_argument("A shell route needs at least one branch");
  for (std::size_t b = 0; b < branches.size(); ++b) {
    const auto& branch = branches[b];
    if (branch.routes.empty()) throw std::invalid_argument("Shell branch " + std::to_string(b) + " has no routes");
    std::string initial = branch.initialLocation;
    if (initial.empty()) {
      const RoutePattern& first = branch.routes.front().pattern();
      // A pattern with parameters gives no fixed location, so such a branch must name its initial
      // one; the empty text is refused below.
      initial = first.parameterNames().empty() ? first.text() : std::string();
    }
    // An unset branch differs from b too, so a route outside the shell that wins this location
    // makes the check fail.
    const RouteMatch m = match(RouteLocation::parse(initial));
    if (initial.empty() || m.isError() || m.branch != b)
      throw std::invalid_argument("The initial location of shell branch " + std::to_string(b) +
                                  " does not lie inside that branch");
    initialLocations_.push_back(std::move(initial));
  }
}

RouteMatch RouteTree::match(RouteLocation location) const {
  const auto segments = RoutePattern::splitPath(location.path());
  if (!segments) {
    // Copied first: the order in which arguments are evaluated is not fixed, and the move may
    // empty location.
    std::string path = location.path();
    return RouteMatch::failure(std::move(location), "Malformed location: " + path);
  }
  Walk walk(*segments);
  if (!walk.routes(routes_, 0, {})) {
    std::string path = location.path();
    return RouteMatch::failure(std::move(location), "Page not found: " + path);
  }
  RouteMatch result;
  result.location = std::move(location);
  // Read before the chain is moved out; a successful walk leaves at least one step.
  result.params = walk.chain.back().params;
  result.chain = std::move(walk.chain);
  result.branch = walk.branch;
  return result;
}

std::size_t RouteTree::branchCount() const { return shell_ ? shell_->branches().size() : 0; }

const std::string& RouteTree::initialLocation(std::size_t branch) const {
  if (branch >= initialLocations_.size())
    throw std::out_of_range("The router has no shell branch " + std::to_string(branch));
  return initialLocations_[branch];
}

std::string RouteTree::locationOf(std::string_view name, const PathParameters& params,
                                  const RouteQuery& query) const {
  const auto it = named_.find(name);
  if (it == named_.end()) throw std::invalid_argument("No route is named \"" + std::string(name) + "\"");
  std::string path;
  for (const Route* route : it->second) {
    if (route->isShell()) continue;
    // With id 7 and tripId 3, "/more/drivers/:id" and its child "trips/:tripId" give
    // "/more/drivers/7/trips/3".
    path = joinPath(std::move(path), route->pattern().build(params), route->pattern().absolute());
  }
  if (path.empty()) path = "/";
  return query.empty() ? path : path + "?" + query.encode();
}

}  // namespace fw
