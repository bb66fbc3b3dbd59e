// The driver file's vehicles section under Xvfb against a loopback server: the chips,
// kinds and periods of the rows in organisation time, the end button, the body that the
// assign form sends, an empty vehicle choice, and the lists reloaded after an assignment
// and after a refused end.
#include <gtest/gtest.h>

#include <ui/dropdown.h>
#include <nlohmann/json.hpp>

#include <regex>

#include "app/fleet/driver_file_screen_rig.h"
#include "components/fleet_form_input.h"
#include "components/fleet_form_sheet.h"
#include "components/fleet_row_card.h"
#include "data/orgs/org_providers.h"
#include "features/fleet/driver_assignments_tab.h"
#include "support/zone_guard.h"

using drivertest::DriverScreenRig;
using fw::Json;
using testsupport::LoopbackReply;

namespace {

const std::vector<std::string> kAsgManager = {"drivers.read", "vehicles.read", "missions.manage"};
const std::vector<std::string> kAsgReader = {"drivers.read", "vehicles.read"};
const std::string kAsgList = "/api/v1/drivers/d1/assignments";

void asgAnswer(DriverScreenRig& rig) {
  rig.answer("", 200, Json{{"driver", {{"id", "d1"}, {"name", "Karim"}}}}.dump());
  rig.answer("/assignments", 200, R"({"assignments": [
      {"id": "s1", "vehicleId": "v1", "vehicle": {"name": "Toupie 7"}, "assignmentType": "primary", "status": "active",
       "startsAt": "2026-06-01T07:30:00Z", "notes": "Night shifts"},
      {"id": "s2", "vehicleId": "v2", "assignmentType": "secondary", "status": "ended",
       "startsAt": "2026-01-10T23:15:00Z", "endsAt": "2026-02-01T08:00:00Z"},
      {"id": "s3", "vehicleId": "v3", "assignmentType": "relief", "status": "cancelled", "startsAt": ""},
      {"id": "s4", "vehicleId": "v4", "status": "paused", "startsAt": "2026-03-01T12:00:00Z"}]})");
}

app::ApiVehicle asgVehicle(const std::string& id, const std::string& name, const std::string& plate, bool drivenByD1) {
  Json v{{"id", id}, {"name", name}, {"plate", plate}};
  if (drivenByD1) v["driver"] = {{"id", "d1"}, {"name", "Karim"}};
  return app::ApiVehicle::fromJson(v);
}

bool asgShowTab(DriverScreenRig& rig) {
  const std::string name = "driver-file-tab-dfTabAssignments";
  if (!rig.waitFor([&] { return rig.findAs<Gtk::ToggleButton>(name) != nullptr; })) return false;
  rig.findAs<Gtk::ToggleButton>(name)->set_active(true);
  ui_test::pumpPending();
  return rig.waitShown("df-assignments-tab");
}

app::FleetFormSheet* asgSheet(DriverScreenRig& rig) {
  if (!rig.waitFor([&] { return rig.find("fleet-form-sheet") != nullptr; })) return nullptr;
  return rig.findAs<app::FleetFormSheet>("fleet-form-sheet");
}

std::size_t asgReads(DriverScreenRig& rig) {
  std::size_t count = 0;
  for (const auto& r : rig.h.server.requests())
    if (r.method == "GET" && r.path == kAsgList) ++count;
  return count;
}

}  // namespace

