// The vehicle edit sheet opened from the vehicle page under Xvfb, its detail and writes
// against a loopback server: nothing to send closes it quietly, the fields and then the
// status are sent, a refused status after saved fields says so and a second Save sends
// both again, the checks of Save, the unit picked on a vehicle without one, and the
// status choices with their reason field.
#include <gtest/gtest.h>
#include <gtkmm/spinner.h>
#include <ui/dropdown.h>

#include <nlohmann/json.hpp>

#include "app/vehicle_page/vehicle_page_rig.h"
#include "base/i18n/tr.h"
#include "features/fleet/vehicle_page/vehicle_edit_sheet.h"

using fw::Json;
using testsupport::LoopbackReply;
using vehicletest::VehiclePageRig;

namespace {

// The list row has no year, capacity, rate or status, so a form that shows those values must have
// read the detail.
const char* kListed = R"({"id": "v1", "name": "Toupie 7", "plate": "123-456-16", "category": "mixer"})";
const char* kDetail = R"({"vehicle": {"id": "v1", "name": "Toupie 7", "plate": "123-456-16", "category": "mixer",
    "year": 2019, "capacityValue": 6, "capacityUnit": "m³", "rentalDayRate": 25000,
    "operationalStatus": "available"}})";
const char* kVehiclePath = "/api/v1/vehicles/v1";
const char* kStatusPath = "/api/v1/vehicles/v1/status";

// Vehicle page rig with the backend routes that the edit sheet needs. Tests open the sheet with
// openSheet, change it with type and choose, press Save, and then read the recorded requests
// through writes and bodies.
struct EditRig : VehiclePageRig {
  // An empty detail makes the server answer 500 for it, which leaves the sheet with the list row.
  // The status path gets no route here; a test that changes the status adds its own.
  explicit EditRig(const std::string& detail = kDetail, std::string language = "en")
      : VehiclePageRig(vehicletest::kDispatcher, std::move(language)) {
    listVehicle(kListed);
    position(200, "{}");
    // No detail: the server fails it.
    h.server.on("GET", kVehiclePath,
                detail.empty() ? LoopbackReply::json(500, "{}") : LoopbackReply::json(200, detail));
    h.server.on("PATCH", kVehiclePath, LoopbackReply::json(200, detail));
  }
  // Gives null when the edit button cannot be pressed or Save does not appear in time, so callers
  // check the result before they touch a field.
  app::VehicleEditSheet* openSheet() {
    openSettled();
    if (!press("vehicle-edit") || !waitShown("veh-edit-save")) return nullptr;
    return findAs<app::VehicleEditSheet>("vehicle-edit-sheet");
  }
  // Replaces the whole text of the field; the entry widget carries the field's name with "-entry"
  // added.
  void type(const std::string& field, const std::string& text) { findAs<Gtk::Entry>(field + "-entry")->set_text(text); }
  void choose(const std::string& dropdown, const std::string& id) {
    // A failed assertion leaves this helper but not the calling test, so the id is printed to show
    // which choice was missing.
    ASSERT_TRUE(findAs<fw::ui::Dropdown>(dropdown)->setSelected(id)) << id;
    ui_test::pumpPending();
  }
  bool sheetGone() {
    return waitFor([&] { return find("vehicle-edit-sheet") == nullptr; });
  }
  std::vector<Json> bodies(const std::string& method, const std::string& path) {
    std::vector<Json> found;
    for (const auto& r : sent(method, path)) found.push_back(Json::parse(r.body));
    return found;
  }
  // Keeps the order of arrival, so comparing the whole list also proves that the fields go before
  // the status.
  std::vector<std::string> writes() {
    std::vector<std::string> found;
    for (const auto& r : h.server.requests())
      if (r.method != "GET") found.push_back(r.method + " " + r.path);
    return found;
  }
};

}  // namespace

