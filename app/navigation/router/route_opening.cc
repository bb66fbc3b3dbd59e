/*
 * Tests links against the route guard and opens them. routeTap makes an action only for a path the
 * held keys open, and the action later runs openRoute, which chooses between a detached page, a
 * branch switch and a push. Permission is judged when the action is made; openRoute itself does
 * not check it. The back-step functions read the access anew at each call.
 */
#include "navigation/router/route_opening.h"

#include <router/route_location.h>
#include <router/route_pattern.h>
#include <router/router.h>
#include <state/state.h>

#include "navigation/router/route_access_provider.h"
#include "navigation/router/route_guard.h"
#include "navigation/router/route_table_provider.h"

namespace app {

namespace {

constexpr std::string_view kDriverFiles = "/more/drivers/";

}  // namespace

std::string targetPath(std::string_view target) { return fw::RouteLocation::parse(target).path(); }

bool canOpenRoute(fw::Ref& ref, std::string_view path) {
  return canOpenRoute(ref.watch(routeAccessProvider, [](const RouteAccess& access) { return access.heldKeys; }), path);
}

bool canOpenRoute(const std::vector<std::string>& heldKeys, std::string_view path) {
  // routeAllowed looks at the held keys alone, so the other fields can keep their defaults.
  RouteAccess access;
  access.heldKeys = heldKeys;
  return RouteGuard(std::move(access)).routeAllowed(path);
}

void openRoute(fw::ProviderContainer& container, fw::Router& router, std::string_view target) {
  const std::string path = targetPath(target);
  // The size test leaves out the bare prefix, which names no driver. For "/more/drivers/42" the
  // last segment, "42", goes to the page builder.
  if (path.starts_with(kDriverFiles) && path.size() > kDriverFiles.size()) {
    auto segments = fw::RoutePattern::splitPath(path);
    if (segments && !segments->empty()) {
      router.pushDetached(target, container.read(routeTableProvider).driverFilePage(container, segments->back()));
      return;
    }
  }
  const auto current = RouteGuard::shellBranchOf(router.location().path());
  const auto wanted = RouteGuard::shellBranchOf(path);
  // A path outside every branch is pushed, and so is one in the current branch. From a location
  // outside the shell, current is empty and any branch path counts as another branch.
  if (wanted && wanted != current) {
    router.go(target);
    return;
  }
  router.push(target);
}

bool offersBackStep(fw::ProviderContainer& container, const fw::Router& router) {
  if (router.canPop()) return true;
  // A page with nothing below it, in a branch or above the shell, leads home unless it is
  // home or a root route while home is one of them.
  return RouteGuard(container.read(routeAccessProvider)).offersFirstPageBack(router.location().path());
}

void takeBackStep(fw::ProviderContainer& container, fw::Router& router) {
  if (router.pop()) return;
  router.go(RouteGuard(container.read(routeAccessProvider)).home());
}

std::function<void()> routeTap(fw::Ref& ref, fw::Router& router, std::string target) {
  if (target.empty() || !canOpenRoute(ref, targetPath(target))) return {};
  // The action keeps the addresses of the container and the router but owns its target, so both
  // objects must outlive it. The Ref is not captured.
  return [container = &ref.container(), router = &router, target = std::move(target)] {
    openRoute(*container, *router, target);
  };
}

std::function<void()> routeTap(fw::ProviderContainer& container, fw::Router& router,
                               const std::vector<std::string>& heldKeys, std::string target) {
  if (target.empty() || !canOpenRoute(heldKeys, targetPath(target))) return {};
  return [container = &container, router = &router, target = std::move(target)] {
    openRoute(*container, *router, target);
  };
}

}  // namespace app
