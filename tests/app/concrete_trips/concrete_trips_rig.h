/*
 * Runs concrete trip widgets in a test window with their data under the test's control. TripsRig
 * replaces the providers for membership, rights, language, zone and store with fixed values, while
 * vehicles, drivers and the own driver id are read from its public members whenever a provider is
 * evaluated. A test therefore builds the rig, fills those members, registers replies on h.server
 * and only then calls show(). What appears is read back by widget name through textOf() and
 * texts(). On destruction the rig closes what is open and waits for running tasks before its
 * members go.
 */
#pragma once

#include <async/spawn.h>
#include <gtkmm.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/find_widget.h>
#include <ui/modal_layer.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/support/auth_harness.h"
#include "app/support/label_pages.h"
#include "base/i18n/locale_provider.h"
#include "navigation/router/route_access_provider.h"
#include "data/concrete/service/concrete_providers.h"
#include "data/fleet/fleet_providers.h"
#include "data/orgs/org_providers.h"
#include "data/sync/store_providers.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"

// A window over a concrete trip widget whose providers read a loopback backend: the
// member of "org-1" with the test's rights, the language, the organisation's zone, no
// offline store, and the organisation's vehicles and drivers as the test sets them.
namespace concretetrips {

using fw::Json;
using testsupport::LoopbackReply;
using testsupport::LoopbackServer;
using testsupport::RecordedRequest;

// Takes its list by value, so the coroutine frame owns a copy and a test may change the rig's list
// while the task is pending.
inline fw::Task<std::vector<app::ApiVehicle>> theseTrucks(std::vector<app::ApiVehicle> vehicles) { co_return vehicles; }
inline fw::Task<std::vector<app::Driver>> theseDrivers(std::vector<app::Driver> drivers) { co_return drivers; }

// Sets only the identifying fields; everything else keeps the default of ApiVehicle.
inline app::ApiVehicle truckOf(const std::string& id, const std::string& name, const std::string& plate) {
  app::ApiVehicle v;
  v.id = id;
  v.name = name;
  v.plate = plate;
  return v;
}

inline app::Driver driverOf(const std::string& id, const std::string& name) {
  app::Driver d;
  d.id = id;
  d.name = name;
  return d;
}

// A router of stand-in pages at the plan's paths, showing "/more/plan" over "/home".
inline std::unique_ptr<fw::Router> planRouter() {
  auto router =
      std::make_unique<fw::Router>(apptest::labelPages({"/home", "/more/plan", "/more/plan/:id", "/alerts"}, "/home"));
  router->push("/more/plan");
  return router;
}

class TripsRig : public ui_test::PageWindow {
 public:
  // The rights are needed twice: copied into the membership first, then moved into the route
  // access. Moving them any earlier would leave the membership without permissions.
  explicit TripsRig(std::vector<std::string> rights, std::string language = "en", std::string zone = "Africa/Algiers") {
    app::OrgMembership m;
    m.orgId = "org-1";
    m.organization.id = "org-1";
    m.organization.timezone = zone;
    m.permissions = rights;
    h.storeTokens();
    auto& o = h.extraOverrides;
    o.push_back(app::localeProvider.overrideWithValue(std::move(language)));
    o.push_back(app::orgsProvider.overrideWithValue(fw::AsyncValue<std::vector<app::OrgMembership>>::data({m})));
    o.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>("org-1")));
    o.push_back(app::orgTimezoneProvider.overrideWithValue(zone));
    o.push_back(app::localStoreProvider.overrideWithValue(std::shared_ptr<app::LocalStore>()));
    o.push_back(app::routeAccessProvider.overrideWithValue(
        app::RouteAccess{app::AuthStatus::authenticated, true, true, true, std::move(rights)}));
    // Captures the rig itself and not the list, so vehicles assigned after construction are seen.
    // It also means the rig has to stay at one address.
    o.push_back(app::vehiclesProvider.overrideWith(
        [this](fw::Ref&, const std::optional<std::string>&) { return theseTrucks(vehicles); }));
    o.push_back(app::driversProvider.overrideWith(
        [this](fw::Ref&, const std::optional<std::string>&) { return theseDrivers(drivers); }));
    o.push_back(app::myDriverIdProvider.overrideWith(
        [this](fw::Ref&, const std::optional<std::string>&) { return myDriverId; }));
  }
  // The order matters. Tasks that wait for a sheet end only once it is closed, so the layers go
  // first, and the window closes when nothing runs any more. All this happens while h and the
  // lists still exist.
  ~TripsRig() {
    while (auto* layer = host.topModal()) layer->close();
    ui_test::pumpUntil([] { return fw::detachedTasksRunning() == 0; });
    close();
  }

  fw::ProviderContainer& container() { return h.container(); }

  template <class W>
  W& show(W& content) {
    return PageWindow::show(content, 900, 1000);
  }
  std::string textOf(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    return label ? label->get_text().raw() : std::string("<none>");
  }
  // The texts of every label of that name under `root`, in order.
  static std::vector<std::string> textsUnder(Gtk::Widget& root, const std::string& name) {
    std::vector<std::string> texts;
    collect(root, name, texts);
    return texts;
  }
  std::vector<std::string> texts(const std::string& name) { return textsUnder(host, name); }

  std::vector<app::ApiVehicle> vehicles;
  std::vector<app::Driver> drivers;
  std::optional<std::string> myDriverId;
  // Declared after the lists, so it is destroyed before them and the overrides it holds never
  // outlive what they read.
  apptest::AuthHarness h;

 private:
  // Walks depth first, a parent before its children, and passes over a widget that has the name
  // but isn't a label. The popover of a menu button is visited separately, since it isn't one of
  // the button's children.
  static void collect(Gtk::Widget& widget, const std::string& name, std::vector<std::string>& texts) {
    if (widget.get_name() == name)
      if (auto* label = dynamic_cast<Gtk::Label*>(&widget)) texts.push_back(label->get_text().raw());
    if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
      for (Gtk::Widget* child : container->get_children()) collect(*child, name, texts);
    if (auto* button = dynamic_cast<Gtk::MenuButton*>(&widget))
      if (auto* popover = button->get_popover()) collect(*popover, name, texts);
  }
};

}  // namespace concretetrips
