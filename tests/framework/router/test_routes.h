#pragma once

#include <router/route.h>
#include <router/route_match.h>
#include <router/router_stack.h>

#include <functional>
#include <string>
#include <vector>

namespace routertest {

// Makes the builder of the route with this name.
using MakeBuilder = std::function<fw::PageBuilder(const std::string& name)>;

// A route table shaped like the application's: top-level pages, a bubble route declared
// before the shell, a four-branch shell with nested children (a literal child before a
// parameter child), a forwarding route, and multi-segment child paths. Every page route
// is named, so tests compare chains by name. `extra` routes go after the others.
std::vector<fw::Route> appRoutes(const MakeBuilder& make, fw::ShellBuilder shell = {},
                                 std::vector<fw::Route> extra = {});

// A builder for logic tests, which never build widgets.
fw::PageBuilder noWidget(const std::string& name);

// The names of a match's routes, outer to inner, the shell as "shell".
std::vector<std::string> chainNames(const fw::RouteMatch& match);

// The stack as text: root pages by location, the shell as "shell(bN: ...)" with its
// current branch's pages, an error page as "!error", a detached page as "detached(name)";
// joined by " | ".
std::string describe(const fw::RouterStack& stack);
std::string describeBranch(const fw::RouterStack& stack, std::size_t branch);

}  // namespace routertest
