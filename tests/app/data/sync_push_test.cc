// The outbox push against a scripted backend and a real encrypted store: the headers of
// every write, each row of the failure classification, server ids taken over by later
// writes and conflicts, rebases, holds behind creates, and leases between two engines.
#include <async/spawn.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/data/sync_engine_fixture.h"

using namespace sync_testing;

namespace {

// Finds the first queued entry of a row by row id alone, without looking at the scope, so a row
// with several queued writes yields the one the outbox lists first. An empty result means that
// nothing is queued for the row any more.
std::optional<app::OutboxEntry> entryFor(SyncRig& rig, const std::string& rowId) {
  for (auto& e : rig.outbox())
    if (e.rowId == rowId) return e;
  return std::nullopt;
}

}  // namespace

// Queues a create, two updates and a delete, then compares the recorded requests with the entries
// position by position. That checks the sending order as well as the headers, including that the
// delete of v5 goes after the update of the same row.
TEST(SyncPushTest, WritesCarryTheirKeyVersionAndPermissionSnapshot) {
  SyncRig rig;
  rig.storeUsableSnapshot("snap-token");
  rig.putServerRow("vehicles", "v5", {{"name", "five"}}, 5);
  // Version 0 is the edge case here: a row at version 0 has no version to match on, so its update
  // must go out without If-Match, while v5 at version 5 sends "5".
  rig.putServerRow("vehicles", "v0", {{"name", "zero"}}, 0);
  const auto& writer = rig.engine->writer();
  fw::runSync(writer.create(Json{{"name", "new"}}, "/vehicles", Json{{"id", "v-new"}, {"name", "new"}}, "vehicles"));
  fw::runSync(writer.update(Json{{"name", "5b"}}, "/vehicles/v5", "v5", "vehicles"));
  fw::runSync(writer.update(Json{{"name", "0b"}}, "/vehicles/v0", "v0", "vehicles"));
  fw::runSync(writer.remove("/vehicles/v5", "v5", "vehicles"));
  // The entries are copied before the push because confirmed writes leave the outbox, and their
  // idempotency keys are needed afterwards.
  const auto queued = rig.outbox();
  ASSERT_EQ(queued.size(), 4u);
  // The empty reply names no new version for v5, which is why the delete queued after its update
  // still expects If-Match "5".
  rig.server.on("*", "/api/v1/vehicles/*", LoopbackReply::json(200, "{}"));
  rig.server.on("POST", "/api/v1/vehicles", LoopbackReply::json(201, R"({"id":"v-new","version":1})"));

  EXPECT_EQ(fw::runSync(rig.engine->push()), 4);

  std::vector<RecordedRequest> writes;
  // A zero result from rfind at position 0 means that the path starts with the prefix. The filter
  // keeps the order of arrival and leaves out any requests to other endpoints.
  for (const auto& r : rig.server.requests())
    if (r.path.rfind("/api/v1/vehicles", 0) == 0) writes.push_back(r);
  ASSERT_EQ(writes.size(), 4u);
  struct Expected {
    const char* method;
    const char* path;
    // An empty value demands that the header is absent, which is different from a header with an
    // empty text.
    std::optional<std::string> ifMatch;
  };
  const Expected expected[] = {
      {"POST", "/api/v1/vehicles", std::nullopt},
      {"PATCH", "/api/v1/vehicles/v5", "5"},
      {"PATCH", "/api/v1/vehicles/v0", std::nullopt},
      {"DELETE", "/api/v1/vehicles/v5", "5"},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(writes[i].method, expected[i].method);
    EXPECT_EQ(writes[i].path, expected[i].path);
    // Entry i and request i are paired by index, so a reordered send would fail here even if all
    // four keys had been used.
    EXPECT_EQ(writes[i].header("Idempotency-Key"), queued[i].key);
    EXPECT_EQ(writes[i].header("If-Match"), expected[i].ifMatch) << expected[i].path;
    EXPECT_EQ(writes[i].header("X-Permission-Snapshot"), "snap-token");
  }
  EXPECT_EQ(Json::parse(writes[1].body), (Json{{"name", "5b"}}));
  EXPECT_TRUE(writes[3].body.empty());
  EXPECT_TRUE(rig.outbox().empty());
  EXPECT_FALSE(rig.row("vehicles", "v5")) << "the confirmed delete removes the row";
  // The create left a local row under v-new, and the confirmation turns that row's origin to
  // "server".
  EXPECT_EQ(rig.row("vehicles", "v-new")->origin, "server");
  EXPECT_EQ(rig.requestsTo("POST", "/api/v1/security/devices").size(), 0u) << "a usable token is not renewed";
}

