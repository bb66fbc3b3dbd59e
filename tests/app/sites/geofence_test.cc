// Zones: a row's shape read as the server and the store write it, written back, and the
// repository against a loopback server and a real encrypted store: the checks before any
// request, queued and sent writes with their version header, the list local first and
// the store handed over only for its own organisation.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "data/geofences/geofence.h"
#include "data/geofences/geofence_providers.h"
#include "data/geofences/geofence_repository.h"
#include "data/orgs/org_providers.h"
#include "data/sync/outbox_table.h"

using app::Geofence;
using app::GeofenceShape;
using fw::map::LatLng;
using namespace shared_data;

namespace {

// Parses the text first, so the row holds the shape as an object. Id and name are fixed, since
// only the shape matters to the callers.
Geofence zoneOf(const std::string& geojsonText) {
  return Geofence::fromRow(Json{{"id", "g1"}, {"name", "Zone"}, {"geojson", Json::parse(geojsonText)}});
}

// The flag picks between the two ways the repository works: over a local store that can queue
// writes, or straight to the server.
struct GeofenceRig : DataRig {
  explicit GeofenceRig(bool store) {
    if (store) {
      withStore();
      // The runs that local writes start find the server unavailable, so queued writes stay.
      server.on("*", "/api/v1/sync/*", LoopbackReply::json(503, "{}"));
    } else {
      withoutStore();
    }
  }
  app::GeofenceRepository repository() {
    // Without a database the repository gets a null store and sends every call to the server.
    return app::GeofenceRepository(container().read(app::apiProvider), db ? openStore() : nullptr);
  }
  std::vector<app::OutboxEntry> outbox() {
    return onStore([](fw::Connection& c) { return app::OutboxTable::all(c); });
  }
  // Turns a refused save into "status message", such as "400 A zone needs a name", and a
  // successful one into nullopt, so a table can hold both. Only ApiFailure is caught; another
  // exception fails the test.
  std::optional<std::string> failure(fw::Task<Geofence> task) {
    try {
      run(std::move(task));
    } catch (const app::ApiFailure& e) {
      return std::to_string(e.statusCode().value_or(0)) + " " + e.message().value_or("");
    }
    return std::nullopt;
  }
};

}  // namespace

