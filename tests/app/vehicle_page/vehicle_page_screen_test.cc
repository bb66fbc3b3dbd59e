// The vehicle page under Xvfb: the vehicles, drivers, phone positions and installations
// fixed by the test, the vehicle's position, the writes and the detail answered by a
// loopback server. The position states and the tracker's absence, the rates' right, the
// title, the driver card's driver and rights, assigning and creating a driver, the edit
// sheet's fallback and a page that went during an await.
#include <gtest/gtest.h>

#include <async/completer.h>
#include <async/spawn.h>
#include <ui/modal_layer.h>
#include <nlohmann/json.hpp>

#include "app/vehicle_page/vehicle_page_rig.h"
#include "components/call_button.h"
#include "components/fleet_form_input.h"
#include "components/fleet_form_sheet.h"
#include "components/live_empty.h"
#include "components/modal_closed.h"
#include "components/stale_bar.h"
#include "components/vehicle_mini_map.h"
#include "data/driver_live/driver_live_providers.h"
#include "data/fleet/driver_file_providers.h"
#include "data/gps/gps_providers.h"
#include "features/fleet/overview_labels.h"
#include "features/fleet/status_chip.h"
#include "features/fleet/vehicle_page/vehicle_detail_screen.h"
#include "features/fleet/vehicle_page/vehicle_driver_card.h"
#include "features/fleet/vehicle_page/vehicle_driver_chooser.h"
#include "features/fleet/vehicle_page/vehicle_edit_sheet_slot.h"
#include "features/fleet/vehicle_page/vehicle_tracker_card.h"
#include "features/trips/driver_trail_card.h"
#include "support/zone_guard.h"

using fw::Json;
using testsupport::LoopbackReply;
using vehicletest::heldDetail;
using vehicletest::kDispatcher;
using vehicletest::VehiclePageRig;

namespace {

// The shared truck has a device but no driver and no volume rate. Later tests depend on these
// values: the device keeps the map and the tracking button on the page even without a position, 12
// and m³ become "12 m³", and 25000 becomes the day rate text. Changing a member here changes what
// those tests expect.
const char* kTruck = R"({"id": "v1", "name": "Toupie 7", "plate": "123-456-16", "category": "mixer",
    "device": {"id": "dev1", "identifier": "IMEI-86"}, "capacityValue": 12, "capacityUnit": "m³",
    "rentalDayRate": 25000})";

// Waits for the sheet to appear before looking it up, because pressing the button does not
// guarantee it is there yet. Gives null when it never appears, so the caller must check the result
// before using it.
app::FleetFormSheet* formSheet(VehiclePageRig& rig) {
  if (!rig.waitFor([&] { return rig.find("fleet-form-sheet") != nullptr; })) return nullptr;
  return rig.findAs<app::FleetFormSheet>("fleet-form-sheet");
}

}  // namespace

// Latitude 0 with longitude 0 has to be treated as an empty answer even though it carries a fix
// time. The page then falls back to a default centre at zoom 12, with no marker, coordinates or
// sources. The truck has a device, so the tracker reads "No position yet" instead of being absent,
// and tracking stays on offer.
TEST(VehiclePage, APositionAtZeroIsNoPosition) {
  VehiclePageRig rig;
  rig.listVehicle(kTruck);
  rig.position(200, R"({"latitude": 0, "longitude": 0, "fixTime": "2026-05-01T10:00:00Z"})");
  rig.openSettled();
  ASSERT_TRUE(rig.waitShown(app::VehicleMiniMap::kKey));
  auto* map = rig.findAs<app::VehicleMiniMap>(app::VehicleMiniMap::kKey);
  EXPECT_EQ(map->map().camera().center(), (fw::map::LatLng{36.7538, 3.0588}));
  EXPECT_DOUBLE_EQ(map->map().camera().zoom(), 12);
  // Both outcomes mean that no marker is drawn: the layer was never made, or it was made and holds
  // nothing. The null check has to come first, as the second half dereferences the layer.
  EXPECT_TRUE(!map->markerLayer() || map->markerLayer()->markers().empty());
  EXPECT_FALSE(rig.find("vehicle-coords"));
  EXPECT_FALSE(rig.find("vehicle-sources"));
  EXPECT_EQ(rig.text("vehicle-stat-detGps-value"), "\u2014");
  EXPECT_EQ(rig.chipText("vehicle-tracker-status"), "No position yet");
  EXPECT_TRUE(rig.shows("vehicle-track"));
}