// No snapshot is stored, so the push registers the device before it sends. Failing to obtain a
// token must not block the outbox: the update still goes, only without the X-Permission-Snapshot
// header.
TEST(SyncPushTest, WithoutAUsableTokenTheDeviceRegistersAndTheWriteGoesWithoutOneWhenRefused) {
  SyncRig rig;
  rig.putServerRow("vehicles", "v1", {{"name", "a"}}, 1);
  fw::runSync(rig.engine->writer().update(Json{{"name", "b"}}, "/vehicles/v1", "v1", "vehicles"));
  rig.server.on("PATCH", "/api/v1/vehicles/v1", LoopbackReply::json(200, "{}"));

  fw::runSync(rig.engine->push());

  const auto registrations = rig.requestsTo("POST", "/api/v1/security/devices");
  ASSERT_EQ(registrations.size(), 1u);
  const Json body = Json::parse(registrations[0].body);
  EXPECT_EQ(body["orgId"], kOrg);
  EXPECT_EQ(body["platform"], "desktop");
  EXPECT_EQ(body["appProfile"], "operations");
  EXPECT_TRUE(body["deviceId"].is_string());
  // The device id in the registration must be the one kept in the secret store, otherwise the
  // server would see an id that the installation does not hold.
  EXPECT_EQ(rig.secrets.values.at("local_first.install_id"), body["deviceId"].get<std::string>());
  const auto writes = rig.requestsTo("PATCH", "/api/v1/vehicles/v1");
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_FALSE(writes[0].header("X-Permission-Snapshot"));
}

