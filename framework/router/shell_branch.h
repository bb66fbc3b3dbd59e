#pragma once

#include <string>
#include <vector>

namespace fw {

class Route;

// One branch of a shell: its own routes, whose paths are absolute, and the location it
// opens at on its first visit and when its tab is selected again. An empty initial
// location means the path of the branch's first route. (Route is complete wherever a
// branch is made: route.h includes this header before defining it.)
struct ShellBranch {
  std::vector<Route> routes;
  std::string initialLocation;
};

}  // namespace fw
