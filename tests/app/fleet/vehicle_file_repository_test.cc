// The vehicle file's repository against a loopback server: what each operation sends and
// what it makes of the answer, refusals as ApiFailure, and ids that cannot be one path
// segment.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/data/shared_data_rig.h"
#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "data/fleet/vehicle_file_repository.h"
#include "data/sync/permission_snapshot.h"

using app::DioVehicleFileRepository;
using namespace shared_data;

namespace {

using VehicleOperation = std::function<fw::Task<std::string>(const DioVehicleFileRepository&)>;

// Awaits a list operation and joins its rows' ids with commas, so that one string shows which rows
// were kept and in what order. An empty list gives "", and T needs a string member named id.
template <class T>
fw::Task<std::string> vehicleListIds(fw::Task<std::vector<T>> task) {
  const std::vector<T> rows = co_await std::move(task);
  std::string ids;
  for (const auto& row : rows) ids += (ids.empty() ? "" : ",") + row.id;
  co_return ids;
}
// Does the same for specifications, which are told apart by key.
fw::Task<std::string> specKeys(fw::Task<std::vector<app::VehicleSpec>> task) {
  const std::vector<app::VehicleSpec> rows = co_await std::move(task);
  std::string keys;
  for (const auto& row : rows) keys += (keys.empty() ? "" : ",") + row.key;
  co_return keys;
}
// Gives a write without a result the string type that VehicleOperation asks for. "done" is
// returned only when the awaited task ends without throwing.
fw::Task<std::string> vehicleWritten(fw::Task<void> task) {
  co_await std::move(task);
  co_return std::string("done");
}
// The prefix keeps an empty id visible in a failure message: an answer from which no id is read
// gives "id=", not an empty text.
fw::Task<std::string> newVehicleId(fw::Task<std::string> task) { co_return "id=" + co_await std::move(task); }

// Puts a permission snapshot for the organisation into the store before any repository is built,
// since repository() reads the snapshots provider from the container.
struct VehicleRepositoryRig : DataRig {
  VehicleRepositoryRig() {
    withoutStore();
    // The expiry is counted from now, so the snapshot is still valid while a case runs. Its id,
    // "snap-1", is the value a new reading has to carry in its header.
    store.values["local_first.snapshot." + kOrg] =
        app::PermissionSnapshot{"snap-1", kOrg, std::chrono::system_clock::now() + std::chrono::hours(1)}
            .toJson()
            .dump();
  }
  // Built over the rig's container, so the rig has to outlive it. The tests declare the rig first,
  // which destroys the repository before it.
  DioVehicleFileRepository repository() {
    return DioVehicleFileRepository(container().read(app::apiProvider),
                                    container().read(app::permissionSnapshotsProvider), kOrg);
  }
};

// The path of the id "a/b": its slash is sent as %2F, so the id stays one segment instead of
// adding another level to the path.
const std::string kVehicle = "/api/v1/vehicles/a%2Fb";

}  // namespace

