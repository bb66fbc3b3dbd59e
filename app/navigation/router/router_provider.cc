#include "navigation/router/router_provider.h"

#include <async/main_loop.h>
#include <log/debug_log.h>
#include <router/route_location.h>
#include <state/state.h>

#include "navigation/router/launch_state.h"
#include "navigation/router/route_access_provider.h"
#include "navigation/router/route_guard.h"
#include "navigation/router/route_table_provider.h"

namespace app {

namespace {

constexpr std::size_t kRedirectLimit = 5;

fw::GlobalRedirect topLevelRedirect(fw::ProviderContainer& container) {
  return [container = &container,
          alive = container.lifetimeToken()](const fw::RouteMatch& match) -> std::optional<std::string> {
    if (!alive) return std::nullopt;  // the run is ending; nothing is judged any more
    const RouteGuard guard(container->read(routeAccessProvider));
    bool refused = false;
    auto target = guard.redirect(match.path(), match.location.extra(),
                                 container->read(launchStateProvider)->pendingRoute, &refused);
    if (refused) {
      fw::debugLog("route refused for want of rights: ", match.path());
      // Told after the navigation, never from inside the router's own judging.
      fw::postToMain([container, alive] {
        if (alive) container->read(routeRefusalsProvider.notifier())->update([](int n) { return n + 1; });
      });
    }
    return target;
  };
}

}  // namespace

const fw::StateProvider<int> routeRefusalsProvider([](fw::Ref&) { return 0; });

const fw::Provider<std::string> defaultRouteProvider([](fw::Ref&) { return std::string("/"); });

std::string routerInitialLocation(std::string_view defaultRoute) {
  const std::string path = fw::RouteLocation::parse(defaultRoute).path();
  if (defaultRoute.empty() || path == "/") return "/splash";
  return std::string(defaultRoute);
}

const fw::Provider<std::shared_ptr<fw::Router>> routerProvider([](fw::Ref& ref) {
  fw::ProviderContainer& container = ref.container();
  fw::RouterOptions options;
  options.routes = ref.read(routeTableProvider).routes(container);
  options.redirect = topLevelRedirect(container);
  options.redirectLimit = kRedirectLimit;
  options.initialLocation = routerInitialLocation(ref.read(defaultRouteProvider));
  auto router = std::make_shared<fw::Router>(std::move(options));

  // Judged again on a later turn of the loop, once the change that set this off has
  // reached every provider.
  std::weak_ptr<fw::Router> weak = router;
  auto onAccess = [weak](const std::optional<RouteAccess>&, const RouteAccess&) {
    fw::postToMain([weak] {
      if (auto live = weak.lock()) live->refresh();
    });
  };
  auto subscription = std::make_shared<fw::Subscription>(ref.listen(routeAccessProvider, onAccess));
  ref.onDispose([subscription] { subscription->cancel(); });
  return router;
});

}  // namespace app
