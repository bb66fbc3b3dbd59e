// A driver's file walked as a new user would, in the dark theme, with a picture after
// every step:
//   driver_file_demo [--lang=en|fr|ar] --shots=DIR
// The header with his identity, licence chip and truck; the licences, certifications and
// contacts tabs; a contact typed as "0550 12 34 56"; the window narrowed below 600 pixels
// and a section card opened. Exits non-zero, naming the step, when a step does not come
// about.
#include <gtkmm.h>

#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/fleet/driver_file_screen_rig.h"
#include "app/support/demo_start.h"
#include "app/support/demo_walk.h"
#include "components/fleet_form_input.h"
#include "components/fleet_form_sheet.h"
#include "components/locale_direction.h"
#include "features/fleet/file_section_list.h"

namespace {

using drivertest::DriverScreenRig;
using fw::Json;

// All answers are set before the screen opens, and the ids in them are what the steps wait for:
// l2, c1 and k1 become the row names checked in main. The truck v1 is given twice, in the driver's
// record and in the rig's vehicle list, where it names d1 as its driver.
void fill(DriverScreenRig& rig) {
  rig.answer("", 200,
             Json{{"driver",
                   {{"id", "d1"},
                    {"name", "Karim Belkacem"},
                    {"phone", "+213550123456"},
                    {"accountEmail", "karim@example.dz"},
                    {"vehicles", {{{"id", "v1"}, {"name", "Toupie 1"}, {"plate", "10100-110-16"}}}}}}}
                 .dump());
  // The second licence is deliberately sparse: no expiry, no authority and a status outside the
  // usual ones, so the pictures also show a row with gaps.
  rig.answer("/licenses", 200,
             R"({"licenses": [{"id": "l1", "licenseNumber": "160012345", "licenseCategory": "CE",
                 "verificationStatus": "verified", "expiresAt": "2029-03-01T00:00:00Z",
                 "issuingAuthority": "Wilaya d'Alger"},
                {"id": "l2", "licenseNumber": "88", "licenseCategory": "B", "verificationStatus": "suspended"}]})");
  rig.answer("/certifications", 200,
             R"({"certifications": [{"id": "c1", "certificationType": "ADR", "certificateNumber": "ADR-2231",
                 "expiresAt": "2026-11-30"}]})");
  rig.answer("/contacts", 200,
             R"({"contacts": [{"id": "k1", "contactName": "Nadia Belkacem", "relationship": "Sister",
                 "phone": "+213770000001"}]})");
  // Needed by the fifth step, whose submit would otherwise have no prepared answer.
  rig.h.server.on("POST", "/api/v1/drivers/d1/contacts", testsupport::LoopbackReply::json(201, "{}"));
  rig.vehicles = {app::ApiVehicle::fromJson(
      Json{{"id", "v1"}, {"name", "Toupie 1"}, {"plate", "10100-110-16"}, {"driver", {{"id", "d1"}}}})};
}

// Turns a button that cannot be pressed into an exception, so the walk stops there and the name of
// the button reaches the error output.
void press(DriverScreenRig& rig, const std::string& name) {
  if (!rig.press(name)) throw std::runtime_error("cannot press " + name);
}

}  // namespace

// Exit code 2 means no picture directory was given, 1 that a step failed, 0 that the whole walk
// went through.
int main(int argc, char** argv) {
  const demo::Options options = demo::parseOptions(argc, argv);
  if (options.shots.empty()) {
    std::cerr << "usage: driver_file_demo [--lang=en|fr|ar] --shots=DIR\n";
    return 2;
  }
  // Makes missing parent directories as well and accepts a directory that already exists, so a
  // second run can write to the same place.
  std::filesystem::create_directories(options.shots);
  // Lives outside the try block, so it is there before the rig creates its window and is destroyed
  // after it.
  demo::Start start("org.tolbrenn.DriverFileDemo", TOLBRENN_TEST_BUNDLE_DATA);
  try {
    DriverScreenRig rig({"drivers.read", "drivers.update", "vehicles.read"}, options.language);
    fill(rig);
    app::LocaleDirection direction(rig.container());
    rig.window.set_decorated(false);
    rig.open(1366);
    rig.window.resize(1366, 820);
    demo::Walk walk(rig, options.shots);
    // A step takes a name, an action and a condition that must come true. This one has nothing to
    // do, since the licences tab is the first shown; it waits for the last licence row and for the
    // chip in the header, which come from different answers.
    walk.step(
        "1-licences", [] {}, [&] { return rig.shows("df-licence-l2") && rig.shows("driver-identity-licence"); });
    walk.step(
        "2-certifications", [&] { press(rig, "driver-file-tab-dfTabCertifications"); },
        [&] { return rig.shows("df-certification-c1"); });
    walk.step(
        "3-contacts", [&] { press(rig, "driver-file-tab-dfTabContacts"); }, [&] { return rig.shows("df-contact-k1"); });
    walk.step(
        "4-contact-form",
        [&] {
          press(rig, "df-contacts-add");
          // The form opens after the press, and the lookup that follows is used without a check,
          // so its absence has to be caught here.
          if (!rig.waitFor([&] { return rig.find("fleet-form-sheet") != nullptr; }))
            throw std::runtime_error("no contact form");
          auto* sheet = rig.findAs<app::FleetFormSheet>("fleet-form-sheet");
          sheet->input("name")->setText("Samir Haddad");
          sheet->input("relationship")->setText("Brother");
          // Typed as people write it locally, with spaces and a leading 0, to show the field as a
          // user would leave it; it is normalised when the form is sent.
          sheet->input("phone")->setText("0550 12 34 56");
        },
        [&] { return rig.shows("ff-phone"); });
    // Both halves are needed: a sheet that closes without sending fails the step, and so does a
    // request whose form stays open.
    walk.step(
        "5-contact-sent", [&] { rig.findAs<app::FleetFormSheet>("fleet-form-sheet")->submit(); },
        [&] { return !rig.sent("POST", "/api/v1/drivers/d1/contacts").empty() && !rig.find("fleet-form-sheet"); });
    // At 560 pixels the window is below the 600 at which the tabs give way to a list of section
    // cards.
    walk.step(
        "6-narrow", [&] { rig.window.resize(560, 820); }, [&] { return rig.shows("file-section-list"); });
    walk.step(
        "7-section-page",
        [&] {
          auto* list = rig.findAs<app::FileSectionList>("file-section-list");
          // The index counts from zero in the order of the tabs: licences 0, certifications 1.
          // That is why the condition waits for the row c1.
          list->open(1);
          // Opening a section puts a page on the router's stack, but here the window shows what it
          // is given. So the top entry's builder is called by hand and its page is shown at the
          // narrow size. The qualified call picks PageWindow's own show().
          const auto& top = rig.router->stack().top();
          rig.PageWindow::show(*top.builder(*rig.router, rig.router->location()), 560, 820);
        },
        [&] { return rig.shows("df-certification-c1"); });
  } catch (const std::exception& e) {
    // Whatever throws in the walk ends it here; later steps are skipped because each builds on the
    // screen the one before it left.
    std::cerr << "driver file demo: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
