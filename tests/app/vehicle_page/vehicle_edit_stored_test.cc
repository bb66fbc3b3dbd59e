// The vehicle edit sheet over a real offline store that holds the vehicle: a rename is
// queued, and the sheet says what the server made of it before it closes. A refusal is
// said in the sheet with the typed name kept, an accepted change is said saved, and a
// change that cannot reach the server is said to be waiting.
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <optional>
#include <string>

#include "app/concrete_trips/stored_concrete_rig.h"
#include "data/fleet/api_vehicle.h"
#include "features/fleet/vehicle_page/vehicle_edit_sheet.h"
#include "features/fleet/vehicle_page/vehicle_edit_sheet_slot.h"
#include "json/json_members.h"

namespace {

using fw::Json;
using testsupport::LoopbackReply;

const char* kStoredVehicle = "/api/v1/vehicles/v1";
const char* kStoredServerRow = R"({"vehicle": {"id": "v1", "name": "Benne 01", "version": 4}})";

fw::Task<void> editVehicle(Gtk::Widget* context, fw::ProviderContainer* container, std::optional<bool>* saved,
                           fw::LifetimeToken alive) {
  app::ApiVehicle vehicle;
  vehicle.id = "v1";
  vehicle.name = "Benne 01";
  vehicle.organizationId = shared_data::kOrg;
  *saved = co_await app::showVehicleEditSheet(context, container, vehicle, alive);
}

struct StoredEditRig : storedconcrete::StoredConcreteRig {
  explicit StoredEditRig(bool offline) : StoredConcreteRig({"vehicles.read", "vehicles.update"}, {}, "/home", offline) {
    openStore();
    putServerRow("vehicles", Json{{"id", "v1"}, {"name", "Benne 01"}, {"version", 4}});
    markReady("vehicles");
    onStore([](fw::Connection& c) { app::RowTables::writeMeta(c, "cursor", "7"); });
    server.on("GET", kStoredVehicle, LoopbackReply::json(200, kStoredServerRow));
    server.on("GET", "/api/v1/sync/changes", LoopbackReply::json(200, R"({"cursor": "7", "changes": []})"));
  }
  // Renames "Benne 01" to "Benne 01 bis" in the sheet and presses Save. An accepted save
  // may close the sheet before this returns.
  bool rename() {
    auto& context = show(*Gtk::make_managed<Gtk::Label>("page"), 900, 900);
    fw::spawn(editVehicle(&context, &container(), &saved, lifetime.token()), "stored vehicle edit: ");
    if (!waitShown("veh-edit-save")) return false;
    findAs<Gtk::Entry>("veh-name-entry")->set_text("Benne 01 bis");
    return press("veh-edit-save");
  }
  std::optional<std::string> localName() {
    auto held = row("vehicles", "v1");
    if (!held) return std::nullopt;
    return fw::json::text(held->data, "name");
  }

  std::optional<bool> saved;
  fw::Lifetime lifetime;
};

}  // namespace

TEST(VehicleEditStored, ARefusedRenameIsSaidInTheSheetWithTheTypedNameKept) {
  struct Case {
    const char* name;
    int status;
    const char* answer;
    std::string shown;
  };
  const Case cases[] = {
      {"for want of a right", 403, R"({"error": "forbidden", "message": "Forbidden"})",
       "The server refused this change: your role in this company may not make it. Ask an administrator for this "
       "right, then save again."},
      {"in the server's words", 422, R"({"error": "invalid", "message": "This name is already used"})",
       "This name is already used"},
      {"with a bare status", 422, "{}", "The server refused this change. Check the fields, then save again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoredEditRig rig(false);
    rig.server.on("PATCH", kStoredVehicle, LoopbackReply::json(c.status, c.answer));
    ASSERT_TRUE(rig.rename());
    // Looked up each time: a sheet that closed is gone.
    const auto sheet = [&] { return rig.findAs<app::VehicleEditSheet>("vehicle-edit-sheet"); };
    ASSERT_TRUE(rig.waitFor([&] { return !sheet() || !sheet()->saving(); }));
    ASSERT_TRUE(sheet() && rig.shows("vehicle-edit-sheet")) << "the sheet stays open";
    EXPECT_EQ(sheet()->errorLine(), c.shown);
    EXPECT_EQ(rig.findAs<Gtk::Entry>("veh-name-entry")->get_text(), "Benne 01 bis");
    EXPECT_FALSE(rig.saved.has_value());
    EXPECT_NE(rig.snack(), "Vehicle updated.");
    EXPECT_EQ(rig.requestsTo("PATCH", kStoredVehicle).size(), 1u);
    EXPECT_EQ(rig.localName(), std::optional<std::string>("Benne 01")) << "the list shows the server's name";
    EXPECT_EQ(rig.outboxCount(), 0);
  }
}

TEST(VehicleEditStored, AnAcceptedRenameIsSavedAndAnUnsentOneIsSaidToWait) {
  struct Case {
    const char* name;
    bool offline;
    std::string snack;
    std::int64_t queued;
  };
  const Case cases[] = {
      {"accepted", false, "Vehicle updated.", 0},
      {"the server cannot be reached", true, "Saved on this computer. The change is sent once the connection is back.",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoredEditRig rig(c.offline);
    rig.server.on("PATCH", kStoredVehicle,
                  LoopbackReply::json(200, R"({"vehicle": {"id": "v1", "name": "Benne 01 bis", "version": 5}})"));
    ASSERT_TRUE(rig.rename());
    ASSERT_TRUE(rig.waitFor([&] { return rig.saved.has_value(); }));
    EXPECT_TRUE(*rig.saved);
    EXPECT_TRUE(rig.waitFor([&] { return rig.snack() == c.snack; })) << rig.snack();
    EXPECT_EQ(rig.outboxCount(), c.queued);
    EXPECT_EQ(rig.localName(), std::optional<std::string>("Benne 01 bis"));
  }
}