// The cases fix what counts as watched: a circle needs a centre and a radius above 0 and up to
// 100,000 m, and a polygon needs at least three usable points. A value that cannot be used is left
// empty and the rest of the zone is still read.
TEST(Geofence, FromRowReadsEachShapeAndDropsWhatItCannotUse) {
  struct Case {
    const char* what;
    Json row;
    GeofenceShape shape;
    std::optional<LatLng> center;
    std::optional<double> radius;
    std::size_t points;
    bool watched;
    std::int64_t version;
  };
  // Pairs are longitude first, so the first point is latitude 36.7, longitude 3.0.
  const Json ring = Json::parse("[[3.0, 36.7], [3.1, 36.7], [3.1, 36.8]]");
  // Keys in extra are added to the row or replace one already there, which is how the version
  // cases set theirs.
  const auto row = [](Json geojson, Json extra = Json::object()) {
    Json r{{"id", "g1"}, {"name", "Z"}, {"geojson", std::move(geojson)}};
    for (auto& [k, v] : extra.items()) r[k] = v;
    return r;
  };
  // Centres are read longitude first with no attempt to guess a swapped pair: {36.75, 3.05}
  // becomes latitude 3.05, longitude 36.75. A text radius "250" is accepted, but a text version
  // "3" reads as 0. Two rings give no points at all, and a shape that cannot be parsed gives an
  // empty circle.
  const std::vector<Case> cases{
      {"Polygon, one ring of three", row({{"type", "Polygon"}, {"coordinates", Json::array({ring})}}),
       GeofenceShape::polygon, std::nullopt, std::nullopt, 3, true, 0},
      {"a bare array of pairs", row({{"type", "polygon"}, {"coordinates", ring}}), GeofenceShape::polygon, std::nullopt,
       std::nullopt, 3, true, 0},
      {"two rings", row({{"type", "polygon"}, {"coordinates", Json::array({ring, ring})}}), GeofenceShape::polygon,
       std::nullopt, std::nullopt, 0, false, 0},
      {"a centre written latitude first", row({{"type", "circle"}, {"center", {36.75, 3.05}}, {"radiusM", 300}}),
       GeofenceShape::circle, LatLng{3.05, 36.75}, 300, 0, true, 0},
      {"a centre out of range", row({{"type", "circle"}, {"center", {3.05, 95}}, {"radiusM", 300}}),
       GeofenceShape::circle, std::nullopt, 300, 0, false, 0},
      {"radius when radiusM is unreadable",
       row({{"type", "circle"}, {"center", {3.05, 36.75}}, {"radiusM", "wide"}, {"radius", "250"}}),
       GeofenceShape::circle, LatLng{36.75, 3.05}, 250, 0, true, 0},
      {"radiusM before radius", row({{"type", "circle"}, {"center", {3.05, 36.75}}, {"radiusM", 120}, {"radius", 900}}),
       GeofenceShape::circle, LatLng{36.75, 3.05}, 120, 0, true, 0},
      {"a radius of 0", row({{"type", "circle"}, {"center", {3.05, 36.75}}, {"radiusM", 0}}), GeofenceShape::circle,
       LatLng{36.75, 3.05}, 0, 0, false, 0},
      {"a radius of 100,001 m", row({{"type", "circle"}, {"center", {3.05, 36.75}}, {"radiusM", 100001}}),
       GeofenceShape::circle, LatLng{36.75, 3.05}, 100001, 0, false, 0},
      {"a radius of 100,000 m", row({{"type", "circle"}, {"center", {3.05, 36.75}}, {"radiusM", 100000}}),
       GeofenceShape::circle, LatLng{36.75, 3.05}, 100000, 0, true, 0},
      {"the version as text", row({{"type", "circle"}}, {{"version", "3"}}), GeofenceShape::circle, std::nullopt,
       std::nullopt, 0, false, 0},
      {"the version as an integer", row({{"type", "circle"}}, {{"version", 7}}), GeofenceShape::circle, std::nullopt,
       std::nullopt, 0, false, 7},
      {"the shape as text", row(R"({"type":"circle","center":[3.05,36.75],"radiusM":80})", {{"organizationId", "o"}}),
       GeofenceShape::circle, LatLng{36.75, 3.05}, 80, 0, true, 0},
      {"the shape as invalid text", row(R"({"type":"polygon","coordinates":[[)"), GeofenceShape::circle, std::nullopt,
       std::nullopt, 0, false, 0},
      {"the shape as a number", row(42), GeofenceShape::circle, std::nullopt, std::nullopt, 0, false, 0},
      {"an unknown type", row({{"type", "ellipse"}, {"center", {3.05, 36.75}}, {"radiusM", 50}}), GeofenceShape::circle,
       LatLng{36.75, 3.05}, 50, 0, true, 0},
  };
  for (const Case& c : cases) {
    const Geofence zone = Geofence::fromRow(c.row);
    EXPECT_EQ(zone.shape, c.shape) << c.what;
    EXPECT_EQ(zone.center, c.center) << c.what;
    EXPECT_EQ(zone.radiusM, c.radius) << c.what;
    EXPECT_EQ(zone.ring.size(), c.points) << c.what;
    EXPECT_EQ(zone.isWatched(), c.watched) << c.what;
    EXPECT_EQ(zone.version, c.version) << c.what;
    EXPECT_EQ(zone.id, "g1") << c.what;
  }
  // Points out of range leave the ring, and a ring of two is not watched.
  const Geofence two = zoneOf(R"({"type":"polygon","coordinates":[[[3,36],[3,95],[200,36],[3.1,36.1]]]})");
  // [3,95] is dropped for its latitude and [200,36] for its longitude; the two points left keep
  // their order.
  EXPECT_EQ(two.ring, (std::vector<LatLng>{{36, 3}, {36.1, 3.1}}));
  EXPECT_FALSE(two.isWatched());
}

// A missing, null or empty id drops the row, while the number 5 is kept as the text "5". Order
// follows the name, which is why id 5, named gamma, comes last.
TEST(Geofence, ListOfSkipsRowsWithoutAnIdAndSortsByName) {
  const std::vector<Json> rows{Json{{"id", "b"}, {"name", "beta"}}, Json{{"name", "no id"}},
                               Json{{"id", nullptr}, {"name", "null"}}, Json{{"id", ""}, {"name", "empty"}},
                               Json{{"id", 5}, {"name", "gamma"}}, Json{{"id", "a"}, {"name", "Alpha"}},
                               // One bad shape never fails the list.
                               Json{{"id", "d"}, {"name", "delta"}, {"geojson", "{not json"}}};
  std::vector<std::string> listed;
  for (const Geofence& zone : Geofence::listOf(rows)) listed.push_back(zone.id + ":" + zone.name);
  EXPECT_EQ(listed, (std::vector<std::string>{"a:Alpha", "b:beta", "d:delta", "5:gamma"}));
}

