/*
 * Wraps the router's calls in free functions, so that a test holding only the header's forward
 * declarations can build a router, put it in place of the application's, move it and read back
 * where it stands, without including the router itself.
 */
#include "app/sync_ui/bare_router.h"

#include <router/router.h>
#include <state/state.h>

#include "app/support/label_pages.h"
#include "navigation/router/router_provider.h"

namespace syncui {

std::shared_ptr<fw::Router> bareRouter() {
  return std::make_shared<fw::Router>(apptest::labelPages({"/home", "/login", "/more", "/more/sync"}, "/home"));
}

fw::Override routerOverride(std::shared_ptr<fw::Router> router) {
  return app::routerProvider.overrideWithValue(std::move(router));
}

std::string pathOf(const fw::Router& router) { return router.location().path(); }
bool canPop(const fw::Router& router) { return router.canPop(); }
void goTo(fw::Router& router, const std::string& location) { router.go(location); }
void pushOn(fw::Router& router, const std::string& location) { router.push(location); }

}  // namespace syncui