// The truck's tracker and a driver's phone both report a position, about half a kilometre apart.
// The page must warn about the gap, show both sources with their distance, and still treat the
// tracker's position as the vehicle's own. The answer has no "stale" member, and that counts as
// online.
TEST(VehiclePage, ALivePositionWithAPhoneFarAway) {
  VehiclePageRig rig;
  rig.listVehicle(kTruck);
  rig.position(200, R"({"latitude": 36.75, "longitude": 3.05, "speed": 31, "fixTime": "2026-05-01T10:00:00Z",
      "telemetry": {"ignition": true, "satellites": 11, "alarm": 2, "alarms": ["lowBattery"]}})");
  app::DriverLive phone;
  phone.driverId = "d1";
  phone.name = "Karim";
  // Only the latitude differs from the truck's, by 0.0045 of a degree. At roughly 111 km per
  // degree that gives the distance expected below, so moving either point means updating that
  // text.
  phone.latitude = 36.7545;  // 499 m north
  phone.longitude = 3.05;
  phone.fixAt = "2026-05-01T10:01:00Z";
  // This ties the phone to the truck under test. Neither the truck's JSON nor the test's own setup
  // lists a driver, so the "d1" expected on the trail card is named only by this record.
  phone.vehicleId = "v1";
  rig.phones = {phone};
  rig.openSettled();
  ASSERT_TRUE(rig.waitShown("vehicle-source-warning"));
  EXPECT_EQ(rig.chipText("vehicle-tracker-status"), "Online");
  EXPECT_EQ(rig.findAs<app::OverviewChip>("vehicle-tracker-status")->colour(), app::kStatusGreen);
  auto* map = rig.findAs<app::VehicleMiniMap>(app::VehicleMiniMap::kKey);
  // One marker, not two: the phone is listed as a source but gets no marker on the small map,
  // whose centre is exactly the tracker's point and not somewhere between the two.
  ASSERT_EQ(map->markerLayer()->markers().size(), 1u);
  EXPECT_EQ(map->map().camera().center(), (fw::map::LatLng{36.75, 3.05}));
  EXPECT_TRUE(rig.shows("vehicle-source-truck"));
  EXPECT_TRUE(rig.shows("vehicle-source-phone"));
  EXPECT_EQ(rig.text("vehicle-source-distance"), "Distance to vehicle: 499 m");
  EXPECT_EQ(rig.text("vehicle-stat-detSpeed-value"), "31 km/h");
  EXPECT_EQ(rig.text("vehicle-stat-detGps-value"), "11 Satellites");
  EXPECT_EQ(rig.text("vehicle-stat-detCapacity-value"), "12 m³");
  EXPECT_TRUE(rig.find("vehicle-telemetry"));
  EXPECT_TRUE(rig.shows("vehicle-coords"));
  EXPECT_FALSE(rig.find("vehicle-stale"));
  // The driver's phone trail closes the page.
  ASSERT_TRUE(rig.waitShown(app::DriverTrailCard::kKey));
  auto* trail = rig.findAs<app::DriverTrailCard>(app::DriverTrailCard::kKey);
  EXPECT_EQ(trail->key().driverId, "d1");
}

// The counterpart of the test above: a good tracker position alone does not bring up the trail
// card. The info card is awaited first, so the absence is checked on a page that has been built.
TEST(VehiclePage, NoTrailWithoutTheDriversPhone) {
  VehiclePageRig rig;
  rig.listVehicle(kTruck);
  rig.position(200, R"({"latitude": 36.75, "longitude": 3.05, "fixTime": "2026-05-01T10:00:00Z"})");
  rig.openSettled();
  ASSERT_TRUE(rig.waitShown("vehicle-info-card"));
  EXPECT_FALSE(rig.find(app::DriverTrailCard::kKey));
}

// While the position request is pending, a truck without a device is shown as having no tracker,
// with an offer to install one. The cards that need only the vehicle itself, such as its type and
// the link to its file, must not wait for the position.
TEST(VehiclePage, NoTrackerWhileThePositionLoads) {
  VehiclePageRig rig;
  rig.listVehicle(R"({"id": "v1", "name": "Toupie 7"})");
  // The position request gets no answer during this test, which holds the page in its loading
  // state. That is why the page is opened with openPage and then awaited card by card.
  rig.h.server.on("GET", "/api/v1/vehicles/v1/location", LoopbackReply::stalled());
  rig.openPage();
  ASSERT_TRUE(rig.waitShown("vehicle-info-card"));
  EXPECT_TRUE(rig.shows("vehicle-tracker-none"));
  EXPECT_TRUE(rig.shows("vehicle-install-tracker"));
  EXPECT_FALSE(rig.find(app::VehicleMiniMap::kKey));
  EXPECT_FALSE(rig.find("vehicle-track"));
  EXPECT_FALSE(rig.find("vehicle-stat-detSpeed"));
  EXPECT_TRUE(rig.shows("vehicle-stat-vehTypeLabel"));
  EXPECT_TRUE(rig.shows("vehicle-open-file"));
  rig.press("vehicle-install-tracker");
  EXPECT_EQ(rig.path(), "/more/installations/new");
}

// An answer without a position, for a truck without a device, is no tracker: nothing to see
// on the map or to follow.
TEST(VehiclePage, NoDeviceAndNoPositionOffersNeitherTheMapNorTracking) {
  VehiclePageRig rig;
  rig.listVehicle(R"({"id": "v1", "name": "Benne 01"})");
  // A successful answer without coordinates, unlike the 404 answers in the next test. It brings up
  // no message; the missing device decides what is shown.
  rig.position(200, "{}");
  rig.openSettled();
  ASSERT_TRUE(rig.waitShown("vehicle-tracker-none"));
  EXPECT_FALSE(rig.find("vehicle-track"));
  EXPECT_FALSE(rig.find("vehicle-see-on-map"));
  EXPECT_FALSE(rig.find(app::VehicleMiniMap::kKey));
}