TEST(DriverAssignmentsTab, RowsShowStatusKindAndPeriodInOrganisationTime) {
  testsupport::ZoneGuard desktop("UTC");
  struct Case {
    const char* row;
    const char* title;
    const char* chip;
    std::optional<fw::ui::Color> colour;
    std::vector<std::string> lines;
    bool endable;
  };
  const Case cases[] = {
      {"df-assignment-s1",
       "Toupie 7",
       "Active",
       app::kAssignmentActiveGreen,
       {"Primary driver", "2026-06-01 08:30 \u2192 \u2026", "Night shifts"},
       true},
      {"df-assignment-s2",
       "v2",
       "Ended",
       std::nullopt,
       {"Secondary driver", "2026-01-11 00:15 \u2192 2026-02-01 09:00"},
       false},
      {"df-assignment-s3", "v3", "Cancelled", std::nullopt, {"Primary driver", "\u2014 \u2192 \u2026"}, false},
      {"df-assignment-s4",
       "v4",
       "Not available",
       std::nullopt,
       {"Primary driver", "2026-03-01 13:00 \u2192 \u2026"},
       false},
  };
  for (const bool manager : {true, false}) {
    SCOPED_TRACE(manager ? "a manager" : "a reader");
    DriverScreenRig rig(manager ? kAsgManager : kAsgReader);
    rig.h.extraOverrides.push_back(app::orgTimezoneProvider.overrideWithValue(std::string("Africa/Algiers")));
    asgAnswer(rig);
    rig.open();
    ASSERT_TRUE(asgShowTab(rig));
    ASSERT_TRUE(rig.waitShown("df-assignment-s4"));
    EXPECT_EQ(rig.shows("df-assignments-add"), manager);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.row);
      auto* card = rig.findAs<app::FleetRowCard>(c.row);
      ASSERT_NE(card, nullptr);
      EXPECT_EQ(std::string(card->titleLabel().get_text()), c.title);
      ASSERT_NE(card->badge(), nullptr);
      EXPECT_EQ(std::string(card->badge()->get_text()), c.chip);
      std::vector<std::string> lines;
      for (auto* line : card->detailLabels()) lines.push_back(line->get_text());
      EXPECT_EQ(lines, c.lines);
      EXPECT_EQ(rig.shows(std::string(c.row) + "-end"), manager && c.endable);
    }
  }
}

TEST(DriverAssignmentsTab, OnlyAnActiveAssignmentIsGreen) {
  struct Case {
    const char* status;
    std::optional<fw::ui::Color> colour;
  };
  for (const Case& c : {Case{"active", app::kAssignmentActiveGreen}, Case{"ended", std::nullopt},
                        Case{"cancelled", std::nullopt}, Case{"Active", std::nullopt}}) {
    SCOPED_TRACE(c.status);
    app::DriverAssignment a;
    a.id = "s";
    a.vehicleId = "v";
    a.status = c.status;
    EXPECT_EQ(app::assignmentRowTexts(a, "UTC", "en").chipColour, c.colour);
  }
  EXPECT_EQ(app::kAssignmentActiveGreen, fw::ui::Color::rgb(0x10B981));
}

TEST(DriverAssignmentsTab, TheAssignFormSendsItsBodyAndTheListsFollow) {
  struct Case {
    const char* name;
    const char* notes;  // typed
    const char* bodyTail;
  };
  for (const Case& c : {Case{"with notes", "  Relief on Fridays ", R"(,"notes":"Relief on Fridays"})"},
                        Case{"without notes", "   ", "}"}}) {
    SCOPED_TRACE(c.name);
    DriverScreenRig rig(kAsgManager);
    asgAnswer(rig);
    rig.vehicles = {asgVehicle("v1", "Toupie 7", "16123 45", false), asgVehicle("v2", "Malaxeur 2", "", false)};
    rig.h.server.on("POST", "/api/v1/driver-vehicle-assignments", LoopbackReply::json(201, "{}"));
    rig.open();
    ASSERT_TRUE(asgShowTab(rig));
    ASSERT_TRUE(rig.waitShown("driver-no-truck"));
    ASSERT_TRUE(rig.waitShown("df-assignments-add"));
    ASSERT_TRUE(rig.waitFor([&] { return rig.vehicleLoads > 0; }));
    ui_test::pumpPending();
    rig.findAs<Gtk::Button>("df-assignments-add")->clicked();
    app::FleetFormSheet* sheet = asgSheet(rig);
    ASSERT_NE(sheet, nullptr);
    const auto& choices = sheet->input("vehicle")->field().choices;
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0], std::make_pair(std::string("v1"), std::string("Toupie 7 \u00B7 16123 45")));
    EXPECT_EQ(choices[1], std::make_pair(std::string("v2"), std::string("Malaxeur 2")));
    ASSERT_TRUE(rig.findAs<fw::ui::Dropdown>("ff-vehicle")->setSelected("v2"));
    ASSERT_TRUE(rig.findAs<fw::ui::Dropdown>("ff-type")->setSelected("secondary"));
    sheet->input("notes")->setText(c.notes);
    // Once sent, the server has put the driver on v2.
    rig.vehicles = {asgVehicle("v1", "Toupie 7", "16123 45", false), asgVehicle("v2", "Malaxeur 2", "", true)};
    const int vehicleLoads = rig.vehicleLoads;
    sheet->submit();
    ASSERT_TRUE(rig.waitFor([&] { return rig.sent("POST", "/api/v1/driver-vehicle-assignments").size() == 1; }));
    const std::string body = rig.sent("POST", "/api/v1/driver-vehicle-assignments")[0].body;
    const std::regex shape(
        R"(\{"orgId":"o1","driverId":"d1","vehicleId":"v2","assignmentType":"secondary","startsAt":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?Z"(.*))");
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(body, parts, shape)) << body;
    EXPECT_EQ(parts[2].str(), c.bodyTail);
    EXPECT_EQ(body.find("replaceCurrentPrimary"), std::string::npos);
    EXPECT_TRUE(rig.waitFor([&] { return asgReads(rig) == 2 && rig.vehicleLoads > vehicleLoads; }));
    EXPECT_TRUE(rig.waitShown("truck-link-v2"));
    EXPECT_EQ(rig.find("driver-no-truck"), nullptr);
  }
}

