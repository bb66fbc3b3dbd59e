// A vehicle's file walked as a new user would, in the dark theme, with a picture after
// every step:
//   vehicle_file_demo [--lang=en|fr|ar] --shots=DIR
// The specifications with "Drum capacity" added; the inspections with one recorded with
// an issue; the odometer with a reading of "1234,5"; the status changed with a reason; the
// window narrowed below 600 pixels and the specifications card opened. Exits non-zero,
// naming the step, when a step does not come about.
#include <gtkmm.h>

#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/fleet/vehicle_file_rig.h"
#include "app/support/demo_start.h"
#include "app/support/demo_walk.h"
#include "components/locale_direction.h"
#include "features/fleet/file_section_list.h"
#include "features/fleet/vehicle_records_inspection_sheet.h"
#include "ui/dropdown.h"
#include "ui/text_field.h"

namespace {

using fw::Json;
using testsupport::LoopbackReply;
using vehfiletest::VehicleFileRig;

// The backend keeps what is written, as a server would.
struct DemoStore {
  // Each list starts with one row. After a write there are two, and the walk recognises the change
  // by the row with index 1 coming into view.
  Json specs = Json::array({{{"key", "Axles"}, {"value", "3"}}});
  Json inspections = Json::parse(R"([{"id": "i1", "inspectionType": "periodic",
      "inspectionDate": "2026-12-20T07:30:00Z", "odometer": 118200, "items": [{"checklistItem": "tires"}]}])");
  Json readings = Json::parse(R"([{"id": "r1", "readingValue": 118200, "recordedAt": "2026-12-20T07:30:00Z",
      "source": "gps_estimate"}])");
  Json history = Json::parse(R"([{"id": "s1", "newStatus": "available", "changedAt": "2026-12-01T08:00:00Z"}])");
};

// The handlers keep references and pointers into `store` and do not copy it, so the store must
// outlive the rig. main() sees to this by declaring the store first.
void fill(VehicleFileRig& rig, DemoStore& store) {
  rig.vehicles = {app::ApiVehicle::fromJson(
      Json{{"id", "v/1"}, {"name", "Toupie 7"}, {"plate", "16123-110-16"}, {"operationalStatus", "available"}})};
  rig.handlers["/specifications"] = [&store](const testsupport::RecordedRequest&) {
    return LoopbackReply::json(200, Json{{"specifications", store.specs}}.dump());
  };
  // Makes a handler for a list read in pages: the first page holds every row and any other is
  // empty, which ends the paging. The rfind from position 0 is a test of the prefix, and the "&"
  // in it keeps "page=10&" from passing for page 1. The rows are read through the pointer at each
  // request, so later writes show.
  const auto list = [](const char* member, Json* rows) {
    return [member, rows](const testsupport::RecordedRequest& request) {
      return LoopbackReply::json(
          200, Json{{member, request.rawQuery.rfind("page=1&", 0) == 0 ? *rows : Json::array()}}.dump());
    };
  };
  rig.handlers["/inspections"] = list("inspections", &store.inspections);
  rig.handlers["/odometer"] = list("readings", &store.readings);
  rig.handlers["/status-history"] = list("history", &store.history);
  rig.onWrite = [&store](const testsupport::RecordedRequest& request) {
    const Json body = Json::parse(request.body);
    // What follows the vehicle's own path tells which list is written. The path is cut by length
    // alone, so this handler expects only requests below that path.
    const std::string tail = request.path.substr(vehfiletest::kVehiclePath.size());
    // The body carries the complete list of specifications, so it replaces the stored one; the
    // other writes add a single row.
    if (tail == "/specifications") store.specs = body.at("items");
    if (tail == "/inspections") {
      // The stored row is the body as sent, plus the id and the time that a server would give it.
      // It goes to the front, so the newest comes first and the starting row moves to index 1.
      Json row = body;
      row["id"] = "i2";
      row["inspectionDate"] = "2027-01-01T02:30:00Z";
      store.inspections.insert(store.inspections.begin(), row);
    }
    if (tail == "/odometer") {
      Json row = body;
      row["id"] = "r2";
      row["recordedAt"] = "2027-01-01T02:35:00Z";
      store.readings.insert(store.readings.begin(), row);
    }
    if (tail == "/status") {
      // A change is sent as "status" but listed as "newStatus", so this row is built member by
      // member. The previous status can be fixed because the walk changes it just once, from
      // "available".
      Json row{{"id", "s2"},
               {"newStatus", body.at("status")},
               {"previousStatus", "available"},
               {"changedAt", "2027-01-01T02:40:00Z"}};
      // The reason is optional in the request, and at() would throw if it were absent.
      if (body.contains("reason")) row["reason"] = body.at("reason");
      store.history.insert(store.history.begin(), row);
    }
    return LoopbackReply::json(200, "{}");
  };
}

// Turns a button that cannot be pressed into an exception, so the walk stops there and main()
// returns 1 with the name in its message.
void press(VehicleFileRig& rig, const std::string& name) {
  if (!rig.press(name)) throw std::runtime_error("cannot press " + name);
}

// Waits for the form to be on screen. The reference holds only while that sheet is open, so each
// step that needs the form asks for it again.
app::FleetFormSheet& sheetOf(VehicleFileRig& rig) {
  app::FleetFormSheet* sheet = rig.waitForSheet();
  if (!sheet) throw std::runtime_error("no form");
  return *sheet;
}

}  // namespace

