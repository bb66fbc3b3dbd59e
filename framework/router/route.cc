/*
 * Builds routes in two steps: a static factory fills a fresh Route, then rvalue-only modifiers add
 * to it, each moving the whole route out so that calls chain, as in
 * Route::page(...).named("trip").
 */
#include "router/route.h"

#include <utility>

namespace fw {

Route Route::page(std::string_view path, PageBuilder builder, std::vector<Route> children) {
  Route route(path);
  route.builder_ = std::move(builder);
  route.children_ = std::move(children);
  return route;
}

Route Route::redirecting(std::string_view path, RouteRedirect redirect, std::vector<Route> children) {
  Route route(path);
  route.redirect_ = std::move(redirect);
  route.children_ = std::move(children);
  return route;
}

Route Route::shell(std::vector<ShellBranch> branches, ShellBuilder builder) {
  // A shell covers no path of its own: the empty pattern has no segments.
  Route route("");
  route.shell_ = true;
  route.branches_ = std::move(branches);
  route.shellBuilder_ = std::move(builder);
  return route;
}

Route Route::named(std::string name) && {
  name_ = std::move(name);
  return std::move(*this);
}

Route Route::withRedirect(RouteRedirect redirect) && {
  redirect_ = std::move(redirect);
  return std::move(*this);
}

Route Route::updatedOnQuery(QueryUpdate update) && {
  queryUpdate_ = std::move(update);
  return std::move(*this);
}

}  // namespace fw
