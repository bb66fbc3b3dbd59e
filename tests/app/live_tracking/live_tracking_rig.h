/*
 * Puts a live tracking screen in a window with its data, time and navigation under the test's
 * control. The constructor gathers provider overrides in the harness and builds the router; a test
 * then scripts replies on h.server and calls show(), in that order, because the screen starts
 * asking once it is open. The instant that screens read and the timers that refresh them share one
 * manual clock, so time moves when advance() is called. Replies still travel over the loopback
 * server, so a test waits for their effect before it reads labels, map or markers.
 */
#pragma once

#include <gtkmm.h>
#include <router/router.h>
#include <state/state.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/data/manual_clock.h"
#include "app/support/auth_harness.h"
#include "app/support/label_pages.h"
#include "base/i18n/locale_provider.h"
#include "base/time/iso_instant.h"
#include "components/map_tiles_provider.h"
#include "components/vehicle_mini_map.h"
#include "data/fleet/fleet_providers.h"
#include "data/orgs/org_providers.h"
#include "data/sync/store_providers.h"
#include "features/live_tracking/live_tracking_timers.h"
#include "framework/ui/page_window.h"
#include "navigation/router/route_access_provider.h"
#include "framework/ui/ui_test_support.h"
#include "support/map_test_support.h"

// A window over a live tracking screen whose providers read a loopback backend: the
// member of "o1" with the test's rights, the language, the organisation's zone, the
// instant and the refresh timer on one manual clock, and a map without tile servers.
namespace livetest {

using fw::Json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;
using Vehicles = std::vector<app::ApiVehicle>;

// 2026-05-01T10:00:00Z.
inline constexpr std::int64_t kStartMs = 1777629600000;

// Takes the list by value, so the coroutine frame owns its copy and a later change to the caller's
// vector cannot reach it.
inline fw::Task<Vehicles> theseVehicles(Vehicles vehicles) { co_return vehicles; }

// A null device leaves v.device unset, which makes a vehicle without a tracker; "v1" with a device
// gets the device id "dev-v1".
inline app::ApiVehicle vehicleOf(const std::string& id, const std::string& name, const char* device = nullptr) {
  app::ApiVehicle v;
  v.id = id;
  v.name = name;
  if (device) v.device = app::DeviceInfo{"dev-" + id, device, std::nullopt};
  return v;
}

class LiveRig : public ui_test::PageWindow {
 public:
  explicit LiveRig(std::vector<std::string> rights = {"gps.live.read", "vehicles.read"}, std::string language = "en") {
    app::OrgMembership m;
    m.orgId = "o1";
    m.organization.id = "o1";
    m.organization.timezone = "Africa/Algiers";
    // rights is empty of meaning after this move; the route access below therefore reads
    // m.permissions, which is still whole because the membership list takes a copy of m.
    m.permissions = std::move(rights);
    h.storeTokens();
    auto& o = h.extraOverrides;
    o.push_back(app::localeProvider.overrideWithValue(std::move(language)));
    o.push_back(app::orgsProvider.overrideWithValue(fw::AsyncValue<std::vector<app::OrgMembership>>::data({m})));
    o.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>("o1")));
    o.push_back(app::routeAccessProvider.overrideWith([rights = m.permissions](fw::Ref&) {
      return app::RouteAccess{app::AuthStatus::authenticated, true, true, true, rights};
    }));
    o.push_back(app::orgTimezoneProvider.overrideWithValue(std::string("Africa/Algiers")));
    o.push_back(app::localStoreProvider.overrideWithValue(std::shared_ptr<app::LocalStore>()));
    // Captures the clock's address, not its value, so every reading follows advance(). The rig
    // must stay where it was built for this pointer to hold.
    o.push_back(app::instantClockProvider.overrideWithValue(app::InstantClock([clock = &clock] {
      return std::chrono::system_clock::time_point(std::chrono::milliseconds(clock->nowMs()));
    })));
    o.push_back(app::liveTrackingTimersProvider.overrideWithValue(clock.timers()));
    o.push_back(app::mapTileCacheRootProvider.overrideWithValue(cache.path()));
    o.push_back(app::streetTileHostProvider.overrideWithValue(std::string()));
    o.push_back(app::satelliteTileHostProvider.overrideWithValue(std::string()));
    // Reads the member when the provider runs, so a test can change vehicles before it shows a
    // screen.
    o.push_back(app::vehiclesProvider.overrideWith(
        [this](fw::Ref&, const std::optional<std::string>&) { return theseVehicles(vehicles); }));
    router = std::make_unique<fw::Router>(apptest::labelPages({"/home", "/map", "/vehicles/:id"}, "/home"));
  }
  // Members are destroyed before the base class, so closing has to happen here, while the router,
  // clock and harness that the screen uses still exist.
  ~LiveRig() { close(); }

  fw::ProviderContainer& container() { return h.container(); }
  template <class W>
  W& show(W& content) {
    return PageWindow::show(content, 900, 1000);
  }
  std::string textOf(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    return label ? label->get_text().raw() : std::string("<none>");
  }
  app::VehicleMiniMap* map() { return findAs<app::VehicleMiniMap>(app::VehicleMiniMap::kKey); }
  // Zero also stands for a missing map or a missing marker layer, so a test that expects no marker
  // should first make sure that the screen is up.
  std::size_t markerCount() {
    auto* m = map();
    return m && m->markerLayer() ? m->markerLayer()->markers().size() : 0;
  }
  // Moves the clock by whole seconds and lets the loop take what they started.
  void advance(std::chrono::seconds by) {
    // Steps by one second and pumps in between, so a timer set again by the work of one step can
    // still fall due within the same call. One large jump would not give that work its turn.
    for (auto s = std::chrono::seconds(0); s < by; ++s) {
      clock.advance(std::chrono::seconds(1));
      ui_test::pumpPending();
    }
  }
  std::vector<RecordedRequest> requestsTo(const std::string& path) const {
    std::vector<RecordedRequest> found;
    for (const auto& r : h.server.requests())
      if (r.path == path) found.push_back(r);
    return found;
  }

  // Order matters: h is declared last and so destroyed first, while the clock, vehicles and cache
  // its overrides refer to are still there.
  sync_testing::ManualClock clock{kStartMs};
  Vehicles vehicles{vehicleOf("v1", "Mixer 1", "TRK-0042"), vehicleOf("v2", "Pump 2")};
  std::unique_ptr<fw::Router> router;
  map_test::TempDir cache;
  apptest::AuthHarness h;
};

// A history body of `count` positions going north from (36.70, 3.06).
inline std::string positionsOf(int count) {
  // An explicit array, so a count of 0 gives an empty list and not null. Minutes run from 10 to 59
  // and start again at the 51st point, which keeps them at two digits.
  Json positions = Json::array();
  for (int i = 0; i < count; ++i)
    positions.push_back(Json{{"latitude", 36.70 + i * 0.01},
                             {"longitude", 3.06},
                             {"speedKmh", 40},
                             {"fixTime", "2026-05-01T09:" + std::to_string(10 + i % 50) + ":00Z"}});
  return Json{{"positions", positions}}.dump();
}

}  // namespace livetest
