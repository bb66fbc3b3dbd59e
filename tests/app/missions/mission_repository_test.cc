// The missions feature's data access: the REST repository against a loopback server, the
// local-first one over a real encrypted store (what is queued, what goes to the server,
// what a list page holds), the service and the providers.
#include <gtest/gtest.h>
#include <http/http_exception.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/data/shared_data_rig.h"
#include "data/missions/local_mission_repository.h"
#include "data/missions/mission_failure.h"
#include "data/missions/mission_providers.h"
#include "data/sync/outbox_entry.h"

using namespace shared_data;

namespace {

// Asks the provider instead of building a repository, so a test gets the one that suits its rig.
// Set the rig up with or without a store before calling this.
std::shared_ptr<const app::MissionRepository> missionsOf(DataRig& rig) {
  return rig.container().read(app::missionRepositoryProvider);
}

// Ordered by seq, so an index into the result is the position in which the write was queued.
std::vector<app::OutboxEntry> missionOutbox(DataRig& rig) {
  return rig.onStore([](fw::Connection& c) {
    std::vector<app::OutboxEntry> entries;
    for (const auto& row : c.query("SELECT * FROM outbox ORDER BY seq"))
      entries.push_back(app::OutboxEntry::fromRow(row));
    return entries;
  });
}

// Every id is followed by a comma, so one string pins both the members and their order, and an
// empty list gives empty text.
std::string idsOf(const std::vector<app::Mission>& missions) {
  std::string ids;
  for (const auto& m : missions) ids += m.id + ",";
  return ids;
}

// The failure's message, "none" without one, or "not a mission failure".
std::string failureText(DataRig& rig, fw::Task<app::Mission> task) {
  // The order of the handlers matters: only a MissionFailure has a message to report, and the last
  // handler turns any other exception into text so that it cannot end the test.
  try {
    rig.run(std::move(task));
    return "succeeded";
  } catch (const app::MissionFailure& failure) {
    return failure.message().value_or("none");
  } catch (...) {
    return "not a mission failure";
  }
}

// Stores a row as if it had come from the server, so nothing is added to the outbox. The extra
// fields are merged last and replace the defaults, for example a status of "assigned" over
// "draft".
void putMission(DataRig& rig, const std::string& id, const std::string& number, const std::string& createdAt,
                Json extra = Json::object()) {
  Json row{{"id", id}, {"version", 1}, {"missionNumber", number}, {"status", "draft"}, {"createdAt", createdAt}};
  row.update(extra);
  rig.putServerRow("missions", row);
}

// Values pass through untouched, so a test can hand in a blank driver and see how the repository
// treats it.
app::MissionDraft draftOf(const std::string& orgId, std::optional<std::string> vehicle,
                          std::optional<std::string> driver) {
  app::MissionDraft draft;
  draft.orgId = orgId;
  draft.missionType = "transport";
  draft.vehicleId = std::move(vehicle);
  draft.driverId = std::move(driver);
  return draft;
}

}  // namespace

