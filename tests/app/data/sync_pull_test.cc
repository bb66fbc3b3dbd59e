// The pull against a scripted backend and a real encrypted store: the first snapshot of
// the whole store, the one change cursor paged 500 rows at a time, snapshots of scopes the
// server names later, denied scopes, continuations and the wake-ups they ask for.
#include <gtest/gtest.h>
#include <support/log_capture.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/data/sync_engine_fixture.h"
#include "data/sync/change_pull.h"
#include "json/json_text.h"

using namespace sync_testing;

namespace {

// The members of extra go in last, so one with the name cursor, scopes or data would replace the
// argument of that name. The tests below use it to add "truncated" to an otherwise ordinary first
// page.
Json snapshotOf(std::string cursor, std::vector<std::string> scopes, Json data, Json extra = Json::object()) {
  Json answer{{"cursor", cursor}, {"scopes", scopes}, {"data", data}};
  for (const auto& [k, v] : extra.items()) answer[k] = v;
  return answer;
}

// The names keep the order of the scope table. A scripted server that answers with this list
// grants every scope the client pulls, which is what lets a test expect each of them to become
// ready.
std::vector<std::string> allPulled() {
  std::vector<std::string> names;
  for (const auto& s : app::Scopes::pulledScopes) names.emplace_back(s.name);
  return names;
}

}  // namespace

// The store starts without a cursor, and that is what makes the run ask for a snapshot instead of
// changes. The two seeded rows differ only in origin: v-old came from the server and can be pruned
// when the snapshot lacks it, while v-local holds an unsent change and must survive the same
// pruning.
TEST(SyncPullTest, FirstRunTakesOneSnapshotOfEveryPulledScope) {
  SyncRig rig;
  rig.putServerRow("vehicles", "v-old", {{"name", "gone"}}, 4);
  rig.putPendingRow("vehicles", "v-local", {{"name", "mine"}});
  // A server that names a scope twice still gives its rows once.
  std::vector<std::string> named = allPulled();
  named.push_back("vehicles");
  rig.onSnapshot = [named](const RecordedRequest&) {
    // Only vehicles and drivers bring rows; the other named scopes have no entry under data and
    // must still end up ready. One id is the number 7, which has to be stored under the text "7",
    // and d1 carries no version at all.
    return LoopbackReply::json(
        200, snapshotOf("120", named,
                        {{"vehicles", Json::array({Json{{"id", "v1"}, {"version", 2}, {"name", "Truck 1"}},
                                                   Json{{"id", 7}, {"version", 1}}})},
                         {"drivers", Json::array({Json{{"id", "d1"}, {"name", "Ali"}}})}})
                 .dump());
  };

  fw::runSync(rig.engine->sync());

  const auto asked = rig.requestsTo("GET", "/api/v1/sync/snapshot");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].queryValue("orgId"), kOrg);
  EXPECT_EQ(asked[0].queryValue("scope"), pulledScopeList());
  // The snapshot's own cursor ends the pull, so the same run does not go on to ask for changes
  // since 120.
  EXPECT_EQ(rig.requestsTo("GET", "/api/v1/sync/changes").size(), 0u);
  EXPECT_EQ(rig.meta("cursor"), "120");
  for (const auto& scope : app::Scopes::pulledScopes) EXPECT_EQ(rig.meta("ready." + std::string(scope.name)), "1");
  EXPECT_EQ(rig.row("vehicles", "v1")->data.value("name", ""), "Truck 1");
  EXPECT_EQ(rig.row("vehicles", "v1")->version, 2);
  EXPECT_TRUE(rig.row("vehicles", "7"));
  EXPECT_FALSE(rig.row("vehicles", "v-old")) << "a server row the snapshot no longer holds is pruned";
  EXPECT_TRUE(rig.row("vehicles", "v-local")) << "a row with unsent changes stays";
  EXPECT_EQ(rig.meta("last_synced_at"), std::to_string(rig.clock.nowMs()));
  EXPECT_TRUE(rig.engine->status().state().lastSyncedAt);
  EXPECT_FALSE(rig.engine->status().state().syncing);
  ASSERT_FALSE(rig.announced.empty());
  // All pulled scopes became ready, yet only the two whose rows changed are announced. Listeners
  // of a scope that came back empty are not woken.
  EXPECT_EQ(rig.announced.back(), (std::set<std::string>{"drivers", "vehicles"}));
}

