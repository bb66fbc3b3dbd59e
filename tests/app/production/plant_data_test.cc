// The plant's machines, equipment and silos against a loopback server: what each answer
// reads to, the queries, and the bodies of a machine change, an equipment check and a new
// silo.
#include <gtest/gtest.h>

#include <http/http_exception.h>
#include <json/format_error.h>

#include <nlohmann/json.hpp>

#include <chrono>

#include "app/data/shared_data_rig.h"
#include "data/orgs/org_providers.h"
#include "data/production/plant_data.h"
#include "data/production/production_api.h"
#include "data/sync/permission_snapshot.h"

using namespace shared_data;

namespace {

// Base for the tests below: it leaves out the offline store and fixes the effective organisation
// at construction, so a request depends on the arguments, the canned replies and `withOrg`. A test
// registers a loopback reply, settles a provider or runs an API call on the container, then checks
// the value or the request the server recorded. With `withOrg` false the override holds nullopt:
// the machines query is then empty and a new silo sends a null orgId.
struct PlantDataRig : DataRig {
  explicit PlantDataRig(bool withOrg = true) {
    withoutStore();
    std::optional<std::string> org;
    if (withOrg) org = kOrg;
    extraOverrides.push_back(app::effectiveOrgIdProvider.overrideWithValue(org));
  }
  // The last matching request is the one read. When there is none, the placeholder text makes the
  // comparison fail legibly instead of calling back() on an empty list.
  std::string sentBody(const char* method, const std::string& path) {
    const auto sent = requestsTo(method, path);
    return sent.empty() ? "<nothing sent>" : sent.back().body;
  }
};

}  // namespace

TEST(PlantData, MachinesReadWithTheirDefaultsAndPlaces) {
  PlantDataRig rig;
  // The second machine has a text location, a list as its trip and a null driver, the third lacks
  // most members, and the fourth is no object at all. Only the fourth is dropped, which is why
  // three machines are expected from four entries.
  rig.server.on("GET", "/api/v1/plant/engins", LoopbackReply::json(200, R"({
    "engins": [
      {"id": "e1", "name": "Toupie 1", "plate": "123-45", "status": "maintenance", "version": 4, "kind": "mixer",
       "driver": {"name": "Karim"}, "location": {"type": "construction_site", "id": "cs1", "name": "Tower", "isBase": false},
       "activeTrip": {"requestNumber": "CMD-9", "customer": "ACME", "status": "loaded"}},
      {"id": 7, "locationSource": "gps", "location": "somewhere", "activeTrip": [1], "driver": null},
      {"kind": "pump", "locationSource": "GPS"},
      "junk"],
    "places": {"sites": [{"id": "s1", "name": "Base"}, {"id": 3, "name": null}, "junk"],
               "constructionSites": [{"id": "cs2", "name": 5, "customer": "ACME"}, {"id": "cs3", "customer": ""}]}})"));
  const app::EnginsAnswer answer = rig.settled(app::enginsProvider);
  ASSERT_EQ(answer.engins.size(), 3u);
  const app::Engin& first = answer.engins[0];
  EXPECT_EQ(first.version, 4);
  EXPECT_EQ(first.plate, "123-45");
  EXPECT_EQ(first.driverName, "Karim");
  EXPECT_EQ(first.locationType, "construction_site");
  EXPECT_EQ(first.locationId, "cs1");
  EXPECT_EQ(first.locationName, "Tower");
  EXPECT_FALSE(first.atBase);
  EXPECT_FALSE(first.gpsLocated);
  EXPECT_EQ(first.activeOrder, "CMD-9");
  EXPECT_EQ(first.activeCustomer, "ACME");
  // A machine in maintenance counts as down, while the third machine, which has no status, does
  // not.
  EXPECT_TRUE(first.isDown());
  // The whole machine is compared with a default one that has only its id and GPS flag set. A
  // location, trip or driver of the wrong shape must therefore leave the other fields at their
  // defaults, and the numeric id 7 must read as text.
  app::Engin second;
  second.id = "7";
  second.gpsLocated = true;
  EXPECT_EQ(answer.engins[1], second);
  EXPECT_EQ(answer.engins[2].kind, "pump");
  EXPECT_EQ(answer.engins[2].id, "");
  EXPECT_EQ(answer.engins[2].version, 1);
  // The source is matched by case: "gps" on the second machine sets the flag, "GPS" on this one
  // does not.
  EXPECT_FALSE(answer.engins[2].gpsLocated);
  EXPECT_FALSE(answer.engins[2].isDown());
  // Sites come first, then construction sites, which the third member marks with true. Numbers
  // become text (3 to "3", 5 to "5"), a null or missing name becomes empty, the stray "junk" is
  // skipped, and an empty customer reads as nullopt, like a missing one.
  EXPECT_EQ(answer.places, (std::vector<app::EnginPlace>{{"s1", "Base", false, std::nullopt},
                                                         {"3", "", false, std::nullopt},
                                                         {"cs2", "5", true, "ACME"},
                                                         {"cs3", "", true, std::nullopt}}));
  EXPECT_EQ(rig.requestsTo("GET", "/api/v1/plant/engins").at(0).rawQuery, "orgId=org-1");
}