// Each row of the failure table: what the server answers to the first write, and what
// becomes of it. A second write of another row shows whether the push went on.
TEST(SyncPushTest, EveryRowOfTheClassificationTable) {
  // The defaults describe an update that is not kept for a retry, records no conflict, keeps its
  // row and lets the next write go. Each case names only what departs from that.
  struct Case {
    const char* name;
    std::string scope = "vehicles";
    // The written field matters, not just the method: in the vehicles scope a version conflict on
    // "name" becomes version_conflict, while one on "status" becomes server_won.
    std::string write = "update";  // "update", "status", "delete"
    LoopbackReply reply = {};
    bool stays = false;  // the entry waits for a retry
    std::optional<std::string> lastError = std::nullopt;
    // Both bounds are inclusive and count milliseconds from the time of the push. A Retry-After of
    // 30 seconds gives 30000 to 30999, so up to 999 ms may be added to what the server asked for
    // but nothing taken off.
    std::int64_t dueFrom = 0, dueTo = 0;  // the retry's delay range, when it stays
    // Set when the write leaves the outbox and a conflict is recorded in its place. Without it and
    // without a retry the write ends silently, as when a delete meets 404 because the row is
    // already gone.
    std::optional<std::string> conflictKind = std::nullopt;
    // The text comes from the reply's message, else its error code, else the status number, as
    // "404" for an empty body. Two cases differ: a plain 403 gives "not_permitted", and a possible
    // duplicate joins the labels of the matches, skipping the empty one, to "Truck A, Truck B".
    std::optional<std::string> conflictMessage = std::nullopt;
    // The row goes in the three 404 cases. In the other cases it stays, whether the write waits
    // for a retry or was refused.
    bool rowRemains = true;
    // False for the failures that end the whole pass: no answer, 401, snapshot mismatch and 429. A
    // 503, a 408 or an in-flight reply holds back only its own row.
    bool otherSent = true;
    // A later write that goes through clears the status's error again.
    std::optional<std::string> statusError = std::nullopt;
    bool offline = false;
  };
  auto json = [](int status, Json body) { return LoopbackReply::json(status, body.dump()); };
  // Failures fall into three outcomes: the entry stays with a delay, it is replaced by a conflict,
  // or it is dropped. In the client-wins case the server's name went from "before" to "theirs"
  // while the write sets "mine", so both sides changed one field and a conflict is recorded
  // instead of a rebase.
  const Case cases[] = {
      {.name = "no answer", .reply = LoopbackReply::stalled(), .stays = true, .lastError = "network", .dueFrom = 0,
       .dueTo = 4000, .otherSent = false, .statusError = "network", .offline = true},
      {.name = "in flight", .reply = json(409, {{"error", "idempotency_in_flight"}}).withHeader("Retry-After", "30"),
       .stays = true, .lastError = "409", .dueFrom = 30000, .dueTo = 30999},
      {.name = "unauthorised", .reply = json(401, {{"error", "unauthorized"}}), .stays = true, .lastError = "401",
       .dueFrom = 0, .dueTo = 4000, .otherSent = false, .statusError = "401"},
      {.name = "snapshot expired", .reply = json(403, {{"error", "permission_snapshot_expired"}}), .stays = true,
       .lastError = "permission_snapshot_expired", .dueFrom = 0, .dueTo = 999},
      {.name = "snapshot stale", .reply = json(403, {{"error", "permission_snapshot_stale"}}), .stays = true,
       .lastError = "permission_snapshot_stale", .dueFrom = 0, .dueTo = 999},
      {.name = "snapshot invalid", .reply = json(403, {{"error", "permission_snapshot_invalid"}}), .stays = true,
       .lastError = "permission_snapshot_invalid", .dueFrom = 0, .dueTo = 999},
      {.name = "snapshot mismatch", .reply = json(403, {{"error", "permission_snapshot_mismatch"}}), .stays = true,
       .lastError = "permission_snapshot_mismatch", .dueFrom = 900000, .dueTo = 900999, .otherSent = false,
       .statusError = "permission_snapshot_mismatch"},
      {.name = "gone delete", .write = "delete", .reply = json(404, {{"error", "not_found"}}), .rowRemains = false},
      {.name = "drop on not found", .scope = "chatReads", .reply = json(404, Json::object()), .rowRemains = false},
      {.name = "client-wins conflict", .reply = json(409, {{"error", "version_conflict"},
                                                           {"current", {{"id", "r1"}, {"version", 9}, {"name", "theirs"}}}}),
       .conflictKind = "version_conflict", .conflictMessage = "version_conflict"},
      {.name = "server-wins conflict", .write = "status",
       .reply = json(409, {{"error", "version_conflict"}, {"message", "newer on server"}}), .conflictKind = "server_won",
       .conflictMessage = "newer on server"},
      {.name = "possible duplicate",
       .reply = json(409, {{"error", "possible_duplicate"},
                           {"matches", Json::array({Json{{"label", "Truck A"}}, Json{{"label", ""}}, Json{{"label", "Truck B"}}})}}),
       .conflictKind = "possible_duplicate", .conflictMessage = "Truck A, Truck B"},
      {.name = "precondition failed", .reply = json(412, {{"error", "precondition_failed"}}), .conflictKind = "rejected",
       .conflictMessage = "precondition_failed"},
      {.name = "not permitted", .reply = json(403, {{"error", "forbidden"}, {"message", "Forbidden"}}),
       .conflictKind = "rejected", .conflictMessage = "not_permitted"},
      {.name = "deleted on server", .reply = json(404, Json::object()), .conflictKind = "deleted",
       .conflictMessage = "404", .rowRemains = false},
      {.name = "time-out", .reply = json(408, Json::object()), .stays = true, .lastError = "408", .dueFrom = 0,
       .dueTo = 4000},
      {.name = "rate limited", .reply = json(429, Json::object()).withHeader("Retry-After", "120"), .stays = true,
       .lastError = "429", .dueFrom = 120000, .dueTo = 120999, .otherSent = false, .statusError = "429"},
      {.name = "unavailable", .reply = json(503, Json::object()), .stays = true, .lastError = "503", .dueFrom = 0,
       .dueTo = 4000},
  };
  // Each case builds its own rig, so no entry, conflict or status error carries over from the case
  // before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SyncRig rig;
    rig.drawHigh = true;
    // No token is stored in advance, so registrations are granted here. The 403 snapshot cases
    // then test how the reply to the write is handled, not how a missing token is.
    rig.onDevices = [](const RecordedRequest&) { return SyncRig::snapshotGranted("renewed"); };
    // The path is the same for both scopes, so the different outcomes of a 404 for vehicles and
    // for chatReads come from the scope given to the writer.
    const std::string path = "/rows/r1";
    rig.putServerRow(c.scope, "r1", {{"name", "before"}, {"status", "open"}}, 3);
    const auto& writer = rig.engine->writer();
    if (c.write == "delete")
      fw::runSync(writer.remove(path, "r1", c.scope));
    else if (c.write == "status")
      fw::runSync(writer.update(Json{{"status", "closed"}}, path, "r1", c.scope));
    else
      fw::runSync(writer.update(Json{{"name", "mine"}}, path, "r1", c.scope));
    // This write is queued second and touches another row, so r1's failure cannot block it through
    // row order. Whether it is sent depends only on whether the pass went on.
    fw::runSync(writer.update(Json{{"name", "other"}}, "/rows/r2", "r2", "vehicles"));
    // The handler takes any method because the case may send a PATCH or a DELETE.
    rig.server.on("*", "/api/v1/rows/r1", c.reply);
    rig.server.on("*", "/api/v1/rows/r2", LoopbackReply::json(200, "{}"));
    // Read before the push, so that subtracting it from nextAttemptAt gives the delay that the
    // failure added.
    const std::int64_t now = rig.clock.nowMs();

    fw::runSync(rig.engine->push());

    const auto entry = entryFor(rig, "r1");
    EXPECT_EQ(entry.has_value(), c.stays);
    if (entry) {
      EXPECT_EQ(entry->attempts, 1);
      EXPECT_EQ(entry->lastError, c.lastError);
      // A failed send must give its lease back, or the entry would stay locked even after its
      // retry time had come.
      EXPECT_FALSE(entry->leaseUntil);
      EXPECT_GE(entry->nextAttemptAt - now, c.dueFrom);
      EXPECT_LE(entry->nextAttemptAt - now, c.dueTo);
    }
    const auto conflicts = rig.conflicts();
    if (c.conflictKind) {
      ASSERT_EQ(conflicts.size(), 1u);
      EXPECT_EQ(conflicts[0].kind, *c.conflictKind);
      EXPECT_EQ(conflicts[0].message, c.conflictMessage);
      EXPECT_EQ(conflicts[0].rowId, "r1");
      // A new conflict starts unresolved.
      EXPECT_FALSE(conflicts[0].resolvedAt);
    } else {
      EXPECT_TRUE(conflicts.empty());
    }
    EXPECT_EQ(rig.row(c.scope, "r1").has_value(), c.rowRemains);
    EXPECT_EQ(rig.requestsTo("PATCH", "/api/v1/rows/r2").size(), c.otherSent ? 1u : 0u);
    // The status keeps an error only where the pass ended on it. After a 503 the entry records
    // "503", but the successful write of r2 has cleared the status again.
    EXPECT_EQ(rig.engine->status().state().lastError, c.statusError);
    EXPECT_EQ(rig.engine->status().state().offline, c.offline);
  }
}