// The stored cursor 120 leads to two pages: since=120 answers 130 with more to come, and since=130
// answers 140 as the last one. Each page must be asked with the cursor of the page before it, or
// changes would be fetched twice or skipped.
TEST(SyncPullTest, LaterRunsPageTheOneCursorUntilNoMoreFollows) {
  SyncRig rig;
  rig.setMeta("cursor", "120");
  rig.putServerRow("drivers", "d-gone", {{"name", "old"}}, 1);
  // The first page also holds a change for "nowhere", a scope the client does not know. It must be
  // passed over without failing the page, since v1 from the same page is expected in the store.
  rig.onChanges = [](const RecordedRequest& r) {
    const std::string since = r.queryValue("since").value_or("");
    if (since == "120")
      return LoopbackReply::json(
          200, Json{{"cursor", "130"},
                    {"hasMore", true},
                    {"changes", Json::array({Json{{"scope", "vehicles"}, {"row", {{"id", "v1"}, {"version", 3}}}},
                                             Json{{"scope", "nowhere"}, {"row", {{"id", "x"}}}}})}}
                   .dump());
    // Here the cursor is a JSON number, where the first page sent text. Both forms are accepted
    // and stored as text, so the meta value reads "140". The deletion of d-gone has no version,
    // and it still removes a row stored at version 1.
    return LoopbackReply::json(
        200, Json{{"cursor", 140},
                  {"hasMore", false},
                  {"changes", Json::array({Json{{"scope", "drivers"},
                                                {"row", {{"id", "d-gone"}, {"deletedAt", "2024-01-01T00:00:00Z"}}}}})}}
                 .dump());
  };

  fw::runSync(rig.engine->sync());

  const auto pages = rig.requestsTo("GET", "/api/v1/sync/changes");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].queryValue("since"), "120");
  EXPECT_EQ(pages[1].queryValue("since"), "130");
  for (const auto& page : pages) {
    EXPECT_EQ(page.queryValue("limit"), "500");
    EXPECT_EQ(page.queryValue("scope"), pulledScopeList());
    EXPECT_EQ(page.queryValue("orgId"), kOrg);
  }
  EXPECT_EQ(rig.requestsTo("GET", "/api/v1/sync/snapshot").size(), 0u);
  EXPECT_EQ(rig.meta("cursor"), "140");
  EXPECT_EQ(rig.row("vehicles", "v1")->version, 3);
  EXPECT_FALSE(rig.row("drivers", "d-gone")) << "a tombstone from the server deletes the row";
  EXPECT_EQ(rig.clock.pendingCount(), 0u) << "no wake-up after a last page";
}

// A 400 answer means the stored cursor is of no more use, so the pull starts over from a snapshot
// rather than reporting an error. The cursor goes from 999 down to 50: keeping the larger value
// would hide every change between the two from later runs.
TEST(SyncPullTest, BadRequestToChangesDropsTheCursorAndSnapshotsInTheSamePull) {
  SyncRig rig;
  rig.setMeta("cursor", "999");
  rig.onChanges = [](const RecordedRequest&) { return LoopbackReply::json(400, R"({"error":"cursor_expired"})"); };
  rig.onSnapshot = [](const RecordedRequest&) {
    // The server names vehicles alone although all pulled scopes were asked for. An empty list is
    // a valid answer and does not stop the cursor from being written.
    return LoopbackReply::json(200, snapshotOf("50", {"vehicles"}, {{"vehicles", Json::array()}}).dump());
  };

  fw::runSync(rig.engine->sync());

  EXPECT_EQ(rig.requestsTo("GET", "/api/v1/sync/changes").size(), 1u);
  const auto snapshots = rig.requestsTo("GET", "/api/v1/sync/snapshot");
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(snapshots[0].queryValue("scope"), pulledScopeList());
  EXPECT_EQ(rig.meta("cursor"), "50") << "a full snapshot writes its cursor even when it is smaller";
  EXPECT_FALSE(rig.engine->status().state().lastError);
}

// A wake-up is due when the server has more to give but asking at once would not help: either its
// cursor stands still or it says that it is settling. When the cursor moves and more follows, the
// pull goes on to the next page instead, up to its limit of 50 pages in a run.
TEST(SyncPullTest, MoreWithAnUnchangedCursorOrSettlingWakesAfterTwoAndAHalfSeconds) {
  struct Case {
    bool hasMore;
    bool settling;
    bool sameCursor;
    bool wakes;
    std::size_t pages;
  };
  // Starting at cursor 10, the first case gets 10 back with hasMore, so another request would
  // return the same page: one page, then a wake-up. The second moves to 11 and wakes only because
  // of settling. The third is an ordinary last page. The fourth gains one per page and stops at
  // cursor 60 after 50 pages, with no wake-up.
  const Case cases[] = {
      {true, false, true, true, 1},
      {false, true, false, true, 1},
      {false, false, false, false, 1},
      {true, false, false, false, 50},
  };
  for (const auto& c : cases) {
    SyncRig rig;
    rig.setMeta("cursor", "10");
    rig.onChanges = [c](const RecordedRequest& r) {
      const long since = std::stol(r.queryValue("since").value_or("0"));
      const std::string next = c.sameCursor ? std::to_string(since) : std::to_string(since + 1);
      return LoopbackReply::json(
          200,
          Json{{"cursor", next}, {"hasMore", c.hasMore}, {"settling", c.settling}, {"changes", Json::array()}}.dump());
    };
    fw::runSync(rig.engine->sync(), std::chrono::seconds(30));
    EXPECT_EQ(rig.requestsTo("GET", "/api/v1/sync/changes").size(), c.pages);
    const auto delays = rig.clock.pendingDelays();
    if (c.wakes) {
      ASSERT_EQ(delays.size(), 1u);
      EXPECT_EQ(delays[0], std::chrono::milliseconds(2500));
      // The run above has already left requests in the record. Without clearing them the wait for
      // one request would be met at once, and the check at 2499 ms would fail for the wrong
      // reason.
      rig.server.clearRequests();
      // The rig's clock moves only when told to, so 2499 ms and then 1 ms test the exact edge of
      // the 2500 ms delay. The 100 ms in the next check are real time, given to a request that
      // would have started too early.
      rig.clock.advance(std::chrono::milliseconds(2499));
      EXPECT_FALSE(rig.server.waitForRequests(1, std::chrono::milliseconds(100)));
      rig.clock.advance(std::chrono::milliseconds(1));
      EXPECT_TRUE(rig.server.waitForRequests(1)) << "the wake-up starts a run";
      // The run started by the wake-up must end before the rig is destroyed at the close of this
      // loop pass.
      EXPECT_TRUE(LoopbackServer::waitUntil([&] { return !rig.engine->status().state().syncing; }));
    } else {
      EXPECT_TRUE(delays.empty()) << "after the 50th page the next run goes on from the stored cursor";
    }
  }
}

