/*
 * Builds a fixed route table for router tests and turns matches and page stacks into plain names
 * and strings that a test can compare in one line. appRoutes asks its caller for a page builder by
 * route name, and noWidget has the right shape to be that caller's function when no widget is
 * needed. The text helpers only read what they are given, and describe uses describeBranch for the
 * part inside the shell.
 */
#include "framework/router/test_routes.h"

#include <utility>

namespace routertest {

using fw::Route;

std::vector<Route> appRoutes(const MakeBuilder& make, fw::ShellBuilder shell, std::vector<Route> extra) {
  // The name both selects the builder through make and becomes the route's own name, so chainNames
  // reports the same strings that make received.
  auto page = [&](const std::string& path, const std::string& name, std::vector<Route> children = {}) {
    return Route::page(path, make(name), std::move(children)).named(name);
  };
  std::vector<fw::ShellBranch> branches;
  branches.push_back({{page("/home", "home")}, ""});
  branches.push_back({{page("/map", "map")}, "/map"});
  branches.push_back({{page("/chat", "chat", {page(":id", "thread")})}, ""});
  // The add-device redirect ignores its match and returns the full location of the installNew
  // page, so it needs no name or builder.
  branches.push_back(
      {{page("/more", "more",
             {page("drivers", "drivers", {page(":id", "driver")}),
              page("installations", "installations",
                   {page("new", "installNew"), page(":id", "install", {page("fix", "fix")})}),
              Route::redirecting("add-device",
                                 [](const fw::RouteMatch&) { return std::optional<std::string>("/more/installations/new"); }),
              page("papers", "papers", {page("renew", "renew")})})},
       ""});
  std::vector<Route> routes;
  routes.push_back(page("/splash", "splash"));
  routes.push_back(page("/login", "login"));
  routes.push_back(page("/mfa", "mfa"));
  routes.push_back(page("/chat/bubble/:id", "bubble"));
  routes.push_back(Route::shell(std::move(branches), std::move(shell)));
  routes.push_back(page("/alerts", "alerts", {page(":id", "alert")}));
  routes.push_back(page("/trips", "trips"));
  routes.push_back(page("/trips/playback", "playback"));
  routes.push_back(page("/client", "client", {page("orders/:id", "order", {page("trips/:tripId", "track")})}));
  // extra was taken by value, so its routes can be moved out without touching the caller's vector.
  for (auto& r : extra) routes.push_back(std::move(r));
  return routes;
}

fw::PageBuilder noWidget(const std::string&) {
  return [](fw::Router&, const fw::RouteMatch&) -> Gtk::Widget* { return nullptr; };
}

std::vector<std::string> chainNames(const fw::RouteMatch& match) {
  std::vector<std::string> names;
  for (const auto& step : match.chain) names.push_back(step.route->isShell() ? "shell" : step.route->name());
  return names;
}

// An empty branch gives just the prefix, such as "b2:", because each page adds its own leading
// space.
std::string describeBranch(const fw::RouterStack& stack, std::size_t branch) {
  std::string out = "b" + std::to_string(branch) + ":";
  for (const auto& page : stack.branch(branch)) out += " " + page.match.uri();
  return out;
}

std::string describe(const fw::RouterStack& stack) {
  std::string out;
  for (const auto& page : stack.root()) {
    if (!out.empty()) out += " | ";
    switch (page.kind) {
      case fw::RoutePage::Kind::page:
        out += page.match.uri();
        break;
      case fw::RoutePage::Kind::error:
        out += "!error";
        break;
      case fw::RoutePage::Kind::detached:
        out += "detached(" + page.match.uri() + ")";
        break;
      case fw::RoutePage::Kind::shell:
        // With no current branch, the text falls back to branch 0.
        out += "shell(" + describeBranch(stack, stack.currentBranch().value_or(0)) + ")";
        break;
    }
  }
  return out;
}

}  // namespace routertest