TEST(VehicleEditSheet, NothingChangedClosesWithoutASaveOrItsMessage) {
  EditRig rig;
  auto* sheet = rig.openSheet();
  ASSERT_NE(sheet, nullptr);
  // The capacity stands in the detail alone, so this shows that the detail has been loaded into
  // the form.
  EXPECT_EQ(rig.findAs<Gtk::Entry>("veh-capacity-entry")->get_text(), "6");
  EXPECT_EQ(rig.text("veh-edit-subtitle"), "Toupie 7 · 123-456-16 · Concrete mixer");
  rig.type("veh-name", "  Toupie 7 ");
  ASSERT_TRUE(rig.press("veh-edit-save"));
  ASSERT_TRUE(rig.sheetGone());
  // Gives a late message or request the chance to appear before the checks that there is none.
  ui_test::pumpPending();
  EXPECT_TRUE(rig.writes().empty());
  EXPECT_NE(rig.snack(), "Vehicle updated.");
}

TEST(VehicleEditSheet, TheFieldsAreSentThenTheStatusWithoutABlankReason) {
  EditRig rig;
  rig.h.server.on("PATCH", kStatusPath, LoopbackReply::json(204, ""));
  ASSERT_NE(rig.openSheet(), nullptr);
  rig.type("veh-plate", " ");
  // The comma is typed as a French user would, and the request must carry the number 6.5. The
  // blank plate goes out as null.
  rig.type("veh-capacity", "6,5");
  EXPECT_FALSE(rig.shows("ff-reason-input"));
  rig.choose("veh-status", "maintenance");
  EXPECT_TRUE(rig.shows("ff-reason-input"));
  ASSERT_TRUE(rig.press("veh-edit-save"));
  ASSERT_TRUE(rig.sheetGone());
  EXPECT_EQ(rig.writes(),
            (std::vector<std::string>{std::string("PATCH ") + kVehiclePath, std::string("PATCH ") + kStatusPath}));
  EXPECT_EQ(rig.bodies("PATCH", kVehiclePath)[0], Json({{"plate", nullptr}, {"capacityValue", 6.5}}));
  // The reason field was shown but left empty, so the request has no reason key at all.
  EXPECT_EQ(rig.bodies("PATCH", kStatusPath)[0], Json({{"status", "maintenance"}}));
  EXPECT_TRUE(rig.waitFor([&] { return rig.snack() == "Vehicle updated."; }));
}

TEST(VehicleEditSheet, ARefusedStatusAfterSavedFieldsSaysSoAndSaveSendsBothAgain) {
  EditRig rig;
  // The first status request fails and the second succeeds; the field request in between is
  // answered by the rig's own route each time.
  rig.h.server.on(
      "PATCH", kStatusPath,
      testsupport::LoopbackServer::sequence({LoopbackReply::json(500, "{}"), LoopbackReply::json(204, "")}));
  ASSERT_NE(rig.openSheet(), nullptr);
  auto* sheet = rig.findAs<app::VehicleEditSheet>("vehicle-edit-sheet");
  rig.type("veh-code", "T7");
  rig.choose("veh-status", "breakdown");
  // The blanks around the reason are there to be trimmed: the request must carry "pneu".
  rig.findAs<Gtk::TextView>("ff-reason-area")->get_buffer()->set_text("  pneu  ");
  ASSERT_TRUE(rig.press("veh-edit-save"));
  // Waits for both, since the message matters once the sheet has stopped saving and can take a
  // second Save.
  ASSERT_TRUE(rig.waitFor([&] { return !sheet->saving() && !sheet->errorLine().empty(); }));
  EXPECT_EQ(sheet->errorLine(), "The details were saved, but the status was not.");
  EXPECT_EQ(rig.bodies("PATCH", kStatusPath)[0], Json({{"status", "breakdown"}, {"reason", "pneu"}}));
  ASSERT_TRUE(rig.press("veh-edit-save"));
  ASSERT_TRUE(rig.sheetGone());
  EXPECT_EQ(rig.writes(),
            (std::vector<std::string>{std::string("PATCH ") + kVehiclePath, std::string("PATCH ") + kStatusPath,
                                      std::string("PATCH ") + kVehiclePath, std::string("PATCH ") + kStatusPath}));
  // The code counts as changed still, although the first request had already stored it, so the
  // second Save repeats the same body.
  EXPECT_EQ(rig.bodies("PATCH", kVehiclePath)[1], Json({{"code", "T7"}}));
}

