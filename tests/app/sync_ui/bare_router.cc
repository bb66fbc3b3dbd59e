#include "app/sync_ui/bare_router.h"

#include <gtkmm/label.h>
#include <router/router.h>
#include <state/state.h>

#include "navigation/router/router_provider.h"

namespace syncui {

std::shared_ptr<fw::Router> bareRouter() {
  fw::RouterOptions options;
  for (const char* path : {"/home", "/login", "/more", "/more/sync"})
    options.routes.push_back(fw::Route::page(path, [](fw::Router&, const fw::RouteMatch& match) -> Gtk::Widget* {
      return Gtk::make_managed<Gtk::Label>(match.path());
    }));
  options.initialLocation = "/home";
  return std::make_shared<fw::Router>(std::move(options));
}

fw::Override routerOverride(std::shared_ptr<fw::Router> router) {
  return app::routerProvider.overrideWithValue(std::move(router));
}

std::string pathOf(const fw::Router& router) { return router.location().path(); }
bool canPop(const fw::Router& router) { return router.canPop(); }
void goTo(fw::Router& router, const std::string& location) { router.go(location); }
void pushOn(fw::Router& router, const std::string& location) { router.push(location); }

}  // namespace syncui