// Comparing the dumped text also fixes the order of the keys and shows the radius as a whole
// number: 1234.6 becomes 1235. A zone without centre or radius is written with zeros and does not
// throw.
TEST(Geofence, ToGeojsonWritesLongitudeFirstAndRoundsTheRadius) {
  EXPECT_EQ(Geofence::circle("g", "Base", LatLng{36.75, 3.05}, 1234.6).toGeojson().dump(),
            R"({"type":"circle","center":[3.05,36.75],"radiusM":1235})");
  Geofence empty;
  EXPECT_EQ(empty.toGeojson().dump(), R"({"type":"circle","center":[0.0,0.0],"radiusM":0})");
  Geofence polygon;
  polygon.shape = GeofenceShape::polygon;
  polygon.ring = {{36.7, 3.0}, {36.7, 3.1}, {36.8, 3.1}};
  EXPECT_EQ(polygon.toGeojson().dump(), R"({"type":"polygon","coordinates":[[[3.0,36.7],[3.1,36.7],[3.1,36.8]]]})");
  // What is written reads back as the same zone.
  const Geofence back = Geofence::fromRow(Json{{"id", "g"}, {"geojson", polygon.toGeojson()}});
  // The row has no name, and the ring still reads back point for point, in latitude first order.
  EXPECT_EQ(back.ring, polygon.ring);
}

// The limits are 30 and 2000 m, both included, much narrower than the 100,000 m up to which a zone
// read from a row counts as watched. A name of spaces counts as empty. These failures carry status
// 400 although no server was asked.
TEST(GeofenceRepository, SaveCircleChecksNameAndSizeBeforeAnyRequest) {
  GeofenceRig rig(false);
  rig.server.on("POST", "/api/v1/geofences", LoopbackReply::json(201, "{}"));
  auto repository = rig.repository();
  const LatLng centre{36.75, 3.05};
  struct Case {
    std::string name;
    double radius;
    std::optional<std::string> failure;
  };
  for (const Case& c : std::vector<Case>{{"  ", 300, "400 A zone needs a name"},
                                         {"Base", 29.9, "400 Zone size out of range"},
                                         {"Base", 2000.5, "400 Zone size out of range"},
                                         {"Base", 30, std::nullopt},
                                         {"Base", 2000, std::nullopt}}) {
    // The server keeps every request of the loop, so each case compares against the count just
    // before it: unchanged on a failure, one more on a success.
    const auto before = rig.server.requests().size();
    EXPECT_EQ(rig.failure(repository.saveCircle(centre, std::nullopt, c.name, kOrg, c.radius)), c.failure)
        << c.name << " " << c.radius;
    EXPECT_EQ(rig.server.requests().size(), before + (c.failure ? 0 : 1));
  }
}

// Passing nullopt as the existing zone means a POST with a new id and the organisation in the
// body; passing a zone means a PATCH to its id, with only name and shape in the body.
TEST(GeofenceRepository, ANewZoneIsPostedAndAKnownOnePatchedWithItsVersion) {
  GeofenceRig rig(false);
  rig.server.on("POST", "/api/v1/geofences", LoopbackReply::json(201, R"({"ok":true})"));
  // The id g/7 has to be encoded, or its slash would make two path segments and miss this route.
  rig.server.on("PATCH", "/api/v1/geofences/g%2F7",
                LoopbackReply::json(200, R"({"geofence":{"id":"g/7","name":"Served","version":5}})"));
  auto repository = rig.repository();
  // A reply without "geofence" gives the zone that was sent.
  const Geofence created =
      rig.run(repository.saveCircle(LatLng{36.75, 3.05}, std::nullopt, " Base Est ", kOrg, 1234.6));
  // The reply has no zone, so these values are what was sent: the name without its outer spaces
  // and the radius rounded from 1234.6.
  EXPECT_EQ(created.name, "Base Est");
  EXPECT_EQ(created.radiusM, 1235);
  EXPECT_EQ(created.center, (LatLng{36.75, 3.05}));
  const auto posts = rig.requestsTo("POST", "/api/v1/geofences");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(
      posts[0].body,
      R"({"id":")" + created.id +
          R"(","orgId":"org-1","name":"Base Est","geojson":{"type":"circle","center":[3.05,36.75],"radiusM":1235}})");
  // The client makes the id, in the 36 characters of a UUID written as text.
  EXPECT_EQ(created.id.size(), 36u);

  // A version of 4 goes out as If-Match: 4. Version 0, which is also what a row without a readable
  // version gets, sends no header, so that patch is unconditional.
  for (const std::int64_t version : {std::int64_t{4}, std::int64_t{0}}) {
    Geofence existing = Geofence::circle("g/7", "Old", LatLng{36, 3}, 100);
    existing.version = version;
    const Geofence saved = rig.run(repository.saveCircle(LatLng{36.1, 3.1}, existing, "New", kOrg, 250));
    // This reply does contain a zone, so the caller gets the server's name and version, not the
    // "New" it sent.
    EXPECT_EQ(saved.name, "Served");
    EXPECT_EQ(saved.version, 5);
    const RecordedRequest& patch = rig.server.requests().back();
    EXPECT_EQ(patch.method, "PATCH");
    EXPECT_EQ(patch.body, R"({"name":"New","geojson":{"type":"circle","center":[3.1,36.1],"radiusM":250}})");
    EXPECT_EQ(patch.header("If-Match"), version ? std::optional<std::string>("4") : std::nullopt);
  }
}