// The server's code and the presence of a device decide together. Only "not_mapped" for a truck
// without a device means there is no tracker. In the three other cases the map stays and a message
// explains the gap, so "no_fix" keeps the map even when the vehicle row lists no device.
TEST(VehiclePage, TheServersCodesForAMissingPosition) {
  struct Case {
    const char* name;
    bool device;
    const char* code;
    const char* message;  // none: nothing in the list
    bool noTracker;
  };
  const Case cases[] = {
      {"not mapped, with a device", true, "not_mapped", "No GPS device mapped to this vehicle.", false},
      {"no fix, with a device", true, "no_fix", "No live position for this vehicle.", false},
      {"no fix, without a device", false, "no_fix", "No live position for this vehicle.", false},
      {"not mapped, without a device", false, "not_mapped", nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh rig for each case, so that requests, server answers and page state cannot leak from
    // one row of the table into the next.
    VehiclePageRig rig;
    rig.listVehicle(c.device ? R"({"id": "v1", "name": "T", "device": {"id": "dev1"}})"
                             : R"({"id": "v1", "name": "T"})");
    // Puts the code into the error body by hand: the second case, for example, answers 404 with
    // {"error": "no_fix"}. The page must read this code, since the status is the same in all four
    // cases.
    rig.position(404, std::string(R"({"error": ")") + c.code + "\"}");
    rig.openSettled();
    if (c.message) {
      ASSERT_TRUE(rig.waitShown("vehicle-location-state"));
      EXPECT_EQ(rig.text("live-empty-message"), c.message);
    } else {
      EXPECT_FALSE(rig.find("vehicle-location-state"));
    }
    EXPECT_EQ(rig.shows("vehicle-tracker-none"), c.noTracker);
    EXPECT_EQ(rig.find(app::VehicleMiniMap::kKey) != nullptr, !c.noTracker);
  }
  // Any other failure offers a retry, which asks again.
  VehiclePageRig rig;
  rig.listVehicle(kTruck);
  rig.position(500, R"({"error": "boom"})");
  rig.openSettled();
  ASSERT_TRUE(rig.waitShown("vehicle-location-state"));
  // Opening the page has already sent at least one request, so the test remembers the count and
  // waits for it to grow. A plain "one was sent" check would pass without the retry doing
  // anything.
  const auto asked = rig.sentUnder("/api/v1/vehicles/v1/location");
  ASSERT_TRUE(rig.press("live-error-action"));
  EXPECT_TRUE(rig.waitFor([&] { return rig.sentUnder("/api/v1/vehicles/v1/location") > asked; }));
}

// Someone who may read only assigned vehicles sees no rental rates; reading all vehicles, or
// updating them, brings the rates in. The truck has no volume rate, yet that line must still
// appear for those with the right: the right decides whether it shows, not the value.
TEST(VehiclePage, RatesNeedReadOrUpdate) {
  struct Case {
    std::vector<std::string> rights;
    bool rates;
  };
  for (const Case& c : {Case{{"vehicles.read_assigned"}, false}, Case{{"vehicles.read"}, true},
                        Case{{"vehicles.read_assigned", "vehicles.update"}, true}}) {
    SCOPED_TRACE(c.rights.size());
    VehiclePageRig rig(c.rights);
    rig.listVehicle(kTruck);
    rig.position(200, R"({"latitude": 36.7, "longitude": 3.0})");
    rig.openSettled();
    EXPECT_EQ(rig.shows("vehicle-stat-vehFieldRentalDayRate"), c.rates);
    EXPECT_EQ(rig.shows("vehicle-stat-vehFieldRentalVolumeRate"), c.rates);
    if (c.rates) {
      // The thousands are grouped with a narrow no-break space (U+202F). An ordinary space in the
      // expected text looks the same in an editor but fails the comparison.
      EXPECT_EQ(rig.text("vehicle-stat-vehFieldRentalDayRate-value"), "25\u202F000 DA");
    }
  }
}

// Name and plate are trimmed before use, and the plate gets a second line only when it differs
// from the title. In the second case " 123-456-16" trims to the name itself, so one line is left.
// In the third the name is empty and the plate takes its place as the title.
TEST(VehiclePage, TitleLinesAndAccess) {
  struct Case {
    const char* json;
    const char* title;
    const char* plate;  // none: one line
  };
  const Case cases[] = {
      {R"({"id": "v1", "name": " Toupie 7 ", "plate": "123-456-16"})", "Toupie 7", "123-456-16"},
      {R"({"id": "v1", "name": "123-456-16", "plate": " 123-456-16"})", "123-456-16", nullptr},
      {R"({"id": "v1", "name": "", "plate": "123-456-16"})", "123-456-16", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    VehiclePageRig rig;
    rig.listVehicle(c.json);
    rig.position(200, "{}");
    rig.openSettled();
    EXPECT_EQ(rig.text("vehicle-bar-title"), c.title);
    EXPECT_EQ(rig.shows("vehicle-bar-plate"), c.plate != nullptr);
    if (c.plate) {
      EXPECT_EQ(rig.text("vehicle-bar-plate"), c.plate);
    }
  }
  VehiclePageRig missing;
  // The list loads but holds only "v9", while the page is opened for "v1". With no record to take
  // a name from, the title falls back to the id.
  missing.listVehicle(R"({"id": "v9", "name": "Other"})");
  missing.openPage();
  ASSERT_TRUE(missing.waitShown("vehicle-not-found"));
  EXPECT_EQ(missing.text("vehicle-bar-title"), "v1");

  // A role with no vehicle right gets the locked page. The last check of this block is the strict
  // one: nothing at all may reach the server, so the rights have to be tested before any loading
  // starts, not after a refusal.
  VehiclePageRig locked({"drivers.read"});
  locked.listVehicle(kTruck);
  locked.openPage();
  ASSERT_TRUE(locked.waitShown("vehicle-locked"));
  EXPECT_EQ(locked.text("vehicle-bar-title"), "Vehicles");
  EXPECT_EQ(locked.text("vehicle-locked-title"), "No vehicles access");
  EXPECT_EQ(locked.text("vehicle-locked-message"), "Your role does not include the view vehicles permission.");
  EXPECT_FALSE(locked.shows("vehicle-share"));
  EXPECT_TRUE(locked.h.server.requests().empty());
}

TEST(VehicleDriverCard, WhoDrivesAndWhatTheUserMayDo) {
  // Builds a driver from JSON as the server would send it. A null vehicle id leaves the "vehicles"
  // member out altogether instead of writing a null into it.
  auto driver = [](const char* id, const char* name, const char* vehicleId) {
    Json d{{"id", id}, {"name", name}, {"phone", "+213555000111"}};
    if (vehicleId) d["vehicles"] = Json::array({{{"id", vehicleId}, {"name", "T"}}});
    return app::Driver::fromJson(d);
  };
  struct Case {
    const char* name;
    std::vector<std::string> rights;
    bool assign;
    bool create;
  };
  const Case cases[] = {
      {"a dispatcher", kDispatcher, true, true},
      {"without drivers.create", {"vehicles.read", "drivers.read", "missions.manage"}, true, false},
      {"without missions.manage", {"vehicles.read", "drivers.read", "drivers.create"}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VehiclePageRig rig(c.rights);
    rig.listVehicle(R"({"id": "v1", "name": "Toupie 7"})");
    rig.position(200, "{}");
    // The order of this list matters. "d0" is on another truck and is passed over; "d1" and "d2"
    // are both on "v1", and the first one wins although its name is blank. The blank name then
    // shows as "Not available", whose first letter gives the avatar's "N".
    rig.drivers = {driver("d0", "Other", "v7"), driver("d1", "  ", "v1"), driver("d2", "Samir", "v1")};
    rig.openSettled();
    ASSERT_TRUE(rig.waitShown("vehicle-driver-name"));
    auto* card = rig.findAs<app::VehicleDriverCard>(app::VehicleDriverCard::kKey);
    ASSERT_TRUE(card->current());
    EXPECT_EQ(card->current()->id, "d1");
    EXPECT_EQ(rig.text("vehicle-driver-name"), "Not available");
    EXPECT_EQ(rig.text("vehicle-driver-avatar"), "N");
    EXPECT_EQ(rig.text("vehicle-driver-phone"), "+213555000111");
    EXPECT_TRUE(rig.shows(app::CallButton::kKey));
    EXPECT_TRUE(rig.shows("vehicle-driver-open"));
    // Assigning hangs on "missions.manage". Creating needs more than "drivers.create", because a
    // new driver is assigned straight away: the third case has that right without
    // "missions.manage" and still gets no button.
    EXPECT_EQ(rig.shows("vehicle-driver-assign"), c.assign);
    EXPECT_EQ(rig.shows("vehicle-driver-create"), c.create);
  }
  // Without "drivers.read" the list is not searched.
  VehiclePageRig blind({"vehicles.read"});
  blind.listVehicle(R"({"id": "v1", "name": "Toupie 7"})");
  blind.position(200, "{}");
  // Karim is listed on this very truck, so a page that searched the list would show him. The empty
  // card therefore proves that the right was respected, not that there was nobody to find.
  blind.drivers = {driver("d1", "Karim", "v1")};
  blind.openSettled();
  EXPECT_TRUE(blind.waitShown("vehicle-driver-none"));
  EXPECT_FALSE(blind.find("vehicle-driver-open"));
}

// Three outcomes of one request. A success shows a fixed text and reloads the vehicles. A refusal
// with a JSON "message" shows the server's own words. A body that is not JSON, "oops", falls back
// to "Could not save."
TEST(VehicleDriverCard, AssigningSendsThePrimaryPairingAndShowsTheOutcome) {
  struct Case {
    int status;
    const char* answer;
    const char* snack;
  };
  for (const Case& c : {Case{201, "{}", "Driver assignment saved"},
                        Case{409, R"({"message": "Samir is on another truck"})", "Samir is on another truck"},
                        Case{500, "oops", "Could not save."}}) {
    SCOPED_TRACE(c.status);
    VehiclePageRig rig;
    // The current driver comes from the vehicle's own "driver" member here, as neither driver
    // below lists any vehicle. This is what keeps "d1" out of the choices.
    rig.listVehicle(R"({"id": "v1", "name": "Toupie 7", "driver": {"id": "d1", "name": "Karim"}})");
    rig.position(200, "{}");
    rig.drivers = {app::Driver::fromJson(Json{{"id", "d1"}, {"name", "Karim"}}),
                   app::Driver::fromJson(Json{{"id", "d2"}, {"name", "Samir"}})};
    rig.h.server.on("POST", "/api/v1/driver-vehicle-assignments", LoopbackReply::json(c.status, c.answer));
    rig.openSettled();
    // Taken after the page has settled, so the loads of opening it are not counted. Afterwards the
    // number must grow on success and stay exactly the same on failure.
    const int loadsBefore = rig.vehicleLoads;
    ASSERT_TRUE(rig.press("vehicle-driver-assign"));
    EXPECT_FALSE(rig.find("vehicle-driver-choice-d1"));
    ASSERT_TRUE(rig.press("vehicle-driver-choice-d2"));
    ASSERT_TRUE(rig.waitFor([&] { return rig.snackShown(); }));
    EXPECT_EQ(rig.snack(), c.snack);
    const auto sent = rig.sent("POST", "/api/v1/driver-vehicle-assignments");
    ASSERT_EQ(sent.size(), 1u);
    const Json body = Json::parse(sent[0].body);
    EXPECT_EQ(body["orgId"], "o1");
    EXPECT_EQ(body["driverId"], "d2");
    EXPECT_EQ(body["vehicleId"], "v1");
    EXPECT_EQ(body["assignmentType"], "primary");
    // Karim is already the truck's driver, so the request has to ask for his replacement
    // explicitly. Notes are left out of the body entirely, not sent as null or empty, and the
    // start time is in UTC, hence the closing "Z".
    EXPECT_EQ(body["replaceCurrentPrimary"], true);
    EXPECT_FALSE(body.contains("notes"));
    EXPECT_TRUE(body["startsAt"].get<std::string>().ends_with("Z"));
    if (c.status < 300) {
      EXPECT_TRUE(rig.waitFor([&] { return rig.vehicleLoads > loadsBefore; }));
    } else {
      EXPECT_EQ(rig.vehicleLoads, loadsBefore);
    }
  }
  // With nobody else to choose, the card says so and opens nothing.
  VehiclePageRig alone;
  alone.listVehicle(R"({"id": "v1", "name": "Toupie 7", "driver": {"id": "d1", "name": "Karim"}})");
  alone.position(200, "{}");
  alone.drivers = {app::Driver::fromJson(Json{{"id", "d1"}, {"name", "Karim"}})};
  alone.openSettled();
  ASSERT_TRUE(alone.press("vehicle-driver-assign"));
  EXPECT_TRUE(alone.snack().starts_with("No unassigned driver is available."));
  EXPECT_FALSE(alone.find("vehicle-driver-chooser"));
}

// Creating takes two requests in a row: the driver first, then the pairing. "0555 12 34 56" loses
// its spaces and its leading 0 and gains +213, giving "+213555123456". "12" is rejected on the
// sheet and sends nothing. A blank phone is allowed, and the driver is created without that
// member.
TEST(VehicleDriverCard, CreatingADriverNormalisesThePhoneAndAssignsHim) {
  struct Case {
    const char* phone;
    std::optional<std::string> sentPhone;  // none: nothing is sent
    bool phoneMember;
  };
  for (const Case& c :
       {Case{"0555 12 34 56", "+213555123456", true}, Case{"12", std::nullopt, false}, Case{"  ", "", false}}) {
    SCOPED_TRACE(c.phone);
    VehiclePageRig rig;
    rig.listVehicle(R"({"id": "v1", "name": "Toupie 7"})");
    rig.position(200, "{}");
    rig.h.server.on("POST", "/api/v1/drivers",
                    LoopbackReply::json(201, R"({"driver": {"id": "d9", "name": "Nadir"}})"));
    rig.h.server.on("POST", "/api/v1/driver-vehicle-assignments", LoopbackReply::json(201, "{}"));
    rig.openSettled();
    ASSERT_TRUE(rig.press("vehicle-driver-create"));
    auto* sheet = formSheet(rig);
    ASSERT_NE(sheet, nullptr);
    sheet->input("name")->setText("Nadir");
    sheet->input("phone")->setText(c.phone);
    sheet->submit();
    // An absent value means the form must refuse, while the blank case holds an empty string and
    // carries on. The two must stay distinct, or the blank phone would be tested as an error.
    if (!c.sentPhone) {
      ASSERT_TRUE(rig.waitFor([&] { return !sheet->errorLine().empty(); }));
      EXPECT_EQ(sheet->errorLine(), "Not a dialable number. Try 0550 12 34 56.");
      EXPECT_TRUE(rig.sent("POST", "/api/v1/drivers").empty());
      continue;
    }
    // Waiting for the second request is enough for both. The pairing needs the id from the first
    // answer, so once it has been sent the creation is already recorded and can be read at index
    // 0.
    ASSERT_TRUE(rig.waitFor([&] { return !rig.sent("POST", "/api/v1/driver-vehicle-assignments").empty(); }));
    const Json created = Json::parse(rig.sent("POST", "/api/v1/drivers")[0].body);
    EXPECT_EQ(created["name"], "Nadir");
    EXPECT_EQ(created["orgId"], "o1");
    EXPECT_EQ(created.contains("phone"), c.phoneMember);
    if (c.phoneMember) {
      EXPECT_EQ(created["phone"], *c.sentPhone);
    }
    const Json pairing = Json::parse(rig.sent("POST", "/api/v1/driver-vehicle-assignments")[0].body);
    // This id exists only in the server's answer to the creation, which proves that the pairing
    // uses the answer and not something from the form.
    EXPECT_EQ(pairing["driverId"], "d9");
    EXPECT_TRUE(rig.waitFor([&] { return rig.snack() == "Driver assignment saved"; }));
  }
}

// When the detail request fails, the edit sheet still opens, filled from the row of the vehicle
// list. The real sheet is replaced by a single button that closes the modal as a successful save
// would, so the test covers what the page does before and after the sheet.
TEST(VehicleEditSheet, FallsBackToTheListRowAndReloadsAfterASave) {
  VehiclePageRig rig;
  std::vector<app::VehicleDetail> opened;
  rig.h.extraOverrides.push_back(app::vehicleEditSheetProvider.overrideWithValue(
      app::VehicleEditSheetBuilder([&opened](fw::ProviderContainer&, const app::VehicleDetail& detail) -> Gtk::Widget* {
        // Keeps a copy, so that the detail handed to the sheet can still be examined after the
        // builder has returned.
        opened.push_back(detail);
        auto* save = Gtk::make_managed<Gtk::Button>("save");
        save->set_name("test-edit-save");
        save->signal_clicked().connect([save] {
          // The modal is looked up on the click and not while building, when the button has no
          // parent yet. Closing with true is how the page learns of a save: it then shows "Vehicle
          // updated." and reloads the list.
          if (auto* layer = app::enclosingModal(*save)) layer->close(std::any(true));
        });
        return save;
      })));
  rig.listVehicle(kTruck);
  rig.position(200, "{}");
  rig.h.server.on("GET", "/api/v1/vehicles/v1", LoopbackReply::json(500, R"({"error": "down"})"));
  rig.openSettled();
  ASSERT_TRUE(rig.press("vehicle-edit"));
  ASSERT_TRUE(rig.waitShown("test-edit-save"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].name, "Toupie 7");
  EXPECT_EQ(opened[0].plate, "123-456-16");
  EXPECT_EQ(opened[0].category, "mixer");
  // The row is the same record: what it holds stands in too.
  EXPECT_EQ(opened[0].capacityValue, std::optional<double>(12));
  EXPECT_EQ(opened[0].capacityUnit, std::optional<std::string>("m³"));
  EXPECT_EQ(opened[0].rentalDayRate, std::optional<double>(25000));
  const int loadsBefore = rig.vehicleLoads;
  ASSERT_TRUE(rig.press("test-edit-save"));
  EXPECT_TRUE(rig.waitFor([&] { return rig.snack() == "Vehicle updated."; }));
  EXPECT_TRUE(rig.waitFor([&] { return rig.vehicleLoads > loadsBefore; }));

  // Without an edit sheet, or without the right, there is no edit.
  VehiclePageRig bare;
  // An empty builder stands for an app without an edit sheet. The page must notice that and hide
  // the button, as calling an empty builder could not produce a sheet.
  bare.h.extraOverrides.push_back(app::vehicleEditSheetProvider.overrideWithValue(app::VehicleEditSheetBuilder()));
  bare.listVehicle(kTruck);
  bare.position(200, "{}");
  bare.openSettled();
  EXPECT_FALSE(bare.shows("vehicle-edit"));
  VehiclePageRig reader({"vehicles.read"});
  reader.listVehicle(kTruck);
  reader.position(200, "{}");
  reader.openSettled();
  EXPECT_FALSE(reader.shows("vehicle-edit"));
}

// The page is left while it waits for the vehicle's detail. When the answer finally arrives, the
// waiting task must notice that the page is gone and open no sheet, neither calling the builder
// nor leaving a modal on the host.
TEST(VehicleEditSheet, APageGoneDuringTheDetailOpensNothing) {
  VehiclePageRig rig;
  // Lets the test decide when the detail arrives. The override below captures a copy, so the test
  // relies on copies sharing one state: completing this one has to wake the page's wait.
  fw::Completer<app::VehicleDetail> detail;
  int opened = 0;
  rig.h.extraOverrides.push_back(app::vehicleEditSheetProvider.overrideWithValue(
      app::VehicleEditSheetBuilder([&opened](fw::ProviderContainer&, const app::VehicleDetail&) -> Gtk::Widget* {
        ++opened;
        return Gtk::make_managed<Gtk::Label>("sheet");
      })));
  rig.h.extraOverrides.push_back(
      app::vehicleDetailProvider.overrideWith([detail](fw::Ref&, const std::string&) { return heldDetail(detail); }));
  rig.listVehicle(kTruck);
  rig.position(200, "{}");
  rig.openSettled();
  ASSERT_TRUE(rig.press("vehicle-edit"));
  // The order is the point of the test: press, leave, then complete. Completing first would let
  // the sheet open on a page that is still there.
  rig.leave();
  app::VehicleDetail answer;
  answer.id = "v1";
  detail.complete(answer);
  // Runs the loop until no background task is left. Without this, the checks below could pass
  // simply because the resumed task had not run yet.
  ui_test::pumpUntil([] { return fw::detachedTasksRunning() == 0; });
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(rig.host.topModal(), nullptr);
}

// The link leads to the plain installation only when it is active and the position is live. A
// stale position or an installation still being verified turns it into "Fix connection", with
// "/fix" at the end of the path.
TEST(VehiclePage, TheTrackerCardsInstallationLink) {
  auto installation = [](const char* id, const char* status, const char* updatedAt) {
    app::GpsInstallation i;
    i.id = id;
    i.vehicleId = "v1";
    i.status = status;
    i.updatedAt = updatedAt;
    return i;
  };
  struct Case {
    const char* name;
    const char* status;
    bool stale;
    const char* label;
    const char* path;
  };
  const Case cases[] = {
      {"settled and live", "active", false, "See the installation", "/more/installations/i2"},
      {"active but stale", "active", true, "Fix connection", "/more/installations/i2/fix"},
      {"still verifying", "verifying", false, "Fix connection", "/more/installations/i2/fix"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VehiclePageRig rig;
    rig.listVehicle(kTruck);
    // Two installations belong to the truck: an older failed one and a later one, which is the one
    // the link must open in every case. That is why all the expected paths contain "i2".
    rig.installations = {installation("i1", "failed", "2026-01-01"), installation("i2", c.status, "2026-02-01")};
    rig.position(200,
                 std::string(R"({"latitude": 36.7, "longitude": 3.0, "stale": )") + (c.stale ? "true" : "false") + "}");
    rig.openSettled();
    ASSERT_TRUE(rig.waitShown("vehicle-installation-link"));
    auto* link = rig.findAs<fw::ui::ActionButton>("vehicle-installation-link");
    EXPECT_EQ(std::string(link->labelText()), c.label);
    // The chip follows the position's "stale" flag and not the installation's status: in the third
    // case the installation is still verifying, yet the tracker reads "Online".
    EXPECT_EQ(rig.chipText("vehicle-tracker-status"), c.stale ? "Offline" : "Online");
    EXPECT_EQ(c.stale, rig.shows("vehicle-info-stale"));
    ASSERT_TRUE(rig.press("vehicle-installation-link"));
    EXPECT_EQ(rig.path(), c.path);
  }
  // Without the right to open installations they are not looked up.
  VehiclePageRig rig({"vehicles.read"});
  rig.listVehicle(kTruck);
  // An active installation exists for this truck, so the missing link below can only be due to the
  // missing right.
  rig.installations = {installation("i1", "active", "2026-01-01")};
  rig.position(200, "{}");
  rig.openSettled();
  EXPECT_FALSE(rig.find("vehicle-installation-link"));
  EXPECT_FALSE(rig.find("vehicle-see-on-map"));
}

TEST(VehiclePage, TheWaysOutOfThePage) {
  VehiclePageRig rig;
  rig.listVehicle(kTruck);
  rig.position(200, R"({"latitude": 36.7, "longitude": 3.0})");
  rig.openSettled();
  struct Case {
    const char* button;
    const char* path;
  };
  // The map comes last on purpose: the query check after the loop reads the location left by the
  // final press. Reordering the cases would break it.
  for (const Case& c : {Case{"vehicle-track", "/vehicles/v1/live"}, Case{"vehicle-open-file", "/vehicles/v1/file"},
                        Case{"vehicle-see-on-map", "/map"}}) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(rig.press(c.button));
    EXPECT_EQ(rig.path(), c.path);
  }
  EXPECT_EQ(rig.router->location().queryParameter("vehicle"), "v1");
  // Playback needs the trips' right.
  EXPECT_FALSE(rig.shows("vehicle-playback"));
  EXPECT_TRUE(rig.shows("vehicle-share"));
  VehiclePageRig player({"vehicles.read", "gps.history.read"});
  player.listVehicle(kTruck);
  player.position(200, "{}");
  player.openSettled();
  EXPECT_FALSE(player.shows("vehicle-share"));
  ASSERT_TRUE(player.press("vehicle-playback"));
  EXPECT_EQ(player.path(), "/trips/playback");
  // The playback path is the same for all vehicles, so the id travels as the location's extra
  // value. The pointer is checked before it is read, since the location may carry none.
  const auto* extra = player.router->location().extra<std::string>();
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(*extra, "v1");
}

// The id "v/1" contains a slash. Sent as it is, it would split into two path segments and address
// something else, so it has to become "v%2F1" both in requests to the server and in the page's own
// routes.
TEST(VehiclePage, AnIdIsOneSegmentOfEveryPathItSends) {
  VehiclePageRig rig;
  rig.vehicles = {app::ApiVehicle::fromJson(Json{{"id", "v/1"}, {"name", "Toupie"}, {"device", {{"id", "dev"}}}})};
  rig.h.server.on("GET", "/api/v1/vehicles/v%2F1/location", LoopbackReply::json(200, "{}"));
  rig.openPage(1000, "v/1");
  ASSERT_TRUE(rig.waitFor([&] { return rig.sentUnder("/api/v1/vehicles/v%2F1/location") > 0; }));
  ASSERT_TRUE(rig.press("vehicle-open-file"));
  EXPECT_EQ(rig.router->location().uri(), "/vehicles/v%2F1/file");
}

// A failed reload must not throw away what is already known: the coordinates stay, a bar marks
// them as stale, and neither the error state nor the loading state takes their place. The reload
// is started through the screen's refresh function, without a real pull.
TEST(VehiclePage, PullingDownReloadsAndAFailedReloadKeepsThePosition) {
  // The desktop's zone and the organisation's zone differ by an hour so that the two can be told
  // apart. The fix at 10:00 UTC must read 11:00, Algiers time; 10:00 would mean that the desktop's
  // zone was used.
  testsupport::ZoneGuard desktop("UTC");
  VehiclePageRig rig;
  rig.h.extraOverrides.push_back(app::orgTimezoneProvider.overrideWithValue(std::string("Africa/Algiers")));
  rig.listVehicle(kTruck);
  // Answers in turn: opening the page gets the position, the reload gets the 503. A further
  // request while opening would use up the failure too early, and the count of exactly 2 below
  // guards against that.
  rig.h.server.on(
      "GET", "/api/v1/vehicles/v1/location",
      testsupport::LoopbackServer::sequence(
          {LoopbackReply::json(200, R"({"latitude": 36.7, "longitude": 3.0, "fixTime": "2026-05-01T10:00:00Z"})"),
           LoopbackReply::json(503, R"({"error": "busy"})")}));
  rig.openSettled();
  ASSERT_TRUE(rig.waitShown("vehicle-coords"));
  const int loads = rig.vehicleLoads;
  auto reloading = app::VehicleDetailScreen::refresh(&rig.container(), "v1");
  fw::spawn(std::move(reloading), "test refresh: ");
  ASSERT_TRUE(rig.waitShown("vehicle-stale"));
  EXPECT_GT(rig.vehicleLoads, loads);
  EXPECT_EQ(rig.sentUnder("/api/v1/vehicles/v1/location"), 2u);
  auto* stale = rig.findAs<app::StaleBar>("vehicle-stale");
  // The date is wrapped in the Unicode isolate marks U+2066 and U+2069, which keep its order
  // intact inside right-to-left text. They are invisible but part of the string being compared.
  EXPECT_EQ(std::string(stale->text()), "Stale — last known · \u20662026-05-01 11:00\u2069");
  EXPECT_TRUE(rig.shows("vehicle-coords"));
  EXPECT_FALSE(rig.find("vehicle-location-state"));
  EXPECT_FALSE(rig.find("vehicle-loading"));
}

// Blank searches match everyone. Names match on any part, ignoring case, accented letters
// included. Phones are compared by digits alone: "+213 550 12 34 56" becomes 213550123456, which
// contains both 55012 and 1234. A search without digits, like "xyz", must not count as a phone
// match, although its empty digit string is contained in every number.
TEST(VehicleDriverChooser, SearchRules) {
  const auto karim =
      app::Driver::fromJson(Json{{"id", "d1"}, {"name", "Karim Belkacem"}, {"phone", "+213 550 12 34 56"}});
  const auto nophone = app::Driver::fromJson(Json{{"id", "d2"}, {"name", "Éric Saïd"}});
  struct Case {
    const char* search;
    bool karim;
    bool nophone;
  };
  const Case cases[] = {
      {"", true, true},           {"   ", true, true},   {"55012", true, false}, {"550 12", true, false},
      {"KARIM", true, false},     {"belk", true, false}, {"12-34", true, false}, {"éric", false, true},
      {"ÉRIC SAÏD", false, true}, {"xyz", false, false}, {"0660", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search);
    EXPECT_EQ(app::driverMatchesSearch(karim, c.search), c.karim);
    EXPECT_EQ(app::driverMatchesSearch(nophone, c.search), c.nophone);
  }
}

// A driver is locked as soon as he has any vehicle other than this one, even if he also drives
// this one. The subtitle lists only those others: Samir's "Toupie 7" is skipped, "Benne 2" carries
// its plate and "Pompe" has none to show. Nadir has no phone and no other truck, so his is empty.
TEST(VehicleDriverChooser, LockedDriversAndTheSubtitle) {
  const auto busy = app::Driver::fromJson(Json{{"id", "d3"},
                                               {"name", "Samir"},
                                               {"phone", "+213661000222"},
                                               {"vehicles",
                                                {{{"id", "v1"}, {"name", "Toupie 7"}},
                                                 {{"id", "v7"}, {"name", "Benne 2"}, {"plate", "99-16"}},
                                                 {{"id", "v8"}, {"name", "Pompe"}}}}});
  const auto here = app::Driver::fromJson(Json{{"id", "d4"}, {"name", "Nadir"}, {"vehicles", {{{"id", "v1"}}}}});
  EXPECT_TRUE(app::drivesAnotherVehicle(busy, "v1"));
  EXPECT_FALSE(app::drivesAnotherVehicle(here, "v1"));
  EXPECT_EQ(app::driverChoiceSubtitle(busy, "v1", "en"),
            "+213661000222  \u2022  Assigned to: Benne 2 \u00B7 99-16, Pompe");
  EXPECT_EQ(app::driverChoiceSubtitle(here, "v1", "en"), "");

  // On the page: the locked driver cannot be chosen, a search narrows the list.
  VehiclePageRig rig;
  rig.listVehicle(R"({"id": "v1", "name": "Toupie 7"})");
  rig.position(200, "{}");
  // Nadir has to come before Samir. Both are on "v1" and the first in the list counts as its
  // driver; the other way round, Samir would be left out of the chooser and the lock could not be
  // checked.
  rig.drivers = {here, busy, app::Driver::fromJson(Json{{"id", "d5"}, {"name", "Yacine"}, {"phone", "0550123456"}})};
  rig.openSettled();
  ASSERT_TRUE(rig.press("vehicle-driver-assign"));
  auto* chooser = [&]() -> app::VehicleDriverChooser* {
    if (!rig.waitShown("vehicle-driver-chooser")) return nullptr;
    return rig.findAs<app::VehicleDriverChooser>("vehicle-driver-chooser");
  }();
  ASSERT_NE(chooser, nullptr);
  // Nadir, first listed on this truck, is its current driver and not offered.
  EXPECT_EQ(chooser->listed(), (std::vector<std::string>{"d3", "d5"}));
  // A locked driver stays in the list, disabled and marked with a lock, so the user can see why he
  // is not available.
  EXPECT_FALSE(rig.findAs<Gtk::Button>("vehicle-driver-choice-d3")->get_sensitive());
  EXPECT_TRUE(rig.shows("vehicle-driver-choice-d3-lock"));
  EXPECT_TRUE(rig.findAs<Gtk::Button>("vehicle-driver-choice-d5")->get_sensitive());
  // "yac" finds Yacine by name regardless of case. Rows that do not match are taken off the page,
  // and a search that leaves nobody shows a message in place of an empty list.
  chooser->search("yac");
  EXPECT_EQ(chooser->listed(), (std::vector<std::string>{"d5"}));
  EXPECT_FALSE(rig.find("vehicle-driver-choice-d3"));
  chooser->search("nobody");
  EXPECT_TRUE(rig.waitShown("vehicle-driver-no-match"));
  EXPECT_EQ(rig.text("vehicle-driver-no-match"), "No drivers match this search.");
}