TEST(DioMissionRepository, RequestsAndAnswers) {
  DataRig rig;
  rig.withoutStore();
  // The id "a/b" has to travel as one path segment. Unescaped, its slash would name a different
  // route and this reply would not match.
  rig.server.on("PATCH", "/api/v1/missions/a%2Fb", LoopbackReply::json(200, R"({"mission": {"id": "a/b"}})"));
  rig.server.on("GET", "/api/v1/missions/m1", LoopbackReply::json(200, R"({"id": "m1", "missionNumber": 12})"));
  rig.server.on("GET", "/api/v1/missions/m2", LoopbackReply::json(200, R"({"mission": {"id": "m2"}, "id": "outer"})"));
  rig.server.on("GET", "/api/v1/missions", LoopbackReply::json(200, R"({"missions": [{"id": "x"}, 3, {"id": "y"}]})"));
  auto repository = missionsOf(rig);

  // Tries version 0, no version and 7 in that order, matching the three requests checked below.
  for (const std::optional<std::int64_t> version :
       {std::optional<std::int64_t>(0), std::optional<std::int64_t>(), std::optional<std::int64_t>(7)}) {
    app::Mission mission;
    mission.id = "a/b";
    mission.version = version;
    rig.run(repository->update(mission, Json{{"notes", nullptr}}));
  }
  const auto patched = rig.requestsTo("PATCH", "/api/v1/missions/a%2Fb");
  ASSERT_EQ(patched.size(), 3u);
  // Version 0 is treated like a missing one: neither sends the precondition, and only 7 does.
  EXPECT_EQ(patched[0].header("If-Match"), std::nullopt);
  EXPECT_EQ(patched[1].header("If-Match"), std::nullopt);
  EXPECT_EQ(patched[2].header("If-Match"), "7");
  // The null reaches the server as written, because it means that the notes are to be cleared.
  EXPECT_EQ(patched[2].body, R"({"notes":null})");

  // Both answer shapes are accepted. When the wrapper is present its inner object wins, so the
  // "outer" id beside it is ignored.
  EXPECT_EQ(rig.run(repository->get("m1")).missionNumber, "12") << "the bare object";
  EXPECT_EQ(rig.run(repository->get("m2")).id, "m2") << "the wrapped one";
  // The 3 between the two objects is skipped and does not fail the whole list.
  EXPECT_EQ(idsOf(rig.run(repository->list("org-1", {std::string("draft"), std::nullopt, 2}))), "x,y,");
  EXPECT_EQ(rig.requestsTo("GET", "/api/v1/missions")[0].rawQuery, "orgId=org-1&limit=100&page=2&status=draft");

  // Percent-encoding leaves dots alone, and a path segment of ".." would be resolved to the parent
  // path. The id is therefore refused before any request is made, as the zero count confirms.
  EXPECT_THROW(rig.run(repository->transition("..", "assigned", std::nullopt)), std::invalid_argument);
  EXPECT_EQ(rig.requestsUnder("/api/v1/missions/.."), 0u);
}

TEST(DioMissionRepository, FailuresCarryTheServersText) {
  struct Case {
    const char* name;
    std::optional<LoopbackReply> reply;
    std::string text;
  };
  // A message that is text decides even when empty, and then reads as none. Only a null or missing
  // message lets the error field through. A body that is empty or a list holds neither field, yet
  // still ends as a mission failure without text.
  const std::vector<Case> cases = {
      {"error alone", LoopbackReply::json(409, R"({"error": "x"})"), "x"},
      {"an empty message hides the error", LoopbackReply::json(409, R"({"message": "", "error": "x"})"), "none"},
      {"a null message lets the error through", LoopbackReply::json(400, R"({"message": null, "error": "y"})"), "y"},
      {"a message", LoopbackReply::json(403, R"({"message": "No", "error": "x"})"), "No"},
      {"no body", LoopbackReply::text(500, ""), "none"},
      {"a list body", LoopbackReply::json(500, R"(["message"])"), "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each case keeps the requests apart, so index 0 below is this case's own.
    DataRig rig;
    rig.withoutStore();
    rig.server.on("POST", "/api/v1/missions/m/transition", *c.reply);
    EXPECT_EQ(failureText(rig, missionsOf(rig)->transition("m", "assigned", std::string("late"))), c.text);
    EXPECT_EQ(rig.requestsTo("POST", "/api/v1/missions/m/transition")[0].body, R"({"to":"assigned","notes":"late"})");
  }
}

TEST(LocalMissionRepository, CreatesOfflineWithTheirOwnKeys) {
  struct Case {
    const char* name;
    std::optional<std::string> vehicle;
    std::optional<std::string> driver;
    std::string status;
  };
  // A new mission is "assigned" only when both vehicle and driver hold real text. A driver of two
  // blanks counts as none, so that case stays a draft.
  const std::vector<Case> cases = {
      {"a vehicle alone", std::string("v1"), std::nullopt, "draft"},
      {"a blank driver", std::string("v1"), std::string("  "), "draft"},
      {"both", std::string("v1"), std::string("d1"), "assigned"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataRig rig;
    // Being offline keeps the queued entry in the outbox, where the checks below can read it.
    rig.goOffline();
    rig.withStore();
    // Writes are queued only for a scope marked ready, so without this call the create would not
    // take the local path.
    rig.markReady("missions");
    const app::Mission created = rig.run(missionsOf(rig)->create(draftOf(kOrg, c.vehicle, c.driver)));
    // The length of a UUID in its usual text form. The id is made locally, since no server can be
    // reached.
    EXPECT_EQ(created.id.size(), 36u);
    EXPECT_EQ(created.status, c.status);
    // The mission number stays empty: nothing on the device assigns one.
    EXPECT_EQ(created.missionNumber, "");
    EXPECT_EQ(created.organizationId, kOrg);
    const auto row = rig.row("missions", created.id);
    ASSERT_TRUE(row);
    // The stored row and the request body use different names for the organisation: organizationId
    // in the row, orgId in the body. The checks on both sides catch one leaking into the other.
    EXPECT_FALSE(row->data.contains("orgId"));
    // The creation time is written as UTC text, the form of the dated rows that the list test
    // sorts.
    EXPECT_TRUE(row->data.value("createdAt", "").ends_with("Z"));
    const auto entries = missionOutbox(rig);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].method, "POST");
    EXPECT_EQ(entries[0].path, "/missions");
    // The fallback to an empty object keeps a missing body from throwing in the parser; the checks
    // after it then fail with a readable result.
    const Json body = Json::parse(entries[0].body.value_or("{}"));
    EXPECT_EQ(body.value("orgId", ""), kOrg);
    // The request carries the id made here, so the stored row and the queued create name the same
    // mission.
    EXPECT_EQ(body.value("id", ""), created.id);
    EXPECT_FALSE(body.contains("organizationId"));
    // The status worked out above belongs to the local copy alone and is not sent.
    EXPECT_FALSE(body.contains("status"));
  }
}