// The changes answer names three scopes. vehicles is ready already, madeUp is unknown to the
// client, and only crmLeads is known but not ready, so one snapshot is requested and for that
// scope alone.
TEST(SyncPullTest, AScopeFirstNamedLaterGetsASnapshotOfItsOwn) {
  struct Case {
    std::string ownCursor;
    std::string storedAfter;
  };
  // The page of changes brings the cursor to 140. A snapshot taken at 90 pulls it back to 90,
  // because changes to the new scope between 90 and 140 would otherwise be missed; the other
  // scopes merely see some changes again. A snapshot at 500 leaves 140, since moving ahead would
  // skip changes of the scopes that were ready before.
  const Case cases[] = {{"90", "90"}, {"500", "140"}};
  for (const auto& c : cases) {
    SyncRig rig;
    rig.setMeta("cursor", "120");
    rig.setMeta("ready.vehicles", "1");
    rig.onChanges = [](const RecordedRequest&) {
      return LoopbackReply::json(
          200,
          Json{{"cursor", "140"}, {"scopes", {"vehicles", "crmLeads", "madeUp"}}, {"changes", Json::array()}}.dump());
    };
    rig.onSnapshot = [c](const RecordedRequest&) {
      return LoopbackReply::json(
          200, snapshotOf(c.ownCursor, {"crmLeads"}, {{"crmLeads", Json::array({Json{{"id", "lead-1"}}})}}).dump());
    };
    fw::runSync(rig.engine->sync());
    const auto snapshots = rig.requestsTo("GET", "/api/v1/sync/snapshot");
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(snapshots[0].queryValue("scope"), "crmLeads");
    EXPECT_EQ(rig.meta("ready.crmLeads"), "1");
    EXPECT_TRUE(rig.row("crmLeads", "lead-1"));
    EXPECT_EQ(rig.meta("cursor"), c.storedAfter) << "a scope's own snapshot moves the cursor only back";
  }
}

// Denial removes what came from the server and the readiness mark, but not the user's unsent row.
// The answer has no "changes" or "hasMore" member, and leaving them out is a valid last page.
TEST(SyncPullTest, DeniedScopesLoseTheirServerRowsAndReadiness) {
  SyncRig rig;
  rig.setMeta("cursor", "5");
  rig.setMeta("ready.missions", "1");
  rig.putServerRow("missions", "m-server", {{"title", "x"}}, 2);
  rig.putPendingRow("missions", "m-mine", {{"title", "y"}});
  rig.onChanges = [](const RecordedRequest&) {
    return LoopbackReply::json(200, Json{{"cursor", "6"}, {"denied", {"missions", "ghosts"}}}.dump());
  };

  fw::runSync(rig.engine->sync());

  EXPECT_FALSE(rig.row("missions", "m-server"));
  EXPECT_TRUE(rig.row("missions", "m-mine"));
  EXPECT_FALSE(rig.meta("ready.missions"));
  // The list is stored as the server sent it, in its order and including "ghosts", which has no
  // table here.
  EXPECT_EQ(rig.meta("denied_scopes"), R"(["missions","ghosts"])");
  ASSERT_FALSE(rig.announced.empty());
  EXPECT_TRUE(rig.announced.back().count("missions"));
}