// Covers three ways to undo a refused write: take the server's row from the reply, leave the row
// to a later queued write, or delete a row that existed only locally.
TEST(SyncPushTest, ARefusedWriteRestoresTheServersRowOrTheDataFromBefore) {
  SyncRig rig;
  rig.putServerRow("vehicles", "v1", {{"name", "before"}}, 3);
  rig.putServerRow("vehicles", "v2", {{"name", "before"}}, 3);
  const auto& writer = rig.engine->writer();
  fw::runSync(writer.update(Json{{"name", "mine"}}, "/vehicles/v1", "v1", "vehicles"));
  fw::runSync(writer.update(Json{{"name", "mine"}}, "/vehicles/v2", "v2", "vehicles"));
  // This second write of v2 is still queued when the first one is refused. Restoring "before" at
  // that moment would wipe out a change the user still has pending.
  fw::runSync(writer.update(Json{{"name", "later"}}, "/vehicles/v2", "v2", "vehicles"));
  fw::runSync(writer.create(Json{{"name", "n"}}, "/vehicles", Json{{"id", "v3"}, {"name", "n"}}, "vehicles"));
  // The refusal carries the current row at version 4, so the local row moves from version 3 to 4
  // and takes the name "server".
  rig.server.on("PATCH", "/api/v1/vehicles/v1",
                LoopbackReply::json(422, R"({"error":"invalid","current":{"id":"v1","version":4,"name":"server"}})"));
  rig.server.on("PATCH", "/api/v1/vehicles/v2",
                testsupport::LoopbackServer::sequence({LoopbackReply::json(422, R"({"message":"no"})"),
                                                       LoopbackReply::json(200, "{}")}));
  rig.server.on("POST", "/api/v1/vehicles", LoopbackReply::json(400, R"({"error":"bad"})"));

  fw::runSync(rig.engine->push());

  const auto v1 = rig.row("vehicles", "v1");
  EXPECT_EQ(v1->data.value("name", ""), "server");
  EXPECT_EQ(v1->origin, "server");
  EXPECT_EQ(v1->version, 4);
  const auto v2 = rig.row("vehicles", "v2");
  EXPECT_EQ(v2->data.value("name", ""), "later") << "a later write of the row keeps its change";
  EXPECT_FALSE(rig.row("vehicles", "v3")) << "a refused create without a server row goes";
  const auto conflicts = rig.conflicts();
  ASSERT_EQ(conflicts.size(), 3u);
  // The conflicts come in the order of the sends: v1, v2, v3. The server version is read from the
  // row in the refusal, and localData preserves the refused change, which the row itself no longer
  // shows.
  EXPECT_EQ(conflicts[0].serverVersion, 4);
  EXPECT_EQ(Json::parse(*conflicts[0].localData)["name"], "mine");
  EXPECT_EQ(conflicts[1].message, "no");
  EXPECT_EQ(conflicts[2].kind, "rejected");
  EXPECT_EQ(conflicts[2].message, "bad");
}