int main(int argc, char** argv) {
  const demo::Options options = demo::parseOptions(argc, argv);
  // A missing directory for the pictures returns 2, which tells a wrong call from a step that
  // failed, which returns 1.
  if (options.shots.empty()) {
    std::cerr << "usage: vehicle_file_demo [--lang=en|fr|ar] --shots=DIR\n";
    return 2;
  }
  std::filesystem::create_directories(options.shots);
  // Declared outside the try block, so it is still there when the rig and its widgets are
  // destroyed, also after an exception.
  demo::Start start("org.tolbrenn.VehicleFileDemo", TOLBRENN_TEST_BUNDLE_DATA);
  try {
    DemoStore store;
    VehicleFileRig rig({"vehicles.read", "vehicles.update"}, options.language);
    fill(rig, store);
    app::LocaleDirection direction(rig.container());
    rig.window.set_decorated(false);
    rig.open(1366);
    rig.window.resize(1366, 820);
    demo::Walk walk(rig, options.shots);
    // A step has a name, an action and a condition that must come true. This one has nothing to
    // do, because rig.open() has already brought up the page; it only waits for the first
    // specification.
    walk.step(
        "1-specifications", [] {}, [&] { return rig.shows("vf-property-Axles"); });
    // The form is filled here and submitted in the next step, so that there is a picture of it
    // with its entries.
    walk.step(
        "2-spec-form",
        [&] {
          press(rig, "vf-specs-add");
          app::FleetFormSheet& sheet = sheetOf(rig);
          sheet.input("key")->setText("Drum capacity");
          sheet.input("value")->setText("9");
          sheet.input("unit")->setText("m³");
        },
        [&] { return rig.shows("ff-unit"); });
    // Two things must hold: the sheet has closed and the new row is on the page. The row alone
    // could not show that the form went away.
    walk.step(
        "3-spec-added", [&] { sheetOf(rig).submit(); },
        [&] { return !rig.find("fleet-form-sheet") && rig.shows("vf-property-Drum capacity"); });
    walk.step(
        "4-inspections", [&] { press(rig, "vehicle-file-tab-vfTabInspections"); },
        [&] { return rig.shows("vf-inspection-0"); });
    walk.step(
        "5-inspection-sheet",
        [&] {
          press(rig, "vf-inspections-new");
          // The inspection has a sheet class of its own, so sheetOf() does not serve. The cast is
          // part of the wait: a widget of that name but of another type does not count.
          if (!rig.waitFor([&] { return dynamic_cast<app::InspectionSheet*>(rig.find("ops-sheet")) != nullptr; }))
            throw std::runtime_error("no inspection sheet");
          auto* sheet = dynamic_cast<app::InspectionSheet*>(rig.find("ops-sheet"));
          sheet->mark("brakes", "issue");
          rig.findAs<fw::ui::TextField>("ff-note-brakes")->setText("Front pads worn");
          // The blank inside the number is deliberate. The next step submits it as it is and
          // expects the error line; the one after enters "118450" in the same sheet, which shows
          // that a refusal keeps the form open.
          rig.findAs<fw::ui::TextField>("ff-odometer")->setText("118 450");
        },
        [&] { return rig.shows("ff-note-brakes"); });
    walk.step(
        "6-inspection-refused", [&] { dynamic_cast<app::InspectionSheet*>(rig.find("ops-sheet"))->submit(); },
        [&] { return rig.shows("vf-insp-error"); });
    walk.step(
        "7-inspection-recorded",
        [&] {
          rig.findAs<fw::ui::TextField>("ff-odometer")->setText("118450");
          dynamic_cast<app::InspectionSheet*>(rig.find("ops-sheet"))->submit();
        },
        [&] { return !rig.find("ops-sheet") && rig.shows("vf-inspection-1"); });
    walk.step(
        "8-odometer", [&] { press(rig, "vehicle-file-tab-vfTabOdometer"); }, [&] { return rig.shows("vf-reading-0"); });
    walk.step(
        "9-reading-added",
        [&] {
          press(rig, "vf-odometer-add");
          app::FleetFormSheet& sheet = sheetOf(rig);
          // A decimal comma, as many users type it. The form must accept it, since the step ends
          // only when the sheet is gone and a second reading is listed.
          sheet.input("value")->setText("1234,5");
          sheet.submit();
        },
        [&] { return !rig.find("fleet-form-sheet") && rig.shows("vf-reading-1"); });
    walk.step(
        "10-status-form",
        [&] {
          press(rig, "vehicle-file-tab-vfTabStatus");
          // The tab has just been pressed and its content may still be loading, so the button is
          // waited for before it is pressed.
          if (!rig.waitShown("vf-status-change")) throw std::runtime_error("no status change");
          press(rig, "vf-status-change");
          app::FleetFormSheet& sheet = sheetOf(rig);
          rig.findAs<fw::ui::Dropdown>("ff-status")->setSelected("maintenance");
          sheet.input("reason")->setText("Oil change");
        },
        [&] { return rig.shows("ff-status"); });
    walk.step(
        "11-status-changed", [&] { sheetOf(rig).submit(); },
        [&] { return !rig.find("fleet-form-sheet") && rig.shows("vf-status-1"); });
    // At 560 pixels the page gives up its tabs for a list of section cards, which is what this
    // step waits for.
    walk.step(
        "12-narrow", [&] { rig.window.resize(560, 820); }, [&] { return rig.shows("file-section-list"); });
    walk.step(
        "13-section-page",
        [&] {
          // Opening the card only moves the router. The widget of the page now on top is built
          // here by hand and put in the window at the same narrow size. The call names PageWindow
          // to choose that class's show().
          rig.findAs<app::FileSectionList>("file-section-list")->open(0);
          const auto& top = rig.router->stack().top();
          rig.PageWindow::show(*top.builder(*rig.router, rig.router->location()), 560, 820);
        },
        [&] { return rig.shows("vf-property-Drum capacity"); });
  } catch (const std::exception& e) {
    std::cerr << "vehicle file demo: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