TEST(LocalMissionRepository, WritesQueuedOnlyForHeldMissionsOfAReadyScope) {
  DataRig rig;
  rig.goOffline();  // the queued entries stay in the outbox
  rig.withStore();
  rig.markReady("missions");
  // The slash in the id shows below that queued paths are escaped just like direct ones.
  putMission(rig, "a/b", "M-1", "2026-01-01T00:00:00Z");
  auto repository = missionsOf(rig);

  // The empty note is dropped, so the queued body below holds only the target status.
  const app::Mission moved = rig.run(repository->transition("a/b", "assigned", std::string("")));
  EXPECT_EQ(moved.status, "assigned");
  app::MissionAssignment assignment;
  assignment.driverId = "d9";
  assignment.driverChanged = true;
  EXPECT_EQ(rig.run(repository->assign("a/b", assignment)).driverId, "d9");
  // Reads the mission again so that the update starts from the copy that already holds the
  // transition and the new driver.
  app::Mission current = rig.run(repository->get("a/b"));
  EXPECT_EQ(rig.run(repository->update(current, Json{{"notes", "n"}})).notes, "n");

  const auto entries = missionOutbox(rig);
  // Three writes to one mission stay three entries in the order they were made; they are not
  // merged.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].method, "POST");
  EXPECT_EQ(entries[0].path, "/missions/a%2Fb/transition");
  EXPECT_EQ(entries[0].body.value_or(""), R"({"to":"assigned"})");
  EXPECT_EQ(entries[1].method, "PATCH");
  EXPECT_EQ(entries[1].path, "/missions/a%2Fb/assign");
  EXPECT_EQ(entries[1].body.value_or(""), R"({"driverId":"d9"})");
  EXPECT_EQ(entries[2].method, "PATCH");
  EXPECT_EQ(entries[2].path, "/missions/a%2Fb");

  // The scope is ready here as well, but the store holds no mission "far". There is nothing to
  // change locally, so the call goes straight to the server and leaves the outbox empty.
  DataRig online;
  online.withStore();
  online.markReady("missions");
  online.server.on("POST", "/api/v1/missions/far/transition",
                   LoopbackReply::json(200, R"({"mission": {"id": "far", "status": "assigned"}})"));
  EXPECT_EQ(online.run(missionsOf(online)->transition("far", "assigned", std::nullopt)).status, "assigned");
  const auto sent = online.requestsTo("POST", "/api/v1/missions/far/transition");
  ASSERT_EQ(sent.size(), 1u) << "no local row: the server";
  EXPECT_EQ(sent[0].body, R"({"to":"assigned"})");
  EXPECT_TRUE(missionOutbox(online).empty());
}