// The write changes "name" from its base "before" at version 3. The server's version 8 still has
// "before" and differs only in the plate, so the change can be put on top of version 8 and sent
// again within the same push.
TEST(SyncPushTest, ClientWinsUpdateIsRebasedWhenTheServerLeftItsFieldsAlone) {
  SyncRig rig;
  rig.putServerRow("vehicles", "v1", {{"name", "before"}, {"plate", "A-1"}}, 3);
  fw::runSync(rig.engine->writer().update(Json{{"name", "mine"}}, "/vehicles/v1", "v1", "vehicles"));
  const std::string firstKey = rig.outbox()[0].key;
  rig.server.on("PATCH", "/api/v1/vehicles/v1",
                testsupport::LoopbackServer::sequence(
                    {LoopbackReply::json(409, R"({"error":"version_conflict","current":{"id":"v1","version":8,)"
                                              R"("name":"before","plate":"B-2"}})"),
                     LoopbackReply::json(200, R"({"id":"v1","version":9,"name":"mine","plate":"B-2"})")}));

  // The count is of confirmed entries, not of requests: two sends of one entry give 1.
  EXPECT_EQ(fw::runSync(rig.engine->push()), 1);

  const auto sends = rig.requestsTo("PATCH", "/api/v1/vehicles/v1");
  ASSERT_EQ(sends.size(), 2u);
  EXPECT_EQ(sends[0].header("If-Match"), "3");
  EXPECT_EQ(sends[1].header("If-Match"), "8");
  // The rebased send is a different request, so it needs a key of its own. Under the first key, a
  // server that replays stored answers could return the old conflict.
  EXPECT_NE(sends[1].header("Idempotency-Key"), firstKey);
  EXPECT_TRUE(rig.outbox().empty());
  EXPECT_TRUE(rig.conflicts().empty());
  const auto row = rig.row("vehicles", "v1");
  // Version and plate come from the second reply, so the row ends with the user's name and the
  // server's plate together.
  EXPECT_EQ(row->version, 9);
  EXPECT_EQ(row->data.value("plate", ""), "B-2");
  EXPECT_EQ(row->origin, "server");
}

// Limits rebasing to one attempt in a push. The server answers both sends with the same conflict,
// and the second becomes a recorded conflict instead of a further resend, so a row that keeps
// conflicting cannot loop.
TEST(SyncPushTest, ASecondVersionConflictOfTheRebasedSendIsRecorded) {
  SyncRig rig;
  rig.putServerRow("vehicles", "v1", {{"name", "before"}}, 3);
  fw::runSync(rig.engine->writer().update(Json{{"name", "mine"}}, "/vehicles/v1", "v1", "vehicles"));
  rig.server.on("PATCH", "/api/v1/vehicles/v1",
                LoopbackReply::json(409, R"({"error":"version_conflict","current":{"id":"v1","version":8,"name":"before"}})"));

  fw::runSync(rig.engine->push());

  EXPECT_EQ(rig.requestsTo("PATCH", "/api/v1/vehicles/v1").size(), 2u);
  const auto conflicts = rig.conflicts();
  ASSERT_EQ(conflicts.size(), 1u);
  EXPECT_EQ(conflicts[0].kind, "version_conflict");
  EXPECT_EQ(conflicts[0].serverVersion, 8);
  // Giving up restores the server's name, and "mine" is no longer in the row.
  EXPECT_EQ(rig.row("vehicles", "v1")->data.value("name", ""), "before");
}

