// The drivers screen walked as a new user would, with a picture after every step:
//   drivers_demo [--lang=en|fr|ar] --shots=DIR
// A driver added with "0555 12 34 56", an e-mail and a licence photo from a file; the
// server refuses the invitation once and the second save sends only it; then in his file
// an incident recorded and confirmed, and an availability period set. Exits non-zero,
// naming the step, when a step does not come about.
#include <gtkmm.h>
#include <ui/dropdown.h>

#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/fleet/drivers_screen_rig.h"
#include "app/support/demo_start.h"
#include "app/support/demo_walk.h"
#include "components/fleet_form_input.h"
#include "components/fleet_form_sheet.h"
#include "components/locale_direction.h"

namespace {

using driverstest::DriversRig;
using fw::Json;
using testsupport::LoopbackReply;
using testsupport::LoopbackServer;

const std::string kApi = "/api/v1/drivers";

void fill(DriversRig& rig) {
  app::Driver karim;
  karim.id = "k7";
  karim.name = "Karim Belkacem";
  karim.accountEmail = "karim@example.dz";
  karim.vehicles = {{"v1", "Toupie 1", "10100-110-16"}};
  app::Driver nameless;
  nameless.id = "drv-20931";
  rig.drivers = {karim, nameless};
  rig.h.server.on("POST", kApi, LoopbackReply::json(201, R"({"driver": {"id": "d1", "name": "Samir Haddad"}})"));
  rig.h.server.on("POST", kApi + "/d1/documents", LoopbackReply::json(201, "{}"));
  rig.h.server.on("POST", kApi + "/d1/invite",
                  LoopbackServer::sequence({LoopbackReply::json(503, R"({"message": "Mail service unavailable"})"),
                                            LoopbackReply::json(200, R"({"accountCreated": true,
                                                                         "setupEmailQueued": true})")}));
  rig.answer("", 200, R"({"driver": {"id": "d1", "name": "Samir Haddad", "phone": "+213555123456"}})");
  const std::string incident = R"({"id": "i1", "incidentType": "Late at the plant", "severity": "high",
      "occurredAt": "2026-03-09T00:00:00.000Z", "vehicle": {"name": "Toupie 1", "plate": "10100-110-16"})";
  rig.h.server.on(
      "GET", kApi + "/d1/incidents",
      LoopbackServer::sequence(
          {LoopbackReply::json(200, R"({"incidents": []})"),
           LoopbackReply::json(200, R"({"incidents": [)" + incident + "}]}"),
           LoopbackReply::json(200, R"({"incidents": [)" + incident + R"(, "verificationStatus": "confirmed"}]})")}));
  rig.h.server.on("POST", kApi + "/d1/incidents", LoopbackReply::json(201, "{}"));
  rig.h.server.on("PATCH", kApi + "/d1/incidents/i1", LoopbackReply::json(200, "{}"));
  rig.h.server.on("GET", kApi + "/d1/availability",
                  LoopbackServer::sequence({LoopbackReply::json(200, R"({"availability": []})"),
                                            LoopbackReply::json(200, R"({"availability": [{"id": "p1",
                                               "status": "leave", "startsAt": "2026-03-10T08:00:00Z",
                                               "endsAt": "2026-03-20T00:00:00.000Z", "reason": "Family"}]})")}));
  rig.h.server.on("POST", kApi + "/d1/availability", LoopbackReply::json(201, "{}"));
  rig.vehicles = {app::ApiVehicle::fromJson(Json{{"id", "v1"}, {"name", "Toupie 1"}, {"plate", "10100-110-16"}})};
}

void press(DriversRig& rig, const std::string& name) {
  if (!rig.press(name)) throw std::runtime_error("cannot press " + name);
}

app::FleetFormSheet& sheetOf(DriversRig& rig) {
  if (!rig.waitFor([&] { return rig.find("fleet-form-sheet") != nullptr; })) throw std::runtime_error("no form");
  return *rig.findAs<app::FleetFormSheet>("fleet-form-sheet");
}

}  // namespace

int main(int argc, char** argv) {
  const demo::Options options = demo::parseOptions(argc, argv);
  if (options.shots.empty()) {
    std::cerr << "usage: drivers_demo [--lang=en|fr|ar] --shots=DIR\n";
    return 2;
  }
  std::filesystem::create_directories(options.shots);
  demo::Start start("org.tolbrenn.DriversDemo", TOLBRENN_TEST_BUNDLE_DATA);
  try {
    DriversRig rig({"drivers.read", "drivers.create", "drivers.update", "drivers.delete", "vehicles.read"},
                   options.language);
    rig.h.extraOverrides.push_back(app::orgTimezoneProvider.overrideWithValue(std::string("Africa/Algiers")));
    fill(rig);
    app::LocaleDirection direction(rig.container());
    rig.window.set_decorated(false);
    rig.openList();
    rig.window.resize(1366, 820);
    demo::Walk walk(rig, options.shots);
    walk.step(
        "1-drivers", [] {}, [&] { return rig.shows("driver-drv-20931"); });
    walk.step(
        "2-new-driver",
        [&] {
          press(rig, "drivers-add");
          if (!rig.dialog()) throw std::runtime_error("no dialog");
          rig.type("driver-name", "Samir Haddad");
          rig.type("driver-phone", "0555 12 34 56");
          rig.type("driver-email", "samir@example.dz");
          press(rig, "driver-licence-gallery");
        },
        [&] { return rig.shows("driver-licence-added"); });
    walk.step(
        "3-invitation-refused", [&] { rig.saveAndSettle(); },
        [&] { return rig.dialog() && !rig.dialog()->errorText().empty(); });
    walk.step(
        "4-saved-again", [&] { rig.saveAndSettle(); },
        [&] { return !rig.find("driver-dialog") && !rig.host.snackBars().text().empty(); });
    std::cout << "invitations sent: " << rig.sent("POST", kApi + "/d1/invite").size()
              << ", creates: " << rig.sent("POST", kApi).size()
              << ", photos: " << rig.sent("POST", kApi + "/d1/documents").size() << "\n";
    rig.open(1366);
    walk.step(
        "5-incidents",
        [&] {
          if (!rig.waitFor([&] { return rig.findAs<Gtk::ToggleButton>("driver-file-tab-dfTabIncidents"); }))
            throw std::runtime_error("no incidents tab");
          rig.findAs<Gtk::ToggleButton>("driver-file-tab-dfTabIncidents")->set_active(true);
        },
        [&] { return rig.shows("df-incidents-add"); });
    walk.step(
        "6-incident-form",
        [&] {
          press(rig, "df-incidents-add");
          app::FleetFormSheet& sheet = sheetOf(rig);
          sheet.input("type")->setText("Late at the plant");
          sheet.input("description")->setText("Arrived 40 minutes after the loading slot.");
        },
        [&] { return rig.shows("ff-type"); });
    walk.step(
        "7-incident-recorded", [&] { sheetOf(rig).submit(); }, [&] { return rig.shows("df-incident-i1-confirm"); });
    walk.step(
        "8-incident-confirmed", [&] { press(rig, "df-incident-i1-confirm"); },
        [&] { return rig.shows("df-incident-i1") && !rig.find("df-incident-i1-confirm"); });
    walk.step(
        "9-availability-form",
        [&] {
          rig.findAs<Gtk::ToggleButton>("driver-file-tab-dfTabAvailability")->set_active(true);
          press(rig, "df-availability-add");
          app::FleetFormSheet& sheet = sheetOf(rig);
          if (auto* choice = rig.findAs<fw::ui::Dropdown>("ff-status")) choice->setSelected("leave");
          sheet.input("endsAt")->pickDay(Glib::Date(20, Glib::Date::MARCH, 2026));
          sheet.input("reason")->setText("Family");
        },
        [&] { return rig.shows("ff-reason-input"); });
    walk.step(
        "10-period-set", [&] { sheetOf(rig).submit(); }, [&] { return rig.shows("df-period-p1"); });
  } catch (const std::exception& e) {
    std::cerr << "drivers demo: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
