/*
 * Puts fixed values in place of the providers for the session, the organisation and the
 * permissions, then drives the screens by their location. The constructor queues the overrides,
 * and the container is first read by go(), which also makes the router and its view; a test
 * therefore scripts its replies between the two. Calls that look for a widget or a path wait for
 * it, because the screens fill in after their replies arrive. What was sent is read back from the
 * server's own record of requests.
 */
#pragma once

// A window over the application's own route table, a loopback backend and a member whose
// organisation and held permissions the test sets, for the quality screens as a user
// reaches them.
#include <gtkmm.h>
#include <router/router.h>
#include <router/router_view.h>
#include <ui/find_widget.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/support/auth_harness.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/orgs/org_providers.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"
#include "navigation/router/route_access.h"
#include "navigation/router/route_access_provider.h"
#include "navigation/router/router_provider.h"
#include "shell/shell/app_routes.h"

namespace qualitytest {

using fw::Json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

inline std::string tr(const char* key) { return app::tr(key, "en"); }

// A day as the screens show it, kept left to right inside any text.
inline std::string iso(const std::string& day) { return "\u2066" + day + "\u2069"; }

// The member a test signs in with. The permissions come first so that a test can give them alone
// and keep the other defaults; an orgId of nullopt stands for a member without an organisation.
struct Member {
  std::vector<std::string> held;
  std::optional<std::string> orgId = std::string("org-1");
  std::string language = "en";
  std::string zone = "Africa/Algiers";
};

class QualityRig : public ui_test::PageWindow {
 public:
  explicit QualityRig(Member member) : member_(std::move(member)) {
    // The tokens are stored before anything reads the container, so the screens start with a
    // signed-in member.
    h.storeTokens();
    auto& o = h.extraOverrides;
    o.push_back(app::appRouteTableOverride());
    o.push_back(app::localeProvider.overrideWithValue(member_.language));
    o.push_back(app::effectiveOrgIdProvider.overrideWithValue(member_.orgId));
    o.push_back(app::orgTimezoneProvider.overrideWithValue(member_.zone));
    // The lambda below takes its own copy of the list, so it doesn't depend on the lifetime of the
    // rig's member_.
    const std::vector<std::string> held = member_.held;
    o.push_back(app::hasOrgPermissionProvider.overrideWith(
        [held](fw::Ref&, const std::string& key) { return std::find(held.begin(), held.end(), key) != held.end(); }));
    // The route guard gets the same permissions as the provider above. If the two differed, a
    // button could be shown whose route turns the member away.
    o.push_back(app::routeAccessProvider.overrideWithValue(
        app::RouteAccess{app::AuthStatus::authenticated, true, true, true, held}));
  }
  // Open modal layers are closed and the pending events run before the window closes. The router
  // and the harness are still alive here, as members are destroyed after this body.
  ~QualityRig() {
    while (auto* layer = host.topModal()) layer->close();
    ui_test::pumpPending();
    close();
  }

  // Opens `location` in the window, the router made on first use.
  void go(const std::string& location) {
    // The router and the view are made once; later calls move the same window on, so a test can
    // visit several locations in a row.
    if (!router) {
      router = h.container().read(app::routerProvider);
      show(*Gtk::make_managed<fw::RouterView>(*router), 900, 1000);
    }
    router->go(location);
    ui_test::pumpPending();
  }
  // Adds a page on top of the current one. The router exists from the first go() on, so that call
  // has to come before this one.
  void push(const std::string& location) {
    router->push(location);
    ui_test::pumpPending();
  }
  std::string path() const { return router ? router->location().path() : std::string(); }
  bool waitPath(const std::string& wanted) {
    return waitFor([&] { return path() == wanted; });
  }

  template <class W>
  W* shown(const std::string& name) {
    // The wait comes first because a widget may appear after a reply. A null result means that it
    // never showed, and callers check for it.
    if (!waitShown(name)) return nullptr;
    return findAs<W>(name);
  }
  std::string text(const std::string& name) {
    auto* label = shown<Gtk::Label>(name);
    return label ? label->get_text().raw() : std::string("<none>");
  }
  std::string snack() {
    auto& bar = host.snackBars();
    // A bar that is no longer showing gives an empty string, so an old message isn't mistaken for
    // a current one.
    return bar.showing() ? bar.text().raw() : std::string();
  }
  bool waitSnack(const std::string& text) {
    return waitFor([&] { return snack() == text; });
  }

  // The path must match as a whole and has no query in it; a test reads the query from rawQuery of
  // the requests returned.
  std::vector<RecordedRequest> requestsTo(const std::string& method, const std::string& path) {
    std::vector<RecordedRequest> found;
    for (const auto& r : h.server.requests())
      if (r.method == method && r.path == path) found.push_back(r);
    return found;
  }

  // The constructor reads this member and not its parameter, which has been moved from by then.
  Member member_;
  apptest::AuthHarness h;
  // Declared after the harness, so the rig lets go of its router before the container it was read
  // from is destroyed. It is null until the first go().
  std::shared_ptr<fw::Router> router;
};

}  // namespace qualitytest