// Once the create returns srv-9, the local id must be replaced wherever it is stored: row ids,
// request paths, JSON bodies and old conflicts. A reference left behind would name a row the
// server does not know.
TEST(SyncPushTest, ACreatedRowsServerIdReplacesTheLocalIdInLaterWritesAndConflicts) {
  SyncRig rig;
  const auto& writer = rig.engine->writer();
  // A trip that names the order is queued before the order's create (as after a
  // requeued create): it waits in the first pass and goes in the second.
  fw::runSync(writer.create(Json{{"orderId", "c-local"}}, "/concrete-trips", Json{{"id", "t-local"}, {"orderId", "c-local"}},
                            "concreteTrips"));
  fw::runSync(writer.create(Json{{"volume", 8}}, "/concrete-requests", Json{{"id", "c-local"}, {"volume", 8}},
                            "concreteOrders"));
  // Queued under the local id, with no server version known yet. Both its path and its base
  // version are filled in from the create's reply.
  fw::runSync(writer.update(Json{{"volume", 9}}, "/concrete-requests/c-local", "c-local", "concreteOrders"));
  // An older conflict that carries the local id in its row id, its path and its body, so the
  // replacement is checked in all three places.
  rig.execute(
      "INSERT INTO conflicts (outbox_key, scope, row_id, kind, method, path, body, created_at) VALUES "
      "('k-old', 'concreteOrders', 'c-local', 'rejected', 'PATCH', '/concrete-requests/c-local', "
      "'{\"ref\":\"c-local\"}', 1)");
  // The conflict is marked resolved to show that the replacement also reaches conflicts that are
  // already settled.
  rig.execute("UPDATE conflicts SET resolved_at = 2");
  // The created row is wrapped in an "order" object, so the id and version have to be found one
  // level down.
  rig.server.on("POST", "/api/v1/concrete-requests",
                LoopbackReply::json(201, R"({"order":{"id":"srv-9","version":2,"volume":8,"status":"new"}})"));
  rig.server.on("PATCH", "/api/v1/concrete-requests/srv-9", LoopbackReply::json(200, R"({"id":"srv-9","version":3})"));
  rig.server.on("POST", "/api/v1/concrete-trips", LoopbackReply::json(201, R"({"id":"trip-7","orderId":"srv-9"})"));

  // All three writes are confirmed by a single call: the order and its update in the first pass,
  // the trip in the second.
  EXPECT_EQ(fw::runSync(rig.engine->push()), 3);

  const auto trips = rig.requestsTo("POST", "/api/v1/concrete-trips");
  ASSERT_EQ(trips.size(), 1u);
  EXPECT_EQ(Json::parse(trips[0].body)["orderId"], "srv-9");
  const auto updates = rig.requestsTo("PATCH", "/api/v1/concrete-requests/srv-9");
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0].header("If-Match"), "2") << "the created row's version becomes the base version";
  EXPECT_EQ(rig.requestsTo("PATCH", "/api/v1/concrete-requests/c-local").size(), 0u);
  EXPECT_TRUE(rig.outbox().empty());
  EXPECT_FALSE(rig.row("concreteOrders", "c-local"));
  const auto order = rig.row("concreteOrders", "srv-9");
  ASSERT_TRUE(order);
  // The version moved twice, to 2 by the create's reply and to 3 by the update's.
  EXPECT_EQ(order->version, 3);
  EXPECT_FALSE(rig.row("concreteTrips", "t-local"));
  EXPECT_TRUE(rig.row("concreteTrips", "trip-7"));
  const auto conflicts = rig.conflicts();
  ASSERT_EQ(conflicts.size(), 1u);
  EXPECT_EQ(conflicts[0].rowId, "srv-9");
  EXPECT_EQ(conflicts[0].path, "/concrete-requests/srv-9");
  EXPECT_EQ(conflicts[0].body, R"({"ref":"srv-9"})");
}