TEST(VehicleEditSheet, SaveChecksTheFieldsAndSendsNothingWhenOneFails) {
  EditRig rig;
  auto* sheet = rig.openSheet();
  ASSERT_NE(sheet, nullptr);
  // Only digits reach the year.
  rig.type("veh-year", "19a99");
  EXPECT_EQ(rig.findAs<Gtk::Entry>("veh-year-entry")->get_text(), "1999");
  struct Case {
    const char* field;
    const char* text;
    const char* error;
  };
  for (const Case& c : {Case{"veh-year", "1899", "Enter a year between 1900 and 2100, or leave it empty."},
                        Case{"veh-capacity", "-1", "Enter a capacity of 0 or more, or leave it empty."},
                        Case{"veh-rental-day", "100000001", "Enter an amount, or leave it empty"},
                        Case{"veh-name", "   ", "Enter a name, up to 120 characters."}}) {
    auto* entry = rig.findAs<Gtk::Entry>(std::string(c.field) + "-entry");
    // Kept to put back after the row. A field left invalid would make the next row's Save fail for
    // the wrong reason.
    const Glib::ustring valid = entry->get_text();
    rig.type(c.field, c.text);
    ASSERT_TRUE(rig.press("veh-edit-save"));
    // Read straight after the press with no waiting, because the checks run before anything is
    // sent.
    EXPECT_EQ(sheet->errorLine(), c.error) << c.field;
    entry->set_text(valid);
  }
  EXPECT_TRUE(rig.writes().empty());
}

TEST(VehicleEditSheet, AUnitPickedForAVehicleWithoutOneIsSent) {
  const std::string noUnit = R"({"vehicle": {"id": "v1", "name": "Toupie 7", "capacityValue": 6}})";
  for (const bool pick : {false, true}) {
    SCOPED_TRACE(pick ? "t picked" : "untouched");
    EditRig rig(noUnit);
    ASSERT_NE(rig.openSheet(), nullptr);
    // Both rounds show "m³" at first, so the display alone cannot tell a default from a choice;
    // what is sent must.
    EXPECT_EQ(rig.findAs<fw::ui::Dropdown>("veh-capacity-unit")->selected(), "m³");
    if (pick) rig.choose("veh-capacity-unit", "t");
    ASSERT_TRUE(rig.press("veh-edit-save"));
    ASSERT_TRUE(rig.sheetGone());
    if (pick) {
      ASSERT_EQ(rig.bodies("PATCH", kVehiclePath).size(), 1u);
      // The capacity of 6 was not touched, so the unit travels alone.
      EXPECT_EQ(rig.bodies("PATCH", kVehiclePath)[0], Json({{"capacityUnit", "t"}}));
    } else {
      EXPECT_TRUE(rig.writes().empty());
    }
  }
}

TEST(VehicleEditSheet, AVehicleWithoutStatusOffersNotAvailableFirst) {
  EditRig rig(R"({"vehicle": {"id": "v1", "name": "Toupie 7"}})");
  ASSERT_NE(rig.openSheet(), nullptr);
  auto& combo = rig.findAs<fw::ui::Dropdown>("veh-status")->combo();
  // Takes the first entry by position, to prove that the entry for a missing status heads the
  // list.
  combo.set_active(0);
  EXPECT_EQ(combo.get_active_text(), "Not available");
  EXPECT_FALSE(rig.shows("ff-reason-input"));
  rig.choose("veh-status", "maintenance");
  EXPECT_TRUE(rig.shows("ff-reason-input"));
  // Going back to no status must hide the reason field again.
  rig.choose("veh-status", app::VehicleEditSheet::kNoStatus);
  EXPECT_FALSE(rig.shows("ff-reason-input"));
}

// At rest the form turns nothing: the progress circle beside Save is there only while
// saving, so an open form leaves the processor idle.
TEST(VehicleEditSheet, NoProgressCircleTurnsUntilSaving) {
  EditRig rig;
  ASSERT_NE(rig.openSheet(), nullptr);
  auto* spinner = rig.findAs<Gtk::Spinner>("veh-edit-saving");
  ASSERT_NE(spinner, nullptr);
  ui_test::pumpPending();
  EXPECT_FALSE(spinner->get_mapped());
  // Checked apart from visibility, since a hidden spinner can still have its active property set.
  EXPECT_FALSE(spinner->property_active().get_value());
  // Shows that the sheet is on screen, so the circle is missing because nothing is being saved and
  // not because the form failed to open.
  EXPECT_TRUE(rig.shows("veh-edit-save"));
}