TEST(LocalMissionRepository, ListPagesFromTheStoreAndOtherOrganisationsFromTheServer) {
  DataRig rig;
  rig.withStore();
  rig.markReady("missions");
  // The rows are one minute apart, from 00:00 for m0 to 02:29 for m149, so the highest number is
  // the newest.
  for (int i = 0; i < 150; ++i) {
    char created[32];
    // Zero-padded fields of fixed width make the order of the texts the same as the order of the
    // times.
    std::snprintf(created, sizeof created, "2026-01-01T%02d:%02d:00Z", i / 60, i % 60);
    putMission(rig, "m" + std::to_string(i), "MSN-" + std::to_string(i), created);
  }
  putMission(rig, "undated", "MSN-X", "");
  // Its instructions contain the text searched for below while its number does not, so it would
  // show up if the search looked beyond the number. Its 2025 date puts it after the numbered rows.
  putMission(rig, "told", "T-1", "2025-01-01T00:00:00Z", Json{{"instructions", "msn-1 gate"}, {"status", "assigned"}});
  auto repository = missionsOf(rig);

  const auto first = rig.run(repository->list(kOrg, {}));
  // There are 152 rows in all: 100 on this page and 52 on the next, where m49 to m0 come first,
  // then "told", then "undated".
  ASSERT_EQ(first.size(), 100u);
  EXPECT_EQ(first.front().id, "m149");
  const auto second = rig.run(repository->list(kOrg, {std::nullopt, std::nullopt, 2}));
  ASSERT_EQ(second.size(), 52u);
  EXPECT_EQ(second.front().id, "m49");
  EXPECT_EQ(second[49].id, "m0");
  EXPECT_EQ(second.back().id, "undated") << "rows without a time last";
  // A page past the end is an empty list, not an error.
  EXPECT_TRUE(rig.run(repository->list(kOrg, {std::nullopt, std::nullopt, 3})).empty());

  // The search text is trimmed and compared without regard to case. "msn-14" matches MSN-14 and
  // MSN-140 to MSN-149, eleven rows, newest first.
  EXPECT_EQ(idsOf(rig.run(repository->list(kOrg, {std::nullopt, std::string(" msn-14"), 1}))),
            "m149,m148,m147,m146,m145,m144,m143,m142,m141,m140,m14,")
      << "the number in any case, never the instructions";
  EXPECT_EQ(idsOf(rig.run(repository->list(kOrg, {std::string("assigned"), std::nullopt, 1}))), "told,");
  // Up to here no request was made: with a ready scope the store alone answers pages, filters and
  // searches.
  EXPECT_EQ(rig.requestsUnder("/api/v1/missions"), 0u);

  rig.server.on("GET", "/api/v1/missions", LoopbackReply::json(200, R"({"missions": [{"id": "theirs"}]})"));
  // The store serves only its own organisation. A list for "org-2" goes to the server although the
  // scope is ready.
  EXPECT_EQ(idsOf(rig.run(repository->list("org-2", {}))), "theirs,");
  rig.server.on("POST", "/api/v1/missions", LoopbackReply::json(201, R"({"mission": {"id": "srv"}})"));
  EXPECT_EQ(rig.run(repository->create(draftOf("org-2", std::nullopt, std::nullopt))).id, "srv");
  EXPECT_EQ(rig.requestsTo("POST", "/api/v1/missions")[0].body, R"({"orgId":"org-2","missionType":"transport"})");
  EXPECT_TRUE(missionOutbox(rig).empty()) << "another organisation never queues into this store";
}

TEST(LocalMissionRepository, ListBeforeTheSnapshotAndWhileOffline) {
  DataRig online;
  online.withStore();
  online.server.on(
      "GET", "/api/v1/missions",
      LoopbackReply::json(200, R"({"missions": [{"id": "s1", "createdAt": "1"}, {"id": "s2", "createdAt": "2"}]})"));
  // The scope is not marked ready, so the server is asked. Its order is kept: sorting by time as
  // the store does would put s2 first.
  EXPECT_EQ(idsOf(online.run(missionsOf(online)->list(kOrg, {}))), "s1,s2,") << "the server's order";
  EXPECT_TRUE(online.row("missions", "s1").has_value()) << "the answer is cached";
  // The returned rows have neither a draft status nor the word "gate", and two rows cannot reach a
  // second page. Filtering or paging them locally would leave nothing.
  EXPECT_EQ(idsOf(online.run(missionsOf(online)->list(kOrg, {std::string("draft"), std::string("gate"), 2}))), "s1,s2,")
      << "the server's second page of its own search is not cut or filtered again";
  EXPECT_EQ(online.requestsTo("GET", "/api/v1/missions").back().rawQuery,
            "orgId=org-1&limit=100&page=2&status=draft&search=gate");

  DataRig offline;
  offline.goOffline();
  offline.withStore();
  // The stored list is a fallback only when it has rows. An empty store rethrows the error instead
  // of passing off "nothing known" as an empty list.
  EXPECT_THROW(offline.run(missionsOf(offline)->list(kOrg, {})), fw::HttpException)
      << "nothing stored: the client's own failure";
  // One stored row is enough for the offline list, even in a scope that was never marked ready.
  putMission(offline, "kept", "K", "2026");
  EXPECT_EQ(idsOf(offline.run(missionsOf(offline)->list(kOrg, {}))), "kept,");

  DataRig refused;
  refused.withStore();
  putMission(refused, "kept", "K", "2026");
  refused.server.on("GET", "/api/v1/missions", LoopbackReply::json(403, R"({"message": "No"})"));
  // A refusal by the server is passed on although a row is stored; the list falls back for a lost
  // connection, not for a 403. Reading a single mission differs, as the next test shows.
  EXPECT_THROW(refused.run(missionsOf(refused)->list(kOrg, {})), fw::HttpException);
}