// The create first fails with a 500 and is then refused with a 422. Dependent writes wait for a
// create that may still succeed, and are held once it has been refused, because the id they name
// will not exist on the server.
TEST(SyncPushTest, WritesNamingAFailedCreateWaitAndARefusedCreateHoldsThem) {
  SyncRig rig;
  const auto& writer = rig.engine->writer();
  // The object with the id supplies the row id c1. The update names it as its row and the trip
  // names it inside its body, so both kinds of dependence are covered.
  fw::runSync(writer.create(Json{{"volume", 8}}, "/concrete-requests", Json{{"id", "c1"}}, "concreteOrders"));
  fw::runSync(writer.update(Json{{"volume", 9}}, "/concrete-requests/c1", "c1", "concreteOrders"));
  fw::runSync(writer.create(Json{{"orderId", "c1"}}, "/concrete-trips", Json{{"id", "t1"}}, "concreteTrips"));
  rig.server.on("POST", "/api/v1/concrete-requests",
                testsupport::LoopbackServer::sequence(
                    {LoopbackReply::json(500, "{}"), LoopbackReply::json(422, R"({"error":"invalid"})")}));

  fw::runSync(rig.engine->push());

  EXPECT_EQ(rig.requestsTo("PATCH", "/api/v1/concrete-requests/c1").size(), 0u) << "the failed create blocked its row";
  EXPECT_EQ(rig.requestsTo("POST", "/api/v1/concrete-trips").size(), 0u);
  EXPECT_EQ(entryFor(rig, "t1")->lastError, "waiting_for_create");
  fw::runSync(rig.engine->refreshStatus());
  EXPECT_EQ(rig.engine->status().state().held, 0) << "waiting for a create is not held";

  // Clears the delay the 500 left on the create, so that the next push sends it again and meets
  // the 422.
  rig.execute("UPDATE outbox SET next_attempt_at = 0");
  fw::runSync(rig.engine->push());
  fw::runSync(rig.engine->refreshStatus());

  EXPECT_EQ(rig.conflicts().size(), 1u);
  // The refused create has left the outbox for the conflicts, so the lookup of c1 now finds the
  // update behind it.
  EXPECT_EQ(entryFor(rig, "c1")->lastError, "create_refused");
  EXPECT_EQ(entryFor(rig, "t1")->lastError, "create_refused");
  EXPECT_EQ(rig.engine->status().state().held, 2);
  EXPECT_EQ(rig.requestsTo("POST", "/api/v1/concrete-trips").size(), 0u);
}

// If the second write overtook the failed first one, a later retry of "b" would overwrite "c". The
// first entry's delay must therefore hold back the whole row.
TEST(SyncPushTest, TwoWritesOfOneRowStayInOrderBehindAFailure) {
  SyncRig rig;
  rig.drawHigh = true;
  rig.putServerRow("vehicles", "v1", {{"name", "a"}}, 1);
  fw::runSync(rig.engine->writer().update(Json{{"name", "b"}}, "/vehicles/v1", "v1", "vehicles"));
  // A path of its own lets the recorded requests tell the second write from the first.
  fw::runSync(rig.engine->writer().update(Json{{"name", "c"}}, "/vehicles/v1/rename", "v1", "vehicles"));
  rig.server.on("PATCH", "/api/v1/vehicles/v1", LoopbackReply::json(503, "{}"));

  fw::runSync(rig.engine->push());

  EXPECT_EQ(rig.requestsTo("PATCH", "/api/v1/vehicles/v1/rename").size(), 0u);
  const auto entries = rig.outbox();
  ASSERT_EQ(entries.size(), 2u);
  // Zero attempts shows that the second entry was passed over and not charged with the failure.
  EXPECT_EQ(entries[1].attempts, 0);
  const auto delays = rig.clock.pendingDelays();
  ASSERT_EQ(delays.size(), 1u);
  EXPECT_EQ(delays[0].count(), entries[0].nextAttemptAt - rig.clock.nowMs()) << "the wake-up follows the retry";
}

