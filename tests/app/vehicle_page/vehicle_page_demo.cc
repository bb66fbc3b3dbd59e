// A vehicle's page walked as a new user would, with a picture after every step:
//   vehicle_page_demo [--lang=en|fr|ar] --shots=DIR
// A mixer with a fresh position whose driver's phone is 500 m away: both position
// sources with the warning, the live rows and the telemetry opened; the driver chooser;
// the place picker; the window narrowed. Exits non-zero, naming the step, when a step does not come about.
#include <gtkmm.h>

#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/support/demo_start.h"
#include "app/support/demo_walk.h"
#include "app/vehicle_page/vehicle_page_rig.h"
#include "components/locale_direction.h"
#include "features/fleet/vehicle_page/vehicle_page_details.h"

namespace {

using fw::Json;
using vehicletest::VehiclePageRig;

// Everything is set before the page opens, because the rig's provider overrides copy these lists
// when the page asks for them. Ids tie the pieces together: the phone, the installation and the
// loopback answers all name "v1", and the phone's driver "d1" is the vehicle's own.
void fill(VehiclePageRig& rig) {
  rig.listVehicle(R"({"id": "v1", "name": "Toupie 7", "plate": "12345-116-16", "category": "mixer",
      "make": "Mercedes", "model": "Actros", "capacityValue": 8.5, "capacityUnit": "m³",
      "operationalStatus": "operating", "rentalDayRate": 25000, "rentalVolumeRate": 1250.5,
      "device": {"id": "dev1", "identifier": "860123456789012"},
      "driver": {"id": "d1", "name": "Karim Belkacem", "phone": "+213550123456"}})");
  rig.position(200, R"({"latitude": 36.7538, "longitude": 3.0588, "speed": 38.4, "fixTime": "2026-05-01T10:00:00Z",
      "telemetry": {"ignition": true, "charging": true, "batteryLevel": 92, "satellites": 11,
      "totalDistanceM": 184532000, "alarm": 66, "alarms": ["lowBattery", "SOS"], "status": 3,
      "positioned": true, "doorLocked": false, "doorsOpen": [2], "extras": [{"id": 5, "hex": "0A1F"}],
      "tzShifted": true}})");
  app::DriverLive phone;
  phone.driverId = "d1";
  phone.name = "Karim Belkacem";
  // Same longitude as the tracker but 0.0045 degrees further north: at about 111 km a degree that
  // is some 500 m. The first step waits for the warning this gap brings.
  phone.latitude = 36.7583;
  phone.longitude = 3.0588;
  phone.fixAt = "2026-05-01T10:01:00Z";
  phone.vehicleId = "v1";
  rig.phones = {phone};
  // A second driver is needed, since the chooser step waits for the row of "d2".
  rig.drivers = {app::Driver::fromJson(Json{{"id", "d1"}, {"name", "Karim Belkacem"}}),
                 app::Driver::fromJson(Json{{"id", "d2"}, {"name", "Samir Haddad"}, {"phone", "+213661000222"}})};
  app::GpsInstallation installation;
  installation.id = "i1";
  installation.vehicleId = "v1";
  installation.status = "active";
  installation.updatedAt = "2026-04-01T08:00:00Z";
  rig.installations = {installation};
  // The place picker's step waits for the choice "c1", so the construction site has to stay in
  // this answer.
  rig.h.server.on("GET", "/api/v1/vehicles/v1/place", testsupport::LoopbackReply::json(200, R"({"version": 3,
      "canEdit": true, "locationSource": "manual", "location": {"type": "site", "id": "s1", "name": "Centrale de Rouiba",
      "isBase": true}, "places": {"sites": [{"id": "s1", "name": "Centrale de Rouiba"}],
      "constructionSites": [{"id": "c1", "name": "Tour Bab Ezzouar", "customer": "ACME"}]}})"));
}

}  // namespace

// Returns 2 when no picture folder is given, 1 when a step throws and 0 when the whole walk is
// done.
int main(int argc, char** argv) {
  const demo::Options options = demo::parseOptions(argc, argv);
  if (options.shots.empty()) {
    std::cerr << "usage: vehicle_page_demo [--lang=en|fr|ar] --shots=DIR\n";
    return 2;
  }
  std::filesystem::create_directories(options.shots);
  // Declared outside the try block, so it outlives the rig and its window, also when a step
  // throws.
  demo::Start start("org.tolbrenn.VehiclePageDemo", TOLBRENN_TEST_BUNDLE_DATA);
  try {
    VehiclePageRig rig(vehicletest::kDispatcher, options.language);
    fill(rig);
    // Declared after the rig whose container it is given, so it is destroyed first.
    app::LocaleDirection direction(rig.container());
    rig.window.set_decorated(false);
    rig.openPage(1366);
    rig.window.resize(1366, 1000);
    demo::Walk walk(rig, options.shots);
    // Nothing to do in this step: it waits until both the warning and the odometer are on the
    // page.
    walk.step(
        "1-page", [] {}, [&] { return rig.shows("vehicle-source-warning") && rig.shows("vehicle-stat-odometer"); });
    walk.step(
        "2-telemetry",
        [&] {
          auto* tile = rig.findAs<app::VehicleTelemetryDetails>("vehicle-telemetry");
          // The throw ends the walk through the catch below, so the later steps are not tried on a
          // page without its tile.
          if (!tile) throw std::runtime_error("no telemetry");
          tile->set_expanded(true);
          // GTK holds an adjustment's value to its upper bound less one page, so asking for the
          // upper bound scrolls to the very end.
          if (auto* scroller = rig.findAs<Gtk::ScrolledWindow>("vehicle-scroller"))
            scroller->get_vadjustment()->set_value(scroller->get_vadjustment()->get_upper());
        },
        [&] { return rig.shows("vehicle-telemetry-pill"); });
    // The step is judged by the choice of "d2" appearing, not by the press itself.
    walk.step(
        "3-chooser", [&] { rig.press("vehicle-driver-assign"); },
        [&] { return rig.shows("vehicle-driver-choice-d2"); });
    // The chooser left open by the step before is closed first. The loop ends only when topModal()
    // gives null, so each close() has to take its layer off the host.
    walk.step(
        "4-place",
        [&] {
          while (auto* layer = rig.host.topModal()) layer->close();
          rig.press("vehicle-place-change");
        },
        [&] { return rig.shows("place-choice-c1"); });
    walk.step(
        "5-narrow",
        [&] {
          while (auto* layer = rig.host.topModal()) layer->close();
          // From 1366 down to 480 pixels wide at the same height; the tracker card must still
          // show.
          rig.window.resize(480, 1000);
        },
        [&] { return rig.shows("vehicle-tracker-card"); });
  } catch (const std::exception& e) {
    std::cerr << "vehicle page demo: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