// When the detail cannot be read, the list row stands in with all it holds: an available
// truck still reads "Available" in every language, never the entry of a vehicle without
// a status, and saving nothing sends nothing.
TEST(VehicleEditSheet, TheListRowStandsInWithItsStatusWhenTheDetailFails) {
  for (const char* language : {"en", "fr", "ar"}) {
    SCOPED_TRACE(language);
    EditRig rig("", language);
    // Replaces the rig's own row before the sheet opens. This one has a status and a capacity of
    // 8, which the detail cannot supply because its request fails.
    rig.listVehicle(R"({"id": "v1", "name": "Toupie 7", "plate": "123-456-16", "category": "mixer",
        "capacityValue": 8, "capacityUnit": "m³", "operationalStatus": "available"})");
    ASSERT_NE(rig.openSheet(), nullptr);
    auto* status = rig.findAs<fw::ui::Dropdown>("veh-status");
    EXPECT_EQ(status->selected(), "available");
    // The id above must be right in itself, and the visible label must be its translation in the
    // language of the round.
    EXPECT_EQ(status->combo().get_active_text(), app::tr("dashStatusAvailable", language));
    EXPECT_EQ(rig.findAs<Gtk::Entry>("veh-capacity-entry")->get_text(), "8");
    ASSERT_TRUE(rig.press("veh-edit-save"));
    ASSERT_TRUE(rig.sheetGone());
    EXPECT_TRUE(rig.writes().empty());
  }
}

// Closing the form keeps typed changes until the user agrees to throw them away; an
// untouched form closes at once.
TEST(VehicleEditSheet, ClosingWithTypedChangesAsksFirst) {
  EditRig rig;
  ASSERT_NE(rig.openSheet(), nullptr);
  ASSERT_TRUE(rig.press("ops-sheet-close"));
  ASSERT_TRUE(rig.sheetGone()) << "nothing typed: closed at once";

  // Opened a second time on the same page, so closing it must have left the page ready for another
  // edit.
  ASSERT_NE(rig.openSheet(), nullptr);
  rig.type("veh-name", "Toupie 8");
  ASSERT_TRUE(rig.press("ops-sheet-close"));
  ASSERT_TRUE(rig.waitShown("fleet-confirm"));
  EXPECT_TRUE(rig.find("vehicle-edit-sheet"));
  ASSERT_TRUE(rig.press("cancel"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("fleet-confirm") == nullptr; }));
  ASSERT_TRUE(rig.find("vehicle-edit-sheet")) << "kept after Cancel";
  EXPECT_EQ(rig.findAs<Gtk::Entry>("veh-name-entry")->get_text(), "Toupie 8");

  // Cancel must not count as an answer for later: the next attempt to close asks again, and
  // confirming it drops the changes without a request.
  ASSERT_TRUE(rig.press("ops-sheet-close"));
  ASSERT_TRUE(rig.waitShown("fleet-confirm"));
  ASSERT_TRUE(rig.press("confirm"));
  ASSERT_TRUE(rig.sheetGone());
  EXPECT_TRUE(rig.writes().empty());
}

// An untouched form closes at once, however little the record holds: a vehicle with no
// capacity, unit, rates or notes and a status the sheet lists.
TEST(VehicleEditSheet, AnUntouchedFormClosesAtOnceWhateverTheRecordHolds) {
  for (const char* detail :
       {kDetail, R"({"vehicle": {"id": "v1", "name": "Malaxeur 1", "plate": "10000-10-16", "category": "Malaxeur",
           "currentSiteId": "base-rouiba", "deviceId": "dev-1", "operationalStatus": "active",
           "driver": {"id": "d1", "name": "Driver 1", "phone": "+213550123400"}}})"}) {
    EditRig rig(detail);
    ASSERT_NE(rig.openSheet(), nullptr) << detail;
    ASSERT_TRUE(rig.press("ops-sheet-close"));
    EXPECT_TRUE(rig.sheetGone()) << detail;
    // Looked for after the sheet has gone, so a question raised on the way out would be found.
    EXPECT_FALSE(rig.find("fleet-confirm")) << detail;
  }
}