// What decides is whether the store holds the zone's row: g1 and g2 are changed locally and wait
// in the outbox, while g9 is unknown there and goes out at once.
TEST(GeofenceRepository, ZonesTheStoreHoldsAreQueuedOthersSent) {
  GeofenceRig rig(true);
  rig.putServerRow("geofences", {{"id", "g1"}, {"name", "Held"}, {"version", 3}});
  rig.putServerRow("geofences", {{"id", "g2"}, {"name", "Going"}, {"version", 2}});
  // Marks the zones as loaded into the store; until then the list is asked of the server.
  rig.markReady("geofences");
  rig.server.on("PATCH", "/api/v1/geofences/g9", LoopbackReply::json(200, "{}"));
  rig.server.on("DELETE", "/api/v1/geofences/g9", LoopbackReply::json(204, ""));
  // The engine's runs cannot push what was queued, so it stays in the outbox.
  rig.server.on("*", "/api/v1/geofences/*", LoopbackReply::json(503, "{}"));
  auto repository = rig.repository();
  Geofence held = Geofence::circle("g1", "Held", LatLng{36, 3}, 100);
  held.version = 3;
  // Returns the new values although the server answers 503, because the change is written to the
  // local row and queued without waiting for a reply.
  const Geofence saved = rig.run(repository.saveCircle(LatLng{36.5, 3.5}, held, "Held 2", kOrg, 300));
  EXPECT_EQ(saved.name, "Held 2");
  EXPECT_EQ(saved.radiusM, 300);
  // Stops the test when the row is missing, since the next line dereferences it.
  ASSERT_TRUE(rig.row("geofences", "g1"));
  EXPECT_EQ(rig.row("geofences", "g1")->data.value("name", ""), "Held 2");
  rig.run(repository.remove("g2"));
  const auto outbox = rig.outbox();
  ASSERT_EQ(outbox.size(), 2u);
  EXPECT_EQ(outbox[0].method, "PATCH");
  EXPECT_EQ(outbox[0].path, "/geofences/g1");
  // Parsed before comparing, so the order of keys does not matter. An entry without a body becomes
  // a JSON null and fails the comparison instead of throwing.
  EXPECT_EQ(Json::parse(outbox[0].body.value_or("null")),
            Json::parse(R"({"name":"Held 2","geojson":{"type":"circle","center":[3.5,36.5],"radiusM":300}})"));
  EXPECT_EQ(outbox[1].method, "DELETE");
  EXPECT_EQ(outbox[1].path, "/geofences/g2");

  // A zone the store does not hold goes to the server; a delete never carries a version.
  Geofence away = Geofence::circle("g9", "Away", LatLng{36, 3}, 100);
  away.version = 6;
  rig.run(repository.saveCircle(LatLng{36, 3}, away, "Away", kOrg, 100));
  EXPECT_EQ(rig.requestsTo("PATCH", "/api/v1/geofences/g9").at(0).header("If-Match"), "6");
  rig.run(repository.remove("g9"));
  const auto deletes = rig.requestsTo("DELETE", "/api/v1/geofences/g9");
  ASSERT_EQ(deletes.size(), 1u);
  EXPECT_EQ(deletes[0].header("If-Match"), std::nullopt);
  // Still the two earlier entries: the calls for g9 were sent without passing through the queue.
  EXPECT_EQ(rig.outbox().size(), 2u);
}

