/*
 * Follows redirects from a target until a match stays put, then checks that its pages can be
 * built. Each round matches the location, asks redirectOf() for a target, and either ends or goes
 * round again with the new location, carrying the same extra along. A redirect that throws, loops
 * or runs past the limit comes back as an error match.
 */
#include "router/route_resolver.h"

#include <exception>
#include <utility>
#include <vector>

namespace fw {
namespace {

std::string chainText(const std::vector<std::string>& paths) {
  std::string out;
  for (const auto& p : paths) out += (out.empty() ? "" : " -> ") + p;
  return out;
}

}  // namespace

RouteResolver::RouteResolver(const RouteTree& tree, GlobalRedirect redirect, std::size_t limit)
    : tree_(tree), redirect_(std::move(redirect)), limit_(limit) {}

RouteMatch RouteResolver::resolve(std::string_view uri, std::any extra) const {
  std::vector<std::string> visited;  // uris, to detect a loop
  std::vector<std::string> paths;    // paths only, for the message: a query may carry a secret
  RouteLocation location = RouteLocation::parse(uri, std::move(extra));
  for (;;) {
    RouteMatch match = tree_.match(location);
    visited.push_back(location.uri());
    paths.push_back(location.path());
    std::optional<std::string> target;
    try {
      target = redirectOf(match);
    } catch (const std::exception& e) {
      return RouteMatch::failure(location, "Redirect failed at " + location.path() + ": " + e.what());
    } catch (...) {
      return RouteMatch::failure(location, "Redirect failed at " + location.path());
    }
    if (!target) return checkedPages(std::move(match));
    RouteLocation next = RouteLocation::parse(*target, location.extra());
    // Compared by uri, so a redirect that sends everything to "/login" stays once there.
    if (next.uri() == location.uri()) return checkedPages(std::move(match));
    // Added for the messages below, as in "/a -> /b -> /a", and taken off again because the next
    // round adds it itself.
    paths.push_back(next.path());
    for (const auto& seen : visited)
      if (seen == next.uri()) return RouteMatch::failure(next, "Redirect loop: " + chainText(paths));
    // With a limit of 2, the third redirect ends here.
    if (visited.size() > limit_) return RouteMatch::failure(next, "Too many redirects: " + chainText(paths));
    paths.pop_back();
    location = std::move(next);
  }
}

std::optional<std::string> RouteResolver::redirectOf(const RouteMatch& match) const {
  if (redirect_)
    if (auto target = redirect_(match)) return target;
  // An error match has an empty chain, so only the global redirect can move it.
  for (const auto& step : match.chain)
    if (step.route->redirect())
      if (auto target = step.route->redirect()(match)) return target;
  return std::nullopt;
}

RouteMatch RouteResolver::checkedPages(RouteMatch match) {
  // Outer pages count too: a page route without a builder anywhere in the chain fails the match.
  for (const auto& step : match.chain)
    if (!step.route->isShell() && !step.route->builder())
      return RouteMatch::failure(match.location, "No page at " + step.path);
  return match;
}

}  // namespace fw