// "truncated" maps a scope to the last id sent. The chain runs from the first page to afterId=v1,
// then afterId=v2, and ends at the answer without "truncated". Pruning has to wait for that end
// and use the ids of all three pages: done after the last page with its ids alone, it would delete
// v1 and v2.
TEST(SyncPullTest, TruncatedScopesContinueAfterTheNamedIdUntilTheServerStops) {
  SyncRig rig;
  rig.putServerRow("vehicles", "v-stale", {{"name", "old"}}, 1);
  rig.onSnapshot = [](const RecordedRequest& r) {
    const auto after = r.queryValue("afterId");
    if (!after)
      return LoopbackReply::json(200, snapshotOf("30", {"vehicles"}, {{"vehicles", Json::array({Json{{"id", "v1"}}})}},
                                                 {{"truncated", {{"vehicles", "v1"}}}})
                                          .dump());
    // Continuations carry neither cursor nor scopes; those come from the first answer.
    if (*after == "v1")
      return LoopbackReply::json(
          200, Json{{"data", {{"vehicles", Json::array({Json{{"id", "v2"}}})}}}, {"truncated", {{"vehicles", "v2"}}}}
                   .dump());
    return LoopbackReply::json(200, Json{{"data", {{"vehicles", Json::array({Json{{"id", "v3"}}})}}}}.dump());
  };

  fw::runSync(rig.engine->sync());

  const auto asked = rig.requestsTo("GET", "/api/v1/sync/snapshot");
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[1].queryValue("scope"), "vehicles");
  EXPECT_EQ(asked[1].queryValue("afterId"), "v1");
  EXPECT_EQ(asked[2].queryValue("afterId"), "v2");
  for (const char* id : {"v1", "v2", "v3"}) EXPECT_TRUE(rig.row("vehicles", id)) << id;
  EXPECT_FALSE(rig.row("vehicles", "v-stale"));
  EXPECT_EQ(rig.meta("ready.vehicles"), "1");
}

// The continuation after v1 names v1 again, so following it would repeat the same request without
// end. The pull stops after two requests and treats vehicles as incomplete: its rows are kept, but
// nothing is pruned and it is not marked ready. drivers was complete in the same snapshot and is
// not held back by it.
TEST(SyncPullTest, AServerThatRepeatsTheSameAfterIdIsNotFollowedForever) {
  SyncRig rig;
  rig.putServerRow("vehicles", "v-stale", {{"name", "old"}}, 1);
  rig.onSnapshot = [](const RecordedRequest& r) {
    if (!r.queryValue("afterId"))
      return LoopbackReply::json(
          200, snapshotOf("30", {"vehicles", "drivers"}, {{"vehicles", Json::array({Json{{"id", "v1"}}})}},
                          {{"truncated", {{"vehicles", "v1"}}}})
                   .dump());
    return LoopbackReply::json(
        200,
        Json{{"data", {{"vehicles", Json::array({Json{{"id", "v2"}}})}}}, {"truncated", {{"vehicles", "v1"}}}}.dump());
  };

  fw::runSync(rig.engine->sync());

  EXPECT_EQ(rig.requestsTo("GET", "/api/v1/sync/snapshot").size(), 2u);
  EXPECT_TRUE(rig.row("vehicles", "v1"));
  EXPECT_TRUE(rig.row("vehicles", "v2"));
  EXPECT_TRUE(rig.row("vehicles", "v-stale")) << "an unfinished list prunes nothing";
  EXPECT_FALSE(rig.meta("ready.vehicles")) << "an unfinished scope is not ready";
  EXPECT_EQ(rig.meta("ready.drivers"), "1");
  EXPECT_EQ(rig.meta("cursor"), "30");
}

// Three writes wait in the outbox, two of them for workOrders. Those two leave the outbox as
// conflicts, so the user can learn that they were not sent, while the vehicles write stays queued.
// That gives the counts of two conflicts and one pending write checked below.
TEST(SyncPullTest, ForgettingTheRetiredScopesTurnsTheirWritesIntoConflicts) {
  SyncRig rig;
  fw::runSync(rig.engine->writer().update(Json{{"costTotal", 5}}, "/work-orders/w1", "w1", "workOrders"));
  fw::runSync(rig.engine->writer().update(Json{{"note", "x"}}, "/work-orders/w2", "w2", "workOrders"));
  fw::runSync(rig.engine->writer().update(Json{{"name", "n"}}, "/vehicles/v1", "v1", "vehicles"));
  rig.putServerRow("fuelTransactions", "f1", {{"amount", 1}}, 1);
  rig.setMeta("crm.drafts", "[]");
  // Removal of meta values goes by a prefix that includes the dot: "crm.drafts" is dropped, but
  // "crmish", which merely begins with the same letters, must stay.
  rig.setMeta("crmish", "keep");

  EXPECT_TRUE(fw::runSync(rig.engine->forgetLocalOnly()));

  const auto conflicts = rig.conflicts();
  ASSERT_EQ(conflicts.size(), 2u);
  for (const auto& c : conflicts) {
    EXPECT_EQ(c.scope, "workOrders");
    EXPECT_EQ(c.kind, "rejected");
    EXPECT_EQ(c.message, "not_permitted");
    // The conflict keeps no copy of either side's data. What identifies the refused write is its
    // path, scope and message.
    EXPECT_FALSE(c.localData);
    EXPECT_FALSE(c.serverData);
  }
  EXPECT_EQ(conflicts[0].path, "/work-orders/w1");
  const auto left = rig.outbox();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].scope, "vehicles");
  EXPECT_FALSE(rig.row("workOrders", "w1"));
  EXPECT_FALSE(rig.row("fuelTransactions", "f1"));
  EXPECT_FALSE(rig.meta("crm.drafts"));
  EXPECT_EQ(rig.meta("crmish"), "keep");
  EXPECT_EQ(rig.engine->status().state().conflicts, 2);
  EXPECT_EQ(rig.engine->status().state().pending, 1);
  EXPECT_EQ(rig.announced.back().size(), 6u);

  // The result says whether anything was removed, so a second call on the cleaned store returns
  // false.
  EXPECT_FALSE(fw::runSync(rig.engine->forgetLocalOnly())) << "nothing left to remove";
}

