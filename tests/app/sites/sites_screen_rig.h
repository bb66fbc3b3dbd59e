/*
 * Feeds the real sites screen from plain fields of one rig object. The constructor replaces the
 * screen's providers with functions that read those fields when they run, so a test fills the
 * fields first and calls open() after. Opening builds the screen over the harness's container and
 * the rig's router. Load counters go up as the site providers run, which lets a test tell a reload
 * from a repaint, and helpers read back the cards and the empty message that are mapped in the
 * window.
 */
#pragma once

#include <gtkmm.h>
#include <router/router.h>
#include <state/state.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/support/auth_harness.h"
#include "components/map_tiles_provider.h"
#include "components/position_source_provider.h"
#include "base/i18n/locale_provider.h"
#include "navigation/router/route_access_provider.h"
#include "navigation/router/router_provider.h"
#include "data/orgs/org_providers.h"
#include "data/sites/site_providers.h"
#include "data/sync/sync_providers.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"
#include "features/sites/sites_screen.h"
#include "support/map_test_support.h"

// A window over the sites screen with its sources fixed by the test: the organisation,
// the company sites, the pour sites served 50 a page, the rows with unsent changes, the
// organisation rights and route keys held; every other request goes to the harness's
// loopback server, and the map picker's tiles to a cache of its own.
namespace sitestest {

// The fixed sources take their data by value, so the coroutine frame holds its own copy and
// nothing dangles if the task outlives the call.
inline fw::Task<std::vector<app::CompanySite>> fixedCompany(std::vector<app::CompanySite> sites) { co_return sites; }
inline fw::Task<std::vector<app::ConstructionSite>> fixedPage(std::vector<app::ConstructionSite> sites) {
  co_return sites;
}
inline fw::Task<std::set<std::string>> fixedPending(std::set<std::string> ids) { co_return ids; }
inline fw::Task<bool> refusedPosition() { co_return false; }
inline fw::Task<fw::map::LatLng> noPosition() {
  // The co_return after the throw is not reached, but it makes the function a coroutine, so the
  // exception arises inside the task and not as a plain call's throw.
  throw std::runtime_error("no position in tests");
  co_return fw::map::LatLng{};
}

class SitesRig : public ui_test::PageWindow {
 public:
  explicit SitesRig(std::optional<std::string> orgId = "o1", std::string language = "en") {
    h.storeTokens();
    // Overrides are added here, before open() asks for the container.
    auto& o = h.extraOverrides;
    o.push_back(app::localeProvider.overrideWithValue(std::move(language)));
    o.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::move(orgId)));
    o.push_back(app::companySitesProvider.overrideWith([this](fw::Ref&, const std::optional<std::string>&) {
      ++companyLoads;
      return fixedCompany(company);
    }));
    o.push_back(app::constructionSitesPageProvider.overrideWith([this](fw::Ref&, const app::SitePageKey& key) {
      ++pageLoads;
      std::vector<app::ConstructionSite> page;
      // Pages count from 1. With 120 sites page 3 starts at row 100 and returns 20 rows; a page
      // past the end comes back empty.
      const std::size_t from = static_cast<std::size_t>(key.page - 1) * 50;
      for (std::size_t i = from; i < pour.size() && i < from + 50; ++i) page.push_back(pour[i]);
      return fixedPage(page);
    }));
    o.push_back(app::pendingRowIdsProvider.overrideWith([this](fw::Ref&, const std::string& scope) {
      // Company sites get an empty set, so no badge for unsent changes appears on them.
      return fixedPending(scope == "constructionSites" ? pendingPour : std::set<std::string>());
    }));
    o.push_back(app::hasOrgPermissionProvider.overrideWith(
        [this](fw::Ref&, const std::string& key) { return rights.count(key) > 0; }));
    o.push_back(app::routeAccessProvider.overrideWith([this](fw::Ref&) {
      app::RouteAccess access;
      access.heldKeys = routeKeys;
      return access;
    }));
    o.push_back(app::routerProvider.overrideWith([this](fw::Ref&) { return router; }));
    o.push_back(app::mapTileCacheRootProvider.overrideWithValue(tiles.path()));
    o.push_back(app::streetTileHostProvider.overrideWithValue(h.server.baseUrl()));
    o.push_back(app::satelliteTileHostProvider.overrideWithValue(h.server.baseUrl()));
    o.push_back(app::positionSourceProvider.overrideWith([this](fw::Ref&) { return position; }));
    fw::RouterOptions options;
    // The pages are bare labels with the matched path, enough to see where navigation led.
    options.routes.push_back(
        fw::Route::page("/more/sites", [](fw::Router&, const fw::RouteMatch& match) -> Gtk::Widget* {
          return Gtk::make_managed<Gtk::Label>(match.path());
        }));
    options.initialLocation = "/more/sites";
    options.routes.push_back(
        fw::Route::page("/vehicles/:id", [](fw::Router&, const fw::RouteMatch& match) -> Gtk::Widget* {
          return Gtk::make_managed<Gtk::Label>(match.path());
        }));
    options.routes.push_back(
        fw::Route::page("/missions/:id", [](fw::Router&, const fw::RouteMatch& match) -> Gtk::Widget* {
          return Gtk::make_managed<Gtk::Label>(match.path());
        }));
    router = std::make_shared<fw::Router>(std::move(options));
  }
  // Closes the window while the harness, the router and the other members still exist, since
  // members are destroyed after this body.
  ~SitesRig() { close(); }

  fw::ProviderContainer& container() { return h.container(); }

  app::SitesScreen& open() {
    auto* screen = Gtk::make_managed<app::SitesScreen>(container(), *router);
    PageWindow::show(*screen, 900, 1400);
    return *screen;
  }

  // The ids of the site cards on screen, in the order laid out.
  std::vector<std::string> cards() {
    std::vector<std::string> ids;
    std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
      const std::string name = w.get_name();
      // The title and line labels inside a card share the prefix and are skipped by name. The ten
      // characters of site-card- are then cut, so site-card-p1 gives p1.
      if (name.rfind("site-card-", 0) == 0 && name != "site-card-title" && name != "site-card-line" && w.get_mapped())
        ids.push_back(name.substr(10));
      if (auto* c = dynamic_cast<Gtk::Container*>(&w))
        for (auto* child : c->get_children()) walk(*child);
    };
    walk(host);
    return ids;
  }
  std::string emptyText() {
    // An absent or unmapped label reads as an empty string.
    auto* label = findAs<Gtk::Label>("live-empty-message");
    return label && label->get_mapped() ? label->get_text().raw() : "";
  }

  apptest::AuthHarness h;
  std::vector<app::CompanySite> company;
  std::vector<app::ConstructionSite> pour;
  std::set<std::string> pendingPour;
  int companyLoads = 0;
  int pageLoads = 0;
  std::set<std::string> rights;
  std::vector<std::string> routeKeys;
  // The desktop's position: refused unless a test grants one.
  app::PositionSource position{refusedPosition, noPosition};
  map_test::TempDir tiles;
  std::shared_ptr<fw::Router> router;
};

}  // namespace sitestest