// The same call has two sources. Once the table is marked ready the rows come from the store with
// no request; before that they come from the server and are also kept in the store.
TEST(GeofenceRepository, TheListIsLocalOnceReadyAndFromTheServerBefore) {
  {
    GeofenceRig rig(true);
    rig.putServerRow("geofences", {{"id", "g2"}, {"name", "beta"}});
    rig.putServerRow("geofences", {{"id", "g1"}, {"name", "Alpha"}});
    rig.markReady("geofences");
    auto repository = rig.repository();
    const auto zones = rig.run(repository.list(kOrg));
    ASSERT_EQ(zones.size(), 2u);
    // Alpha was put in second, so the local list is sorted by name as well.
    EXPECT_EQ(zones[0].name, "Alpha");
    EXPECT_EQ(rig.requestsUnder("/api/v1/geofences"), 0u);
  }
  {
    GeofenceRig rig(true);
    rig.server.on("GET", "/api/v1/geofences",
                  LoopbackReply::json(200, R"({"geofences":[{"id":"g3","name":"gamma"},"junk",{"name":"no id"}]})"));
    auto repository = rig.repository();
    const auto zones = rig.run(repository.list(kOrg));
    // "junk" is not an object and the last entry has no id; both are dropped and the rest of the
    // reply is used.
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(zones[0].id, "g3");
    EXPECT_EQ(rig.requestsTo("GET", "/api/v1/geofences").at(0).rawQuery, "orgId=org-1");
    // The fetched zone is now in the store, although the table was never marked ready.
    EXPECT_TRUE(rig.row("geofences", "g3"));
  }
  {
    // A refusal reaches the caller as an ApiFailure with the server's words.
    GeofenceRig rig(false);
    rig.server.on("GET", "/api/v1/geofences", LoopbackReply::json(403, R"({"message":"Not yours"})"));
    auto repository = rig.repository();
    try {
      rig.run(repository.list(kOrg));
      // Without this line a list that returned normally would skip the catch block and the test
      // would pass.
      ADD_FAILURE() << "no failure";
    } catch (const app::ApiFailure& e) {
      EXPECT_EQ(e.statusCode(), 403);
      EXPECT_EQ(e.message(), "Not yours");
    }
  }
}

// The store belongs to kOrg. Its own list comes from there, org-2 gets a repository without a
// store and asks the server, and a user without the read right gets an empty list with no request
// even though the store is at hand.
TEST(GeofenceProviders, TheStoreServesOnlyItsOwnOrganisationAndTheRightGatesTheList) {
  struct Case {
    std::string orgId;
    bool canRead;
    bool store;     // the repository got the store
    bool requests;  // the list went to the server
  };
  for (const Case& c :
       std::vector<Case>{{kOrg, true, true, false}, {"org-2", true, false, true}, {kOrg, false, true, false}}) {
    // The store holds one zone and the server would answer with none, so the size of the list
    // shows which of them was used.
    GeofenceRig rig(true);
    rig.putServerRow("geofences", {{"id", "g1"}, {"name", "Held"}});
    rig.markReady("geofences");
    rig.server.on("GET", "/api/v1/geofences", LoopbackReply::json(200, R"({"geofences":[]})"));
    rig.extraOverrides.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>(c.orgId)));
    // Grants at most the read key, so canManageGeofencesProvider has to stay false even in the
    // cases where the list can be read.
    rig.extraOverrides.push_back(app::hasOrgPermissionProvider.overrideWith(
        [read = c.canRead](fw::Ref&, const std::string& key) { return read && key == "gps.geofences.read"; }));
    EXPECT_EQ(rig.container().read(app::geofenceRepositoryProvider)->hasStore(), c.store) << c.orgId;
    EXPECT_FALSE(rig.container().read(app::canManageGeofencesProvider));
    const auto zones = rig.settled(app::geofencesProvider(std::optional<std::string>(c.orgId)));
    EXPECT_EQ(zones.size(), c.canRead && c.store ? 1u : 0u) << c.orgId;
    EXPECT_EQ(rig.requestsUnder("/api/v1/geofences") > 0, c.requests) << c.orgId;
  }
  // With no organisation chosen there is nothing to ask for: the list is empty and no request is
  // sent.
  GeofenceRig rig(false);
  EXPECT_TRUE(rig.settled(app::geofencesProvider(std::nullopt)).empty());
  EXPECT_EQ(rig.requestsUnder("/api/v1/geofences"), 0u);
}
