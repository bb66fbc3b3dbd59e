/*
 * Puts the vehicle page in a test window with its data under the test's control. The constructor
 * swaps the phone, installation and licence providers for fixed answers and builds the router,
 * while the position is answered over loopback HTTP. A test fills the lists and the answers first,
 * then opens the page, and reads the result through the snack and chip helpers.
 */
#pragma once

#include <async/completer.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "app/fleet/driver_file_screen_rig.h"
#include "app/support/label_pages.h"
#include "data/driver_live/driver_live_providers.h"
#include "data/fleet/driver_file_providers.h"
#include "data/gps/gps_providers.h"
#include "components/overview_chip.h"
#include "features/fleet/vehicle_page/vehicle_detail_screen.h"

// A window over the page of "v1" of "o1": the driver file rig's vehicles, drivers and
// rights, the phone positions and installations fixed by the test, no licences, the
// vehicle's position, its detail and every write answered by the loopback backend, and a
// bare page for every place the page opens.
namespace vehicletest {

using fw::Json;
using testsupport::LoopbackReply;

inline const std::vector<std::string> kDispatcher = {"vehicles.read",  "vehicles.update",   "drivers.read",
                                                     "drivers.create", "missions.manage",   "gps.devices.manage",
                                                     "gps.live.read",  "fleet.share.manage"};

// The list is taken by value, so the coroutine owns its copy and a later change to the rig's list
// does not touch an answer under way.
inline fw::Task<std::vector<app::DriverLive>> fixedPhones(std::vector<app::DriverLive> phones) { co_return phones; }
inline fw::Task<std::vector<app::GpsInstallation>> fixedInstallations(std::vector<app::GpsInstallation> list) {
  co_return list;
}
inline fw::Task<std::vector<app::DriverLicense>> noLicences() { co_return std::vector<app::DriverLicense>(); }
// Stays suspended until the completer's wait ends, which lets a test hold the page in its loading
// state.
inline fw::Task<app::VehicleDetail> heldDetail(fw::Completer<app::VehicleDetail> completer) {
  co_return co_await completer.wait();
}

class VehiclePageRig : public drivertest::DriverScreenRig {
 public:
  explicit VehiclePageRig(std::vector<std::string> rights = kDispatcher, std::string language = "en")
      : DriverScreenRig(std::move(rights), std::move(language)) {
    // The overrides capture this and read the lists when a provider runs, not here, so a test may
    // fill them after construction. The optional key is ignored: each key gets the same list.
    auto& o = h.extraOverrides;
    o.push_back(app::driverLiveProvider.overrideWith(
        [this](fw::Ref&, const std::optional<std::string>&) { return fixedPhones(phones); }));
    o.push_back(app::installationsProvider.overrideWith(
        [this](fw::Ref&, const std::optional<std::string>&) { return fixedInstallations(installations); }));
    o.push_back(app::driverLicensesProvider.overrideWith([](fw::Ref&, const std::string&) { return noLicences(); }));
    router = std::make_unique<fw::Router>(apptest::labelPages(
        {"/home", "/vehicles", "/vehicles/:id", "/vehicles/:id/file", "/vehicles/:id/live", "/map", "/trips/playback",
         "/more/installations/new", "/more/installations/:id", "/more/installations/:id/fix"},
        "/home"));
  }

  // The vehicle "v1" in the list, from its JSON object.
  void listVehicle(const std::string& json) { vehicles = {app::ApiVehicle::fromJson(Json::parse(json))}; }
  // The status is free, so a test can also have the position refused. Only the vehicle "v1" is
  // answered.
  void position(int status, const std::string& body) {
    h.server.on("GET", "/api/v1/vehicles/v1/location", LoopbackReply::json(status, body));
  }

  // A blank label is shown first, so the window is already up at this width when the screen is
  // built. The screen is a managed widget: the reference holds only while the window keeps it.
  app::VehicleDetailScreen& openPage(int width = 1000, const std::string& id = "v1") {
    if (!find("vehicle-rig-blank")) {
      auto* blank = Gtk::make_managed<Gtk::Label>();
      blank->set_name("vehicle-rig-blank");
      PageWindow::show(*blank, width, 900);
    }
    auto* screen = Gtk::make_managed<app::VehicleDetailScreen>(container(), *router, id);
    return PageWindow::show(*screen, width, 900);
  }
  // The page built with its position settled.
  app::VehicleDetailScreen& openSettled() {
    auto& screen = openPage();
    // EXPECT and not ASSERT, because ASSERT returns without a value and this method returns a
    // reference. After a failed wait the test therefore goes on.
    EXPECT_TRUE(waitShown("vehicle-info-card"));
    // A position that failed also counts as settled; only loading is waited out.
    EXPECT_TRUE(waitFor([&] { return !container().read(app::locationProvider("v1")).isLoading(); }));
    ui_test::pumpPending();
    return screen;
  }
  bool snackShown() { return host.snackBars().showing(); }
  std::string snack() { return host.snackBars().text(); }
  std::string chipText(const std::string& name) {
    auto* chip = findAs<app::OverviewChip>(name);
    // The marker tells a missing chip from one with an empty text.
    return chip ? std::string(chip->get_text()) : std::string("<none>");
  }

  std::vector<app::DriverLive> phones;
  std::vector<app::GpsInstallation> installations;
};

}  // namespace vehicletest