TEST(VehicleFileRepository, EveryOperationSendsItsRequestAndReadsItsAnswer) {
  struct Case {
    const char* name;
    VehicleOperation operation;
    const char* method;
    std::string path;
    // The raw query, compared as text, so the order of its parameters counts.
    const char* query;
    LoopbackReply reply;
    std::string result;
    std::optional<std::string> body;  // exact text; none: no body
  };
  // What is left empty here has to be missing from the sent body, neither null nor "". The body's
  // "status":"completed" comes from the repository, as the draft holds no such value.
  app::InspectionDraft draft{"pre_trip", {{"tires", "ok", std::nullopt}}, std::nullopt, ""};
  // Only two fields are set, and the expected body holds just those two: unset ones are left out.
  app::VehicleDraft vehicle;
  vehicle.orgId = "o1";
  vehicle.name = "T7";
  // The answers also cover wrong shapes. An entry that is no object is skipped, so 4 between two
  // specifications leaves "Drum,Axles"; a numeric id 1 is read as "1"; an object or a bare list
  // where a named list belongs reads as no rows, without an exception.
  const std::vector<Case> cases = {
      {"specifications", [](auto& r) { return specKeys(r.specifications("a/b")); }, "GET", kVehicle + "/specifications",
       "", LoopbackReply::json(200, R"({"specifications": [{"key": "Drum"}, 4, {"key": "Axles"}]})"), "Drum,Axles",
       std::nullopt},
      {"replace specifications",
       [](auto& r) {
         // Keys and units are trimmed: " Drum " goes out as "Drum" and " m³ " as "m³". The unit of
         // two spaces is empty once trimmed, so the Axles item has no unit member.
         return vehicleWritten(r.replaceSpecifications("a/b", {{" Drum ", "9", " m³ "}, {"Axles", "3", "  "}}));
       },
       "PUT", kVehicle + "/specifications", "", LoopbackReply::json(200, "{}"), "done",
       R"({"items":[{"key":"Drum","value":"9","unit":"m³"},{"key":"Axles","value":"3"}]})"},
      {"replace with nothing", [](auto& r) { return vehicleWritten(r.replaceSpecifications("a/b", {})); }, "PUT",
       kVehicle + "/specifications", "", LoopbackReply::json(200, "{}"), "done", R"({"items":[]})"},
      {"inspections, page 2", [](auto& r) { return vehicleListIds(r.inspections("a/b", 2)); }, "GET",
       kVehicle + "/inspections", "page=2&limit=50",
       LoopbackReply::json(200, R"({"inspections": [{"id": 1}, "x", {"id": "i2"}]})"), "1,i2", std::nullopt},
      {"inspections as an object", [](auto& r) { return vehicleListIds(r.inspections("a/b", 1)); }, "GET",
       kVehicle + "/inspections", "page=1&limit=50", LoopbackReply::json(200, R"({"inspections": {}})"), "",
       std::nullopt},
      {"odometer", [](auto& r) { return vehicleListIds(r.odometer("a/b", 1)); }, "GET", kVehicle + "/odometer",
       "page=1&limit=50", LoopbackReply::json(200, R"({"readings": [{"id": "r1"}]})"), "r1", std::nullopt},
      {"status history as a bare list", [](auto& r) { return vehicleListIds(r.statusHistory("a/b", 3)); }, "GET",
       kVehicle + "/status-history", "page=3&limit=50", LoopbackReply::json(200, R"([{"id": "s1"}])"), "",
       std::nullopt},
      {"status history", [](auto& r) { return vehicleListIds(r.statusHistory("a/b", 1)); }, "GET",
       kVehicle + "/status-history", "page=1&limit=50", LoopbackReply::json(200, R"({"history": [{"id": "s1"}]})"),
       "s1", std::nullopt},
      {"create inspection", [draft](auto& r) { return vehicleWritten(r.createInspection("a/b", draft)); }, "POST",
       kVehicle + "/inspections", "", LoopbackReply::json(201, R"({"inspection": {}})"), "done",
       R"({"inspectionType":"pre_trip","status":"completed","items":[{"checklistItem":"tires","result":"ok"}]})"},
      {"add a reading", [](auto& r) { return vehicleWritten(r.addOdometer("a/b", 1234.5, "k-1")); }, "POST",
       kVehicle + "/odometer", "", LoopbackReply::json(201, "{}"), "done",
       R"({"readingValue":1234.5,"source":"manual"})"},
      {"change status with a reason",
       [](auto& r) { return vehicleWritten(r.changeStatus("a/b", "maintenance", " oil ")); }, "PATCH",
       kVehicle + "/status", "", LoopbackReply::json(200, "{}"), "done", R"({"status":"maintenance","reason":"oil"})"},
      {"change status with a blank reason",
       [](auto& r) { return vehicleWritten(r.changeStatus("a/b", "available", "  ")); }, "PATCH", kVehicle + "/status",
       "", LoopbackReply::json(200, "{}"), "done", R"({"status":"available"})"},
      {"create a vehicle", [vehicle](auto& r) { return newVehicleId(r.createVehicle(vehicle)); }, "POST",
       "/api/v1/vehicles", "", LoopbackReply::json(201, R"({"vehicle": {"id": 42}})"), "id=42",
       R"({"orgId":"o1","name":"T7"})"},
      {"a created vehicle with its id at the top",
       [vehicle](auto& r) { return newVehicleId(r.createVehicle(vehicle)); }, "POST", "/api/v1/vehicles", "",
       LoopbackReply::json(201, R"({"id": "v9"})"), "id=", R"({"orgId":"o1","name":"T7"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new server for each case keeps the request count below to that case alone.
    VehicleRepositoryRig rig;
    rig.server.on(c.method, c.path, c.reply);
    const DioVehicleFileRepository repository = rig.repository();
    EXPECT_EQ(rig.run(c.operation(repository)), c.result);
    // Fatal, because the next line reads element 0. It also shows that an operation sends a single
    // request: replaceSpecifications does not read the list first, that is left to its caller.
    ASSERT_EQ(rig.server.requests().size(), 1u);
    const RecordedRequest& sent = rig.server.requests()[0];
    EXPECT_EQ(sent.method, c.method);
    EXPECT_EQ(sent.path, c.path);
    EXPECT_EQ(sent.rawQuery, c.query);
    // No operation ties its request to a version of the stored data, so a replace puts its items
    // in place of whatever is there.
    EXPECT_EQ(sent.header("If-Match"), std::nullopt);
    // Method and path together single out the new reading: the GET of readings shares the path,
    // and the other POSTs go elsewhere.
    EXPECT_EQ(sent.header("Idempotency-Key"), c.method == std::string("POST") && c.path == kVehicle + "/odometer"
                                                  ? std::optional<std::string>("k-1")
                                                  : std::nullopt);
    // A reading may reach the server late: it is judged by the rights the device registered with.
    EXPECT_EQ(sent.header("X-Permission-Snapshot"), c.method == std::string("POST") && c.path == kVehicle + "/odometer"
                                                        ? std::optional<std::string>("snap-1")
                                                        : std::nullopt);
    // Bodies are compared as text, so the order of the members and the form of numbers such as
    // 1234.5 are checked too.
    if (c.body) {
      EXPECT_EQ(sent.body, *c.body);
    } else {
      EXPECT_EQ(sent.body, "");
    }
  }
}

TEST(VehicleFileRepository, RefusalsAreApiFailuresAndBadIdsSendNothing) {
  {
    VehicleRepositoryRig rig;
    rig.server.on("PATCH", kVehicle + "/status", LoopbackReply::json(403, R"({"error": "forbidden"})"));
    const DioVehicleFileRepository repository = rig.repository();
    // A plain try block, since the status code has to be read from the caught failure. ADD_FAILURE
    // covers the call that returns normally.
    try {
      rig.run(repository.changeStatus("a/b", "available", std::nullopt));
      ADD_FAILURE() << "no failure";
    } catch (const app::ApiFailure& failure) {
      EXPECT_EQ(failure.statusCode(), 403);
    }
  }
  // Percent-encoding cannot help these ids. An empty one leaves a double slash, and dot segments
  // are resolved away in a URL: "/vehicles/../specifications" would end at "/specifications",
  // outside the vehicles.
  for (const char* id : {"", ".", ".."}) {
    SCOPED_TRACE(id);
    VehicleRepositoryRig rig;
    const DioVehicleFileRepository repository = rig.repository();
    EXPECT_THROW(rig.run(repository.specifications(id)), std::invalid_argument);
    EXPECT_THROW(rig.run(repository.inspections(id, 1)), std::invalid_argument);
    EXPECT_THROW(rig.run(repository.addOdometer(id, 5, "k-1")), std::invalid_argument);
    EXPECT_THROW(rig.run(repository.replaceSpecifications(id, {})), std::invalid_argument);
    // The ids are refused before anything is sent, for reads and writes alike.
    EXPECT_TRUE(rig.server.requests().empty());
  }
}