namespace {

// Every row of the pulled scopes' tables, their data decoded, and the meta values that a
// snapshot writes: what a pull leaves in the store.
std::vector<std::string> storeContents(SyncRig& rig) {
  return rig.onStore([](fw::Connection& c) {
    std::vector<std::string> lines;
    for (const auto& scope : app::Scopes::pulledScopes) {
      // A table name cannot be bound as an SQL parameter, so it is joined into the text; it comes
      // from the program's own scope table. The order by id makes two dumps comparable line by
      // line.
      for (const auto& r : c.query("SELECT id, version, updated_at, data, origin, deleted_at, synced_at FROM " +
                                   std::string(scope.table) + " ORDER BY id")) {
        // Nulls get marks of their own, "-" for texts and -1 for the sync time, so a null and an
        // empty text give different lines. The data is parsed and dumped again so that spacing or
        // escapes in the stored text do not count as a difference.
        lines.push_back(std::string(scope.name) + " " + r.getText("id") + " v" + std::to_string(r.getInt("version")) +
                        " u=" + r.getOptionalText("updated_at").value_or("-") + " " + r.getText("origin") +
                        " d=" + r.getOptionalText("deleted_at").value_or("-") +
                        " s=" + std::to_string(r.getOptionalInt("synced_at").value_or(-1)) + " " +
                        Json::parse(r.getText("data")).dump());
      }
    }
    // last_synced_at is left out because a whole run writes it and storeParsedWhole does not; with
    // it the two dumps could not match.
    for (const auto& r : c.query("SELECT key, value FROM sync_meta WHERE key <> 'last_synced_at' ORDER BY key"))
      lines.push_back("meta " + r.getText("key") + "=" + r.getText("value"));
    return lines;
  });
}

// The answer as the pull stored it while it parsed answers whole: each listed scope's
// object rows applied as values in order, the server rows outside their ids pruned, the
// scope marked ready, the denied scopes forgotten and the cursor written.
void storeParsedWhole(SyncRig& rig, const std::string& body, std::int64_t now) {
  // Everything is written in one transaction. It uses the same row helpers on values that are
  // already parsed, so a difference from the pull points to how the answer was read and not to how
  // rows are stored.
  rig.onStore([body, now](fw::Connection& c) {
    c.transaction([&](fw::Connection& t) {
      // The value must not be const: for an answer without "data", operator[] then adds a null,
      // which the is_object check below turns into an empty list. On a const value a missing key
      // would be undefined behaviour.
      Json answer = Json::parse(body);
      std::set<std::string> done;
      const Json scopes = answer.value("scopes", Json::array());
      for (const auto& nameValue : scopes.is_array() ? scopes : Json::array()) {
        const std::string name = fw::textOf(nameValue);
        // Only the first mention of a scope counts, and an unknown name is passed over before any
        // table is touched.
        if (!done.insert(name).second || !app::Scopes::byName(name)) continue;
        std::set<std::string> ids;
        const Json list = answer["data"].is_object() ? answer["data"].value(name, Json::array()) : Json::array();
        for (const auto& row : list.is_array() ? list : Json::array()) {
          if (!row.is_object()) continue;
          app::RowTables::applyServerRow(t, name, row, now);
          const std::string id = fw::idText(row.value("id", Json()));
          if (!id.empty()) ids.insert(id);
        }
        // A scope that is named but has no rows arrives here with an empty id set, so all its
        // server rows go and it still becomes ready.
        app::RowTables::pruneScope(t, name, ids);
        app::RowTables::writeMeta(t, "ready." + name, "1");
      }
      std::set<std::string> changed;
      app::ChangePull::forgetDenied(t, {}, changed);
      const bool cursor = answer.contains("cursor") && !answer["cursor"].is_null();
      // An answer without a cursor stores "0" rather than nothing, as in the case "{}".
      app::RowTables::writeMeta(t, "cursor", cursor ? fw::textOf(answer["cursor"]) : "0");
    });
  });
}

// Called before each of the two ways of storing, so both start from the same rows. The versions
// are there for the cases to meet: v2 at 5 is offered 6 and then 3, and v-old at 4 is deleted by a
// row of version 1.
void seedStore(SyncRig& rig) {
  rig.putServerRow("vehicles", "v-old", {{"name", "gone"}, {"keep", 1}}, 4);
  rig.putServerRow("vehicles", "v2", {{"name", "stored"}, {"localOnly", true}}, 5);
  rig.putPendingRow("vehicles", "v-mine", {{"name", "mine"}});
  rig.putPendingRow("drivers", "d-mine", {{"name", "mine"}});
}

}  // namespace