// Three rows differ only in timing: one is due in 5000 ms, one has a lease that ends exactly now,
// and one has a lease that ended 1 ms ago. Only the last may be sent, which fixes the lease
// boundary as inclusive.
TEST(SyncPushTest, WaitingAndLeasedEntriesAreSkippedWithTheirRows) {
  SyncRig rig;
  const auto& writer = rig.engine->writer();
  fw::runSync(writer.update(Json{{"name", "w"}}, "/vehicles/v-wait", "v-wait", "vehicles"));
  fw::runSync(writer.update(Json{{"name", "l"}}, "/vehicles/v-lease", "v-lease", "vehicles"));
  fw::runSync(writer.update(Json{{"name", "e"}}, "/vehicles/v-ended", "v-ended", "vehicles"));
  const std::int64_t now = rig.clock.nowMs();
  rig.execute("UPDATE outbox SET next_attempt_at = ? WHERE row_id = 'v-wait'", {now + 5000});
  rig.execute("UPDATE outbox SET lease_until = ? WHERE row_id = 'v-lease'", {now});
  rig.execute("UPDATE outbox SET lease_until = ? WHERE row_id = 'v-ended'", {now - 1});
  rig.server.on("PATCH", "/api/v1/vehicles/*", LoopbackReply::json(200, "{}"));

  EXPECT_EQ(fw::runSync(rig.engine->push()), 1);

  EXPECT_EQ(rig.requestsTo("PATCH", "/api/v1/vehicles/v-wait").size(), 0u);
  EXPECT_EQ(rig.requestsTo("PATCH", "/api/v1/vehicles/v-lease").size(), 0u) << "a lease ending now is still held";
  EXPECT_EQ(rig.requestsTo("PATCH", "/api/v1/vehicles/v-ended").size(), 1u);
  // The wake-up is set for the waiting entry's 5000 ms.
  EXPECT_EQ(rig.clock.pendingDelays(), (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(5000)}));

  // A shorter wake-up asked for while one is pending leaves the pending one.
  rig.execute("UPDATE outbox SET next_attempt_at = ? WHERE row_id = 'v-wait'", {now + 1000});
  fw::runSync(rig.engine->push());
  EXPECT_EQ(rig.clock.pendingDelays(), (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(5000)}));

  fw::runSync(rig.engine->sync(true));
  EXPECT_EQ(rig.requestsTo("PATCH", "/api/v1/vehicles/v-wait").size(), 1u) << "a reset makes every entry due";
}

// Leases have to be settled in the shared store, since the two engines do not share a connection.
// An entry that one engine is sending must be invisible to the other until its outcome is known.
TEST(SyncPushTest, TwoEnginesRacingOnOneStoreNeverSendAnEntryTwice) {
  SyncRig rig;
  const auto& writer = rig.engine->writer();
  for (int i = 0; i < 6; ++i) {
    const std::string id = "v" + std::to_string(i);
    fw::runSync(writer.update(Json{{"n", i}}, "/vehicles/" + id, id, "vehicles"));
  }
  // The 150 ms delay keeps each request open long enough for the two pushes to overlap.
  rig.server.on("PATCH", "/api/v1/vehicles/*",
                LoopbackReply::json(200, "{}").after(std::chrono::milliseconds(150)));
  // A second connection to the same file: the race goes through the store, not through
  // one worker.
  std::shared_ptr<app::AppDatabase> second(store_testing::openStore(rig.dir.path()));
  auto rival = rig.makeEngine(second);

  int finished = 0;
  // The engine is passed by value, so the coroutine frame holds a reference to it across the
  // suspension. A captured pointer would live in the lambda object and not in the frame.
  auto pushInto = [](std::shared_ptr<app::SyncEngine> e, int* done) -> fw::Task<void> {
    co_await e->push();
    ++*done;
  };
  fw::spawn(pushInto(rig.engine, &finished), "test: ");
  fw::spawn(pushInto(rival, &finished), "test: ");
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return finished == 2; }, std::chrono::seconds(20)));

  for (int i = 0; i < 6; ++i) {
    const std::string path = "/api/v1/vehicles/v" + std::to_string(i);
    // At most one send is required here, not exactly one: an engine may finish its push having
    // skipped entries leased to its rival. What must not happen is an unsent entry missing from
    // the queue.
    const std::size_t sent = rig.requestsTo("PATCH", path).size();
    EXPECT_LE(sent, 1u) << path;
    if (sent == 0) {
      EXPECT_TRUE(entryFor(rig, "v" + std::to_string(i))) << "an entry not sent is still queued";
    }
  }
  // A push without competition sends whatever the race left over. The request counts run over the
  // whole test, so exactly one per path rules out both a lost and a doubled write.
  fw::runSync(rig.engine->push());
  for (int i = 0; i < 6; ++i) EXPECT_EQ(rig.requestsTo("PATCH", "/api/v1/vehicles/v" + std::to_string(i)).size(), 1u);
  EXPECT_TRUE(rig.outbox().empty());
  // The rival is disposed of before its connection is closed, because it works on that store.
  fw::runSync(rival->dispose());
  fw::runSync(second->close());
}
