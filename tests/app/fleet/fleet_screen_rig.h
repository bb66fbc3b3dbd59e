/*
 * Replaces the providers a fleet widget reads with overrides that call small coroutines, so a test
 * decides what each load gives: a value, a failure or a wait. The rig's constructor registers the
 * overrides on the auth harness. Those for vehicles, positions, papers, bases and memberships
 * capture the rig and read its public fields when the provider runs. A test therefore sets the
 * fields first, then shows the widget, and a later change is seen only by a later load.
 */
#pragma once

#include <async/completer.h>
#include <gtkmm.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/find_widget.h>
#include <ui/window_host.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/data/manual_clock.h"
#include "app/support/auth_harness.h"
#include "app/support/label_pages.h"
#include "base/i18n/locale_provider.h"
#include "data/fleet/fleet_bases_provider.h"
#include "data/fleet/fleet_filters_provider.h"
#include "data/fleet/fleet_providers.h"
#include "data/fleet/fleet_timers_provider.h"
#include "data/fleet/paper_providers.h"
#include "data/orgs/org_providers.h"
#include "data/sync/store_providers.h"
#include "data/sync/sync_providers.h"
#include "data/tracking/location_providers.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"
#include "navigation/router/route_access_provider.h"

// A window over a fleet widget with every source of the list fixed by the test: the
// vehicles, positions, paper summary and bases of "o1", the user's rights and the
// language. The router has a bare page for every place the list opens.
namespace fleettest {

using Vehicles = std::vector<app::ApiVehicle>;
using Locations = std::map<std::string, app::VehicleLocation>;

// Taken by value, so the coroutine keeps its own copy and a load already begun is not touched when
// the test changes the rig's field.
inline fw::Task<Vehicles> fixedVehicles(Vehicles v) { co_return v; }
inline fw::Task<Vehicles> heldVehicles(fw::Completer<Vehicles> completer) { co_return co_await completer.wait(); }
inline fw::Task<Vehicles> failedVehicles() {
  throw std::runtime_error("vehicles unreachable");
  // Never reached, but a co_return is what makes this a coroutine: the throw then ends up in the
  // task's promise. Without it the exception would leave the plain call, inside the provider's
  // override.
  co_return Vehicles();
}
inline fw::Task<Locations> fixedLocations(Locations l) { co_return l; }
inline fw::Task<Locations> failedLocations() {
  throw std::runtime_error("positions unreachable");
  co_return Locations{};
}
inline fw::Task<std::optional<app::FleetPapersSummary>> fixedSummary(std::optional<app::FleetPapersSummary> s) {
  co_return s;
}
inline fw::Task<std::vector<app::FleetBase>> fixedBases(std::vector<app::FleetBase> b) { co_return b; }
inline fw::Task<std::vector<app::OrgMembership>> fixedMemberships(std::vector<app::OrgMembership> m) { co_return m; }
inline fw::Task<std::set<std::string>> noPending() { co_return std::set<std::string>(); }

// The names beginning with `prefix` under `root`, in the order laid out.
inline std::vector<std::string> namesUnder(Gtk::Widget& root, const std::string& prefix) {
  // A widget with no name set reports its type's name, so a very short prefix can also pick up
  // unnamed widgets.
  std::vector<std::string> names;
  std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
    const std::string name = w.get_name();
    // Looks at position 0 only: with prefix "row-", "row-3" is taken and "arrow-3" is not. An
    // empty prefix takes every name.
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
    // A match does not stop the descent, so named widgets inside a named one are listed too, after
    // their parent.
    if (auto* c = dynamic_cast<Gtk::Container*>(&w))
      for (auto* child : c->get_children()) walk(*child);
  };
  walk(root);
  return names;
}

class FleetRig : public ui_test::PageWindow {
 public:
  explicit FleetRig(std::vector<std::string> rights, std::string language = "en") : rights_(std::move(rights)) {
    app::OrgMembership m;
    m.orgId = "o1";
    m.organization.id = "o1";
    // Copied from the member because the parameter has already been moved from. Route access below
    // gives the same list, so the two agree.
    m.permissions = rights_;
    h.storeTokens();
    auto& o = h.extraOverrides;
    o.push_back(app::localeProvider.overrideWithValue(std::move(language)));
    o.push_back(app::fleetTimersProvider.overrideWithValue(clock.timers()));
    // The membership is fixed at construction, while noMemberships is read at each run. The
    // effective organisation stays "o1" either way.
    o.push_back(app::orgsProvider.overrideWith(
        [this, m](fw::Ref&) { return noMemberships ? fixedMemberships({}) : fixedMemberships({m}); }));
    o.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>("o1")));
    o.push_back(app::routeAccessProvider.overrideWith([this](fw::Ref&) {
      return app::RouteAccess{app::AuthStatus::authenticated, true, true, true, rights_};
    }));
    o.push_back(app::localStoreProvider.overrideWithValue(std::shared_ptr<app::LocalStore>()));
    o.push_back(app::pendingRowIdsProvider.overrideWith([](fw::Ref&, const std::string&) { return noPending(); }));
    // The organisation asked for is ignored. Holding is tested before failing, so with both flags
    // set the load waits.
    o.push_back(app::vehiclesProvider.overrideWith([this](fw::Ref&, const std::optional<std::string>&) {
      ++vehicleLoads;
      if (holdVehicles) return heldVehicles(vehiclesHeld);
      return failVehicles ? failedVehicles() : fixedVehicles(vehicles);
    }));
    o.push_back(app::fleetLocationsProvider.overrideWith([this](fw::Ref&, const std::optional<std::string>&) {
      ++locationLoads;
      return failLocations ? failedLocations() : fixedLocations(locations);
    }));
    o.push_back(app::fleetPapersSummaryProvider.overrideWith(
        [this](fw::Ref&, const std::optional<std::string>&) { return fixedSummary(summary); }));
    o.push_back(app::fleetBasesProvider.overrideWith(
        [this](fw::Ref&, const std::optional<std::string>&) { return fixedBases(bases); }));

    router = std::make_unique<fw::Router>(apptest::labelPages(
        {"/home", "/vehicles", "/vehicles/new", "/vehicles/:id", "/map", "/trips/playback", "/more/papers/renew"},
        "/home"));
  }
  // Closes the window while the router and the harness still exist; members are destroyed after
  // this body, and the base class after them.
  ~FleetRig() { close(); }

  fw::ProviderContainer& container() { return h.container(); }

  template <class W>
  W& show(W& content) {
    return PageWindow::show(content, 1000, 900);
  }
  app::FleetFilters filters() { return container().read(app::fleetFiltersProvider); }
  std::string path() const { return router->location().path(); }

  // The fleet screens' timers, moved on by the test.
  sync_testing::ManualClock clock;
  // Declared after the clock, so it is destroyed first: one of its overrides holds the clock's
  // timers.
  apptest::AuthHarness h;
  Vehicles vehicles;
  Locations locations;
  std::optional<app::FleetPapersSummary> summary;
  std::vector<app::FleetBase> bases;
  bool noMemberships = false;  // a member of no organisation
  bool failVehicles = false;   // the next vehicle loads fail
  bool holdVehicles = false;   // the next vehicle loads wait for vehiclesHeld
  fw::Completer<Vehicles> vehiclesHeld;
  bool failLocations = false;  // the next position loads fail
  // Counts runs of the override, held and failed ones included: a failed load and one retry make
  // 2.
  int vehicleLoads = 0;
  int locationLoads = 0;
  std::unique_ptr<fw::Router> router;

 private:
  std::vector<std::string> rights_;
};

}  // namespace fleettest