// Each body is stored twice in one rig, first by the pull and then, after wiping and seeding
// again, by storeParsedWhole, and the two dumps must be equal. No case says what the right rows
// are; it only demands that both ways agree.
TEST(SyncPullTest, ASnapshotReadInPlaceStoresWhatTheAnswerParsedWholeStored) {
  struct Case {
    const char* name;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"escapes, unicode and nesting",
       R"({"cursor":"77","scopes":["vehicles","drivers"],"data":{"vehicles":[)"
       R"({"id":"v1","version":2,"updatedAt":"2024-05-01T10:00:00Z","name":"caf\u00e9 \"T\" \\ \ud83d\ude9a",)"
       R"("tags":["a",{"b":[1,2,{"c":null}]}],"site":{"geo":{"lat":36.75,"lng":3.06}}},)"
       "{\"id\":\"v\xC3\xA9\",\"name\":\"\xD8\xB4\xD8\xA7\xD8\xAD\xD9\x86\xD8\xA9\"}],"
       R"("drivers":[{"id":"d1","name":"Ali\nBen","licence":"B\/C"}]}})"},
      {"pretty printed with numbers",
       "{\n \"cursor\" : 120 ,\n \"scopes\" : [ \"vehicles\" ],\n \"data\" : { \"vehicles\" : [\n"
       "  { \"id\" : 7 , \"version\" : \"3\" , \"odometer\" : 1.50e5 , \"updatedAt\" : 17 },\n"
       "  { \"id\" : 8.0 , \"version\" : 2.9 },\n  { \"id\" : \"big\" , \"version\" : 18446744073709551615 }\n ] }\n}"},
      {"merges, versions and deletions",
       R"({"cursor":"5","scopes":["vehicles"],"data":{"vehicles":[)"
       R"({"id":"v2","version":6,"name":"newer"},{"id":"v2","version":3,"name":"older"},)"
       R"({"id":"v-mine","version":9,"name":"theirs"},{"id":"v-old","version":1,"deletedAt":"2024-01-01"},)"
       R"({"id":"v-gone","deletedAt":"2024-01-01"},{"id":"v0","version":0,"deletedAt":""},)"
       R"({"id":"v-null","deletedAt":null}]}})"},
      {"numeric ids", R"({"cursor":"6","scopes":["vehicles","drivers"],"data":{"vehicles":[{"id":7,"n":1},)"
                      R"({"id":"v2","version":5}],"drivers":[{"id":-3},{"id":"d3"}],"pois":[]}})"},
      {"scopes named twice, unknown or without data",
       R"({"scopes":["drivers","drivers","nowhere","fleetAlerts"],"data":{"drivers":[{"id":"d2"}],)"
       R"("missions":[{"id":"not listed"}]}})"},
      {"members named twice",
       R"({"cursor":"1","data":{"vehicles":[{"id":"first"}]},"scopes":["vehicles"],"cursor":"2",)"
       R"("data":{"vehicles":[{"id":"v3","version":1,"id":"v4"}]}})"},
      {"an empty answer", "{}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SyncRig rig;
    seedStore(rig);
    const std::string body = c.body;
    rig.onSnapshot = [body](const RecordedRequest&) { return LoopbackReply::json(200, body); };
    fw::runSync(rig.engine->sync());
    ASSERT_FALSE(rig.engine->status().state().lastError) << *rig.engine->status().state().lastError;
    const std::vector<std::string> pulled = storeContents(rig);

    rig.onStore([](fw::Connection& conn) {
      for (const auto& scope : app::Scopes::pulledScopes) conn.execute("DELETE FROM " + std::string(scope.table));
      conn.execute("DELETE FROM sync_meta");
    });
    seedStore(rig);
    // Passing the rig's clock matters because the dump includes synced_at. The clock is not
    // advanced in between, so both ways stamp the same time.
    storeParsedWhole(rig, body, rig.clock.nowMs());
    EXPECT_EQ(pulled, storeContents(rig));
  }
}

