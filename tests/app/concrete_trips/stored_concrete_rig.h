/*
 * Joins a data rig and a test window so that a concrete screen can be shown over stored rows. The
 * constructor sets up the connection and the store, then queues the provider overrides, and builds
 * the router last. A test then seeds rows, shows a widget, and reads labels or the snack bar by
 * name. Teardown closes the dialogs first, lets detached tasks finish, and calls close() only
 * then.
 */
#pragma once

#include <router/router.h>

#include <memory>
#include <string>
#include <vector>

#include "app/data/shared_data_rig.h"
#include "app/support/label_pages.h"
#include "base/i18n/locale_provider.h"
#include "navigation/router/route_access_provider.h"
#include "data/concrete/service/concrete_providers.h"
#include "data/fleet/fleet_providers.h"
#include "data/orgs/org_providers.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"

// A window over a concrete screen and a real encrypted offline store of kOrg: the member
// with the given rights, English, Algiers, no vehicles or drivers, and a router over the
// given paths standing on `location`. Offline, the API points where nothing listens.
namespace storedconcrete {

inline fw::Task<std::vector<app::ApiVehicle>> noStoredTrucks() { co_return std::vector<app::ApiVehicle>{}; }
inline fw::Task<std::vector<app::Driver>> noStoredDrivers() { co_return std::vector<app::Driver>{}; }

struct StoredConcreteRig : shared_data::DataRig, ui_test::PageWindow {
  StoredConcreteRig(std::vector<std::string> rights, std::vector<std::string> paths, const std::string& location,
                    bool offline) {
    app::OrgMembership m;
    m.orgId = shared_data::kOrg;
    m.organization.id = shared_data::kOrg;
    m.organization.timezone = "Africa/Algiers";
    m.permissions = rights;
    if (offline) goOffline();
    withStore();
    auto& o = extraOverrides;
    o.push_back(app::localeProvider.overrideWithValue("en"));
    o.push_back(app::orgsProvider.overrideWithValue(fw::AsyncValue<std::vector<app::OrgMembership>>::data({m})));
    o.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>(shared_data::kOrg)));
    o.push_back(app::orgTimezoneProvider.overrideWithValue("Africa/Algiers"));
    // The rights are the same list the membership carries, so a screen and the route check cannot
    // disagree about the user.
    o.push_back(app::routeAccessProvider.overrideWithValue(
        app::RouteAccess{app::AuthStatus::authenticated, true, true, true, rights}));
    o.push_back(app::vehiclesProvider.overrideWith(
        [](fw::Ref&, const std::optional<std::string>&) { return noStoredTrucks(); }));
    o.push_back(app::driversProvider.overrideWith(
        [](fw::Ref&, const std::optional<std::string>&) { return noStoredDrivers(); }));
    // The router starts on "/home", so that path must be among its pages; pushing `location`
    // afterwards leaves home beneath it to go back to.
    paths.insert(paths.begin(), "/home");
    router = std::make_unique<fw::Router>(apptest::labelPages(paths, "/home"));
    router->push(location);
  }
  ~StoredConcreteRig() {
    while (auto* layer = host.topModal()) layer->close();
    // A detached task may still use the window or the store, so close() waits until none is
    // running.
    ui_test::pumpUntil([] { return fw::detachedTasksRunning() == 0; });
    close();
  }
  // The order "o1" (CR-9, approved, 16 m³) on `day`, as the server gave it.
  void putOrder(const std::string& day) {
    // "scheduled" is the stored status for an approved order.
    putServerRow("concreteOrders", fw::Json{{"id", "o1"},
                                            {"organizationId", shared_data::kOrg},
                                            {"requestNumber", "CR-9"},
                                            {"deliveryDate", day},
                                            {"status", "scheduled"},
                                            {"requestedVolumeM3", 16}});
  }
  std::string snack() { return host.snackBars().showing() ? host.snackBars().text().raw() : ""; }
  std::string labelText(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    return label ? label->get_text().raw() : "<none>";
  }

  std::unique_ptr<fw::Router> router;
};

}  // namespace storedconcrete