TEST(PlantData, AnswersWithoutListsReadEmptyAndAStrayDriverFailsTheLoad) {
  // A null body, lists replaced by other containers and an object in place of the sites all give
  // an empty answer, not a failed load.
  for (const char* body : {"null", R"({"engins": {}, "places": []})", R"({"places": {"sites": {}}})"}) {
    SCOPED_TRACE(body);
    PlantDataRig rig(false);
    rig.server.on("GET", "/api/v1/plant/engins", LoopbackReply::json(200, body));
    const app::EnginsAnswer answer = rig.settled(app::enginsProvider);
    EXPECT_TRUE(answer.engins.empty());
    EXPECT_TRUE(answer.places.empty());
    EXPECT_EQ(rig.requestsTo("GET", "/api/v1/plant/engins").at(0).rawQuery, "");
  }
  // A driver given as plain text is treated more strictly than a text location: it fails the whole
  // load, where a null driver is simply read as none.
  PlantDataRig rig;
  rig.server.on("GET", "/api/v1/plant/engins",
                LoopbackReply::json(200, R"({"engins": [{"id": "e1", "driver": "Karim"}]})"));
  EXPECT_TRUE(rig.failureOf(app::enginsProvider));
}

TEST(PlantData, AMachineChangeSendsItsVersionAndOnlyWhatChanged) {
  // `place` alone cannot tell "leave it as it is" from "now nowhere", since both are nullopt.
  // `placeChanged` separates them: false leaves location out of the body, true sends it as null.
  struct Case {
    const char* name;
    std::optional<app::EnginPlace> place;
    bool placeChanged;
    std::optional<std::string> status, reason;
    const char* body;
  };
  // The bodies are compared as text, so the order of members counts: version, status, location,
  // reason. The reason is trimmed first ("  flat tyre " becomes "flat tyre") and is left out when
  // nothing remains, as for "" and "   ".
  const std::vector<Case> cases = {
      {"state only", std::nullopt, false, "breakdown", std::nullopt, R"({"expectedVersion":3,"status":"breakdown"})"},
      {"own site", app::EnginPlace{"s/1", "Base"}, true, std::nullopt, "",
       R"({"expectedVersion":3,"location":{"siteId":"s/1"}})"},
      {"construction site", app::EnginPlace{"cs1", "Tower", true}, true, std::nullopt, "  flat tyre ",
       R"({"expectedVersion":3,"location":{"constructionSiteId":"cs1"},"reason":"flat tyre"})"},
      {"no place", std::nullopt, true, "available", "   ",
       R"({"expectedVersion":3,"status":"available","location":null})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlantDataRig rig;
    // The id "e 1" must be percent-encoded in the path, or this route would not match. The site id
    // "s/1" travels in the body and keeps its slash.
    rig.server.on("PATCH", "/api/v1/plant/engins/e%201", LoopbackReply::json(200, "{}"));
    auto api = rig.container().read(app::productionApiProvider);
    std::optional<fw::Json> location;
    // enginLocation picks the key from the place's construction flag: true gives
    // constructionSiteId, false gives siteId.
    if (c.place) location = app::enginLocation(*c.place);
    rig.run(api->updateEngin("e 1", location, c.placeChanged, 3, c.status, c.reason));
    EXPECT_EQ(rig.sentBody("PATCH", "/api/v1/plant/engins/e%201"), c.body);
  }
}

// The answer to a machine's change comes back typed: the order of the trip a breakdown
// leaves loaded, or nothing; an answer of another shape fails the change.
TEST(PlantData, AMachineChangeAnswersWithTheLoadedOrderItLeaves) {
  struct Case {
    const char* answer;
    std::optional<std::string> order;
  };
  // No body, a null body, and a trip that is missing, null or not an object all mean that no
  // loaded order is left. A numeric request number is turned into text, so 42 reads "42".
  const std::vector<Case> cases = {
      {"", std::nullopt},
      {"null", std::nullopt},
      {"{}", std::nullopt},
      {R"({"activeTrip": null})", std::nullopt},
      {R"({"activeTrip": 4})", std::nullopt},
      {R"({"activeTrip": {"requestNumber": "CMD-12"}})", "CMD-12"},
      {R"({"activeTrip": {"requestNumber": 42}})", "42"},
      {R"({"activeTrip": {}})", "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    PlantDataRig rig;
    rig.server.on("PATCH", "/api/v1/plant/engins/e1", LoopbackReply::json(200, c.answer));
    auto api = rig.container().read(app::productionApiProvider);
    const app::EnginUpdate update = rig.run(api->updateEngin("e1", std::nullopt, false, 3, "breakdown"));
    EXPECT_EQ(update.loadedOrderNumber, c.order);
  }
  // These are valid JSON but neither an object nor null. The call throws instead of returning an
  // empty update, so a caller cannot take them for success.
  for (const char* answer : {"[1]", "7", R"("done")"}) {
    SCOPED_TRACE(answer);
    PlantDataRig rig;
    rig.server.on("PATCH", "/api/v1/plant/engins/e1", LoopbackReply::json(200, answer));
    auto api = rig.container().read(app::productionApiProvider);
    EXPECT_THROW(rig.run(api->updateEngin("e1", std::nullopt, false, 3, "breakdown")), fw::FormatError);
  }
}

TEST(PlantData, EquipmentAndSilosRead) {
  PlantDataRig rig;
  // The bare 4 is skipped, a missing status falls back to "operational", and "yesterday" leaves
  // the check time unset without failing the list.
  rig.server.on("GET", "/api/v1/plant/equipment", LoopbackReply::json(200, R"({"equipment": [
      {"id": "q1", "name": "Mixer", "status": "down", "kind": "mixer", "lastCheckAt": "2025-03-07T13:05:00Z"},
      {"name": "Scale", "lastCheckAt": "yesterday"}, 4]})"));
  rig.server.on("GET", "/api/v1/plant/materials", LoopbackReply::json(200, R"({"materials": [
      {"id": "m1", "name": "Cement A", "unit": "t", "capacity": 40, "level": 12.5, "needToday": 9, "shortBy": 3,
       "lowThreshold": 10},
      {"id": "m2", "name": "Water"}]})"));
  const std::vector<app::PlantEquipment> equipment = rig.settled(app::plantEquipmentProvider);
  ASSERT_EQ(equipment.size(), 2u);
  EXPECT_EQ(equipment[0].status, "down");
  ASSERT_TRUE(equipment[0].lastCheckAt);
  // The hour is read after conversion to UTC, so it is 13 whatever zone the machine running the
  // test is in.
  EXPECT_EQ(equipment[0].lastCheckAt->to_utc().get_hour(), 13);
  EXPECT_EQ(equipment[0].lastCheckAt->get_utc_offset(), Glib::DateTime::create_now_local().get_utc_offset());
  EXPECT_EQ(equipment[1].id, "");
  EXPECT_EQ(equipment[1].status, "operational");
  EXPECT_FALSE(equipment[1].lastCheckAt);
  const std::vector<app::BoardMaterial> silos = rig.settled(app::plantMaterialsProvider);
  ASSERT_EQ(silos.size(), 2u);
  // Both zeros before the threshold are expected even though the answer carries needToday 9 and
  // shortBy 3. For the second silo a missing capacity or level reads 0, while a missing threshold
  // stays nullopt, distinct from a threshold of 0.
  EXPECT_EQ(silos[0], (app::BoardMaterial{"m1", "Cement A", "t", 40, 12.5, 0, 0, 10.0}));
  EXPECT_EQ(silos[1], (app::BoardMaterial{"m2", "Water", "", 0, 0, 0, 0, std::nullopt}));
  EXPECT_EQ(rig.requestsTo("GET", "/api/v1/plant/materials").at(0).rawQuery, "orgId=org-1");
  // One body serves both routes. Each provider looks for its own key and must read null, {} or "x"
  // there as an empty list.
  for (const char* body : {"null", R"({"equipment": {}, "materials": "x"})"}) {
    SCOPED_TRACE(body);
    PlantDataRig empty;
    empty.server.on("GET", "/api/v1/plant/equipment", LoopbackReply::json(200, body));
    empty.server.on("GET", "/api/v1/plant/materials", LoopbackReply::json(200, body));
    EXPECT_TRUE(empty.settled(app::plantEquipmentProvider).empty());
    EXPECT_TRUE(empty.settled(app::plantMaterialsProvider).empty());
  }
}