TEST(SyncPullTest, AMalformedSnapshotFailsAsTheWholeParseFailedAndStoresNothing) {
  struct Case {
    const char* name;
    std::string first;
    std::optional<std::string> continuation;
  };
  // A valid first page that promises more. With the broken continuation it shows that v1, though
  // read without error, must not remain in the store when a later page fails.
  const std::string truncated =
      R"({"cursor":"9","scopes":["vehicles"],"data":{"vehicles":[{"id":"v1"}]},"truncated":{"vehicles":"v1"}})";
  // The faults sit at different depths. "cut short" breaks off after the cursor and a whole row
  // have been read, so neither may have been kept. The number 1e999 is well-formed JSON but fits
  // no double, which nlohmann reports with a different exception type than a syntax error; both
  // have to end as invalid_response.
  const std::vector<Case> cases = {
      {"not JSON", "{broken", std::nullopt},
      {"empty body", "", std::nullopt},
      {"a list", R"([{"cursor":"1"}])", std::nullopt},
      {"trailing garbage", R"({"cursor":"1","scopes":[]} x)", std::nullopt},
      {"cut short", R"({"cursor":"1","scopes":["vehicles"],"data":{"vehicles":[{"id":"v1"},{"id")", std::nullopt},
      {"invalid UTF-8 in a row",
       "{\"cursor\":\"1\",\"scopes\":[\"vehicles\"],\"data\":{\"vehicles\":[{\"id\":\"v\xFF\"}]}}", std::nullopt},
      {"lone surrogate in a row", R"({"cursor":"1","scopes":["vehicles"],"data":{"vehicles":[{"id":"\udc00"}]}})",
       std::nullopt},
      {"number overflow in a row", R"({"cursor":"1","scopes":["vehicles"],"data":{"vehicles":[{"id":"v","n":1e999}]}})",
       std::nullopt},
      {"malformed continuation", truncated, std::string(R"({"data":{"vehicles":[{"id":"v2"},]}})")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SyncRig rig;
    rig.putServerRow("vehicles", "v-old", {{"name", "kept"}}, 4);
    const Case given = c;
    rig.onSnapshot = [given](const RecordedRequest& r) {
      if (r.queryValue("afterId") && given.continuation) return LoopbackReply::json(200, *given.continuation);
      return LoopbackReply::json(200, given.first);
    };
    fw::runSync(rig.engine->sync());
    EXPECT_EQ(rig.engine->status().state().lastError, std::optional<std::string>("invalid_response"));
    EXPECT_FALSE(rig.meta("cursor"));
    EXPECT_FALSE(rig.meta("ready.vehicles"));
    EXPECT_TRUE(rig.row("vehicles", "v-old"));
    EXPECT_FALSE(rig.row("vehicles", "v1")) << "nothing of a failed snapshot is stored";
  }
}

// A page whose frame is not the page's (rows that are no list of objects with ids, a
// cursor that is no integer) fails the pull as garbage does: the store keeps its rows and
// its cursor, the status says the answer was invalid, one line is logged, and the next
// run, answered properly, succeeds. The rows' own fields stay lenient (the tests above).
TEST(SyncPullTest, APageWithAWrongFrameFailsThePullAndLeavesTheStoreAsItWas) {
  struct Case {
    const char* name;
    bool changes;  // a page of changes after a stored cursor, else a first snapshot
    std::string body;
    std::optional<std::string> continuation;
  };
  const std::string good = R"({"cursor":"9","scopes":["vehicles"],"data":{"vehicles":[{"id":"v1"}]}})";
  const std::string truncated =
      R"({"cursor":"9","scopes":["vehicles"],"data":{"vehicles":[{"id":"v1"}]},"truncated":{"vehicles":"v1"}})";
  // Rows are checked even under a scope that "scopes" does not name, as with the drivers row whose
  // id is an object. A null cursor is refused, although a missing one is accepted in the test of
  // whole answers above. The NUL is appended as a char because a std::string built from a literal
  // would end at it.
  const std::vector<Case> cases = {
      {"rows a text and the cursor an object", false, R"({"rows":"x","cursor":{"a":1}})", std::nullopt},
      {"data a list", false, R"({"cursor":"9","scopes":["vehicles"],"data":[{"id":"v1"}]})", std::nullopt},
      {"data null", false, R"({"cursor":"9","scopes":["vehicles"],"data":null})", std::nullopt},
      {"a scope's rows a text", false, R"({"cursor":"9","scopes":["vehicles"],"data":{"vehicles":"x"}})", std::nullopt},
      {"a scope's rows an object", false, R"({"cursor":"9","scopes":["vehicles"],"data":{"vehicles":{"id":"v1"}}})",
       std::nullopt},
      {"a row that is a number", false, R"({"cursor":"9","scopes":["vehicles"],"data":{"vehicles":[{"id":"v1"},1]}})",
       std::nullopt},
      {"a row without an id", false,
       R"({"cursor":"9","scopes":["vehicles"],"data":{"vehicles":[{"id":"v1"},{"name":"n"}]}})", std::nullopt},
      {"a row with a null id", false, R"({"cursor":"9","scopes":["vehicles"],"data":{"vehicles":[{"id":null}]}})",
       std::nullopt},
      {"a row with an empty id", false, R"({"cursor":"9","scopes":["vehicles"],"data":{"vehicles":[{"id":""}]}})",
       std::nullopt},
      {"a row whose id is a bool", false, R"({"cursor":"9","scopes":["vehicles"],"data":{"vehicles":[{"id":true}]}})",
       std::nullopt},
      {"a row whose id is an object", false,
       R"({"cursor":"9","scopes":["vehicles"],"data":{"drivers":[{"id":{"x":1}}]}})", std::nullopt},
      {"a cursor with a decimal part", false, R"({"cursor":1.5,"scopes":[],"data":{}})", std::nullopt},
      {"a cursor of letters", false, R"({"cursor":"12a","scopes":[],"data":{}})", std::nullopt},
      {"an empty cursor", false, R"({"cursor":"","scopes":[],"data":{}})", std::nullopt},
      {"a signed cursor text", false, R"({"cursor":"-3","scopes":[],"data":{}})", std::nullopt},
      {"a cursor that is a bool", false, R"({"cursor":true,"scopes":[],"data":{}})", std::nullopt},
      {"a null cursor", false, R"({"cursor":null,"scopes":[],"data":{}})", std::nullopt},
      {"a continuation row without an id", false, truncated,
       std::string(R"({"data":{"vehicles":[{"name":"no id"}]}})")},
      {"a continuation whose data is a list", false, truncated, std::string(R"({"data":[]})")},
      {"changes a text", true, R"({"cursor":"130","changes":"x"})", std::nullopt},
      {"changes an object", true, R"({"cursor":"130","changes":{"scope":"vehicles","row":{"id":"v1"}}})", std::nullopt},
      {"a change that is a text", true, R"({"cursor":"130","changes":[{"scope":"vehicles","row":{"id":"v1"}},"x"]})",
       std::nullopt},
      {"a change without a row", true, R"({"cursor":"130","changes":[{"scope":"vehicles"}]})", std::nullopt},
      {"a change whose row is a list", true, R"({"cursor":"130","changes":[{"scope":"vehicles","row":[]}]})",
       std::nullopt},
      {"a change whose row has no id", true, R"({"cursor":"130","changes":[{"scope":"vehicles","row":{"n":1}}]})",
       std::nullopt},
      {"a change whose row has an empty id", true,
       R"({"cursor":"130","changes":[{"scope":"vehicles","row":{"id":""}}]})", std::nullopt},
      {"a changes cursor that is an object", true, R"({"cursor":{"a":1},"changes":[]})", std::nullopt},
      {"a changes cursor of letters", true, R"({"cursor":"next","changes":[]})", std::nullopt},
      {"a NUL byte after the page", true, std::string(R"({"cursor":"130","changes":[]})") + '\0' + "garbage",
       std::nullopt},
      {"a NUL byte after the snapshot", false, std::string(R"({"cursor":"9","scopes":[],"data":{}})") + '\0' + "x",
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::LogCapture log;
    SyncRig rig;
    // The stored cursor decides which request the run makes: with 120 it asks for changes, without
    // one for a snapshot. Both handlers below return the same body, so only the one that fits the
    // case is used.
    if (c.changes) rig.setMeta("cursor", "120");
    rig.putServerRow("vehicles", "v-old", {{"name", "kept"}}, 4);
    rig.putPendingRow("vehicles", "v-mine", {{"name", "mine"}});
    const std::vector<std::string> before = storeContents(rig);
    const Case given = c;
    rig.onSnapshot = [given](const RecordedRequest& r) {
      if (r.queryValue("afterId") && given.continuation) return LoopbackReply::json(200, *given.continuation);
      return LoopbackReply::json(200, given.body);
    };
    rig.onChanges = [given](const RecordedRequest&) { return LoopbackReply::json(200, given.body); };

    fw::runSync(rig.engine->sync());

    EXPECT_EQ(rig.engine->status().state().lastError, std::optional<std::string>("invalid_response"));
    // The server did answer, so a bad page must not be shown as a lost connection.
    EXPECT_FALSE(rig.engine->status().state().offline);
    EXPECT_EQ(storeContents(rig), before) << "no row, readiness or cursor of the page is stored";
    // Checked on its own because storeContents leaves this value out.
    EXPECT_FALSE(rig.meta("last_synced_at"));
    // The prefix stops at "/sync/" so that it fits both the snapshot and the changes request.
    EXPECT_EQ(log.startingWith("sync engine: run failed: invalid answer to /sync/").size(), 1u);

    rig.onSnapshot = [good](const RecordedRequest&) { return LoopbackReply::json(200, good); };
    rig.onChanges = [](const RecordedRequest&) {
      return LoopbackReply::json(200, R"({"cursor":"130","changes":[{"scope":"vehicles","row":{"id":"v1"}}]})");
    };
    fw::runSync(rig.engine->sync());

    EXPECT_FALSE(rig.engine->status().state().lastError);
    // The second run starts from the state the failure left: a kept cursor of 120 leads to changes
    // and 130, no cursor leads to the snapshot and 9. v-old is not checked here, since the
    // snapshot prunes it and the page of changes does not.
    EXPECT_EQ(rig.meta("cursor"), c.changes ? "130" : "9");
    EXPECT_TRUE(rig.row("vehicles", "v1"));
    EXPECT_TRUE(rig.row("vehicles", "v-mine"));
  }
}