TEST(LocalMissionRepository, OneMissionPrefersUnsentChangesAndFallsBackToTheStore) {
  DataRig rig;
  rig.withStore();
  rig.markReady("missions");
  putMission(rig, "m1", "M-1", "2026");
  putMission(rig, "m2", "M-2", "2026");
  rig.server.on("GET", "/api/v1/missions/m1", LoopbackReply::json(200, R"({"id": "m1", "notes": "server"})"));
  rig.server.on("GET", "/api/v1/missions/m2", LoopbackReply::json(500, "{}"));
  rig.server.on("GET", "/api/v1/missions/none", LoopbackReply::json(404, R"({"message": "Mission not found"})"));
  auto repository = missionsOf(rig);

  // Without unsent changes the server's copy is preferred to the stored one, even in a ready
  // scope.
  EXPECT_EQ(rig.run(repository->get("m1")).notes, "server");
  EXPECT_EQ(rig.run(repository->get("m2")).missionNumber, "M-2") << "a refusal falls back to the stored copy";
  // With no stored copy to fall back on, the server's refusal surfaces together with its text.
  EXPECT_EQ(failureText(rig, repository->get("none")), "Mission not found");

  const app::Mission current = rig.run(repository->get("m1"));
  rig.run(repository->update(current, Json{{"notes", "mine"}}));
  // Counted after the update, so the comparison below measures the next read alone.
  const std::size_t asked = rig.requestsTo("GET", "/api/v1/missions/m1").size();
  // An unsent change wins over the server, whose reply still says "server"; otherwise the user's
  // own edit would seem to vanish.
  EXPECT_EQ(rig.run(repository->get("m1")).notes, "mine");
  EXPECT_EQ(rig.requestsTo("GET", "/api/v1/missions/m1").size(), asked) << "the pending copy without asking";

  DataRig offline;
  offline.goOffline();
  offline.withStore();
  putMission(offline, "m1", "M-1", "2026");
  // Works without a ready scope: a single stored mission is enough when the server cannot be
  // reached.
  EXPECT_EQ(offline.run(missionsOf(offline)->get("m1")).missionNumber, "M-1");
}

TEST(MissionService, NoOrganisationSendsNothingAndTheProvidersFollowTheScope) {
  DataRig rig;
  rig.withStore();
  rig.markReady("missions");
  putMission(rig, "m1", "M-1", "2026");
  auto service = rig.container().read(app::missionServiceProvider);
  // A missing and an empty organisation both give an empty list before any repository work, so not
  // one request is made.
  EXPECT_TRUE(rig.run(service->list({std::nullopt, {}})).empty());
  EXPECT_TRUE(rig.run(service->list({std::string(""), {}})).empty());
  EXPECT_TRUE(rig.server.requests().empty());

  const app::MissionRequest request{kOrg, {}};
  // Loads the provider's list once before the write, so that the later read shows whether it was
  // refreshed.
  EXPECT_EQ(idsOf(rig.settled(app::missionsProvider(request))), "m1,");
  putMission(rig, "m2", "M-2", "2027");
  rig.run(service->create(draftOf(kOrg, std::nullopt, std::nullopt)));
  const auto after = rig.settled(app::missionsProvider(request));
  // The three are m1, m2 and the mission just created. A list kept from the first read would still
  // hold one.
  EXPECT_EQ(after.size(), 3u) << "a local write reloads the list";
}