TEST(PlantData, ChecksAndNewSilosSendTheirBodies) {
  struct CheckCase {
    const char* note;
    const char* body;
  };
  // The note is trimmed before it is sent, and a blank one leaves the member out entirely.
  for (const CheckCase& c : {CheckCase{"", R"({"status":"warning"})"}, CheckCase{"   ", R"({"status":"warning"})"},
                             CheckCase{"  oil low ", R"({"status":"warning","note":"oil low"})"}}) {
    SCOPED_TRACE(c.note);
    PlantDataRig rig;
    // The slash in "q/1" has to be sent as %2F, otherwise it would split the id into two path
    // segments.
    rig.server.on("POST", "/api/v1/plant/equipment/q%2F1/check", LoopbackReply::json(200, "{}"));
    // The snapshot is stored as JSON text under a key ending in the organisation's id, before the
    // check runs, because the permission header expected below takes its id from it.
    rig.store.values["local_first.snapshot.org-1"] =
        app::PermissionSnapshot{"snap-1", "org-1", std::chrono::system_clock::now() + std::chrono::hours(1)}
            .toJson()
            .dump();
    auto api = rig.container().read(app::productionApiProvider);
    rig.run(api->check("q/1", "warning", c.note, "k-1"));
    EXPECT_EQ(rig.sentBody("POST", "/api/v1/plant/equipment/q%2F1/check"), c.body);
    // A check sent again is the same check, judged by the rights the device registered with.
    const auto sent = rig.requestsTo("POST", "/api/v1/plant/equipment/q%2F1/check");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].header("Idempotency-Key"), "k-1");
    EXPECT_EQ(sent[0].header("X-Permission-Snapshot"), "snap-1");
  }
  struct SiloCase {
    bool withOrg;
    std::optional<double> low;
    const char* body;
  };
  // The two optional values differ when absent: without an organisation orgId is still sent, as
  // null, but without a low level lowThreshold is left out. The name loses its surrounding blanks.
  for (
      const SiloCase& c :
      {SiloCase{
           true, 10,
           R"({"orgId":"org-1","name":"Silo A","kind":"cement","unit":"t","capacity":12.5,"level":0,"lowThreshold":10})"},
       SiloCase{false, std::nullopt,
                R"({"orgId":null,"name":"Silo A","kind":"cement","unit":"t","capacity":12.5,"level":0})"}}) {
    SCOPED_TRACE(c.body);
    PlantDataRig rig(c.withOrg);
    rig.server.on("POST", "/api/v1/plant/materials", LoopbackReply::json(201, "{}"));
    auto api = rig.container().read(app::productionApiProvider);
    rig.run(api->createMaterial("cement", c.low, "  Silo A ", "t", 12.5, 0));
    const auto sent = rig.requestsTo("POST", "/api/v1/plant/materials");
    ASSERT_EQ(sent.size(), 1u);
    // Members in order; numbers compared as numbers.
    const fw::Json body = fw::Json::parse(sent[0].body);
    const fw::Json expected = fw::Json::parse(c.body);
    EXPECT_EQ(body, expected);
    std::vector<std::string> keys, expectedKeys;
    for (auto it = body.begin(); it != body.end(); ++it) keys.push_back(it.key());
    for (auto it = expected.begin(); it != expected.end(); ++it) expectedKeys.push_back(it.key());
    EXPECT_EQ(keys, expectedKeys);
  }
}

TEST(PlantData, AKindSetsItsUnit) {
  struct Case {
    const char* kind;
    const char* current;
    const char* unit;
  };
  // Water and admixture force litres, sand and gravel force tonnes, and the other kinds keep the
  // current unit. Each forced row starts from another unit, so returning the current one unchanged
  // would fail there.
  for (const Case& c :
       {Case{"water", "t", "l"}, Case{"admixture", "kg", "l"}, Case{"sand", "l", "t"}, Case{"gravel", "m3", "t"},
        Case{"filler", "l", "l"}, Case{"cement", "kg", "kg"}, Case{"other", "m3", "m3"}}) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(app::unitForKind(c.kind, c.current), c.unit);
  }
}