TEST(DriverAssignmentsTab, WithoutLoadedVehiclesTheChoiceIsRequired) {
  DriverScreenRig rig(kAsgManager);
  asgAnswer(rig);
  rig.open();
  ASSERT_TRUE(asgShowTab(rig));
  ASSERT_TRUE(rig.waitShown("df-assignments-add"));
  rig.findAs<Gtk::Button>("df-assignments-add")->clicked();
  app::FleetFormSheet* sheet = asgSheet(rig);
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->input("vehicle")->field().choices.empty());
  sheet->submit();
  // said beside the vehicle's choice, not in the sheet's line
  ASSERT_TRUE(rig.waitFor([&] { return sheet->input("vehicle")->error() == "Required"; }))
      << sheet->input("vehicle")->error();
  EXPECT_EQ(sheet->errorLine(), "");
  ui_test::pumpPending();
  EXPECT_TRUE(rig.sent("POST", "/api/v1/driver-vehicle-assignments").empty());
}

TEST(DriverAssignmentsTab, ARefusedEndStillReloadsTheLists) {
  DriverScreenRig rig(kAsgManager);
  asgAnswer(rig);
  rig.h.server.on("POST", "/api/v1/driver-vehicle-assignments/s1/end",
                  LoopbackReply::json(409, R"({"message": "Already ended"})"));
  rig.open();
  ASSERT_TRUE(asgShowTab(rig));
  ASSERT_TRUE(rig.waitShown("df-assignment-s1-end"));
  ASSERT_TRUE(rig.waitFor([&] { return asgReads(rig) == 1 && rig.vehicleLoads > 0; }));
  const int vehicleLoads = rig.vehicleLoads;
  rig.findAs<Gtk::Button>("df-assignment-s1-end")->clicked();
  ASSERT_TRUE(rig.waitShown("confirm"));
  rig.findAs<Gtk::Button>("confirm")->clicked();
  ASSERT_TRUE(rig.waitFor([&] { return rig.sent("POST", "/api/v1/driver-vehicle-assignments/s1/end").size() == 1; }));
  EXPECT_EQ(rig.sent("POST", "/api/v1/driver-vehicle-assignments/s1/end")[0].body, "{}");
  EXPECT_TRUE(rig.waitFor([&] { return rig.host.snackBars().text() == "Already ended"; }))
      << rig.host.snackBars().text();
  EXPECT_TRUE(rig.waitFor([&] { return asgReads(rig) == 2 && rig.vehicleLoads > vehicleLoads; }));
}
