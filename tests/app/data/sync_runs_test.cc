// Runs of the engine: single flight with one more pass, change notices debounced, the
// status it publishes, disposal, and the faults a run must survive without losing
// anything local.
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <support/log_capture.h>

#include <nlohmann/json.hpp>

#include "app/data/cut_off_server.h"
#include "app/data/sync_engine_fixture.h"

using namespace sync_testing;

namespace {

// The engine is taken as a shared pointer by value, so the suspended coroutine keeps it alive. The
// counter is a bare pointer and must outlive the task; it rises only after sync has completed,
// which lets a test count finished calls.
fw::Task<void> syncInto(std::shared_ptr<app::SyncEngine> engine, int* done) {
  co_await engine->sync();
  ++*done;
}

// Builds a complete snapshot with a single vehicle, v9. A test recognises an applied snapshot by
// that row and by the cursor it passed in.
std::string snapshotBody(const std::string& cursor) {
  return Json{{"cursor", cursor}, {"scopes", {"vehicles"}}, {"data", {{"vehicles", Json::array({Json{{"id", "v9"}}})}}}}
      .dump();
}

}  // namespace

// A store that fails in the middle of a run is the status's last error, with one log
// line, and not "offline": the server answered.
TEST(SyncRunsTest, AStoreFailureDuringARunIsTheLastErrorNotOffline) {
  SyncRig rig;
  rig.onSnapshot = [](const RecordedRequest&) { return LoopbackReply::json(200, snapshotBody("5")); };
  // Without the table, the snapshot's vehicle row cannot be written, so the run fails after the
  // server has given a good answer.
  rig.execute("DROP TABLE vehicles");
  testsupport::LogCapture log;
  fw::runSync(rig.engine->sync());
  const app::SyncStatus status = rig.engine->status().state();
  EXPECT_EQ(status.lastError, "local_store");
  EXPECT_FALSE(status.offline);
  EXPECT_FALSE(status.syncing);
  const auto lines = log.startingWith("sync engine: ");
  // The fatal form is needed because the next line reads the first element.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("sync engine: run failed in the local store: ")) << lines[0];
}

TEST(SyncRunsTest, CallsDuringARunGiveExactlyOneMorePassAndAllCompleteAfterIt) {
  SyncRig rig;
  // With a stored cursor the engine asks for changes rather than a snapshot, and those requests
  // are what is counted below.
  rig.setMeta("cursor", "1");
  rig.onChanges = [](const RecordedRequest&) {
    LoopbackReply reply = LoopbackReply::json(200, R"({"cursor":"1"})");
    // The delay holds the first run open long enough for the three further calls to arrive during
    // it.
    return reply.after(std::chrono::milliseconds(200));
  };
  int done = 0;
  fw::spawn(syncInto(rig.engine, &done), "test: ");
  // The later calls count as made during a run only once the first request has reached the server.
  ASSERT_TRUE(rig.server.waitForRequests(1));
  EXPECT_TRUE(rig.engine->status().state().syncing);
  for (int i = 0; i < 3; ++i) fw::spawn(syncInto(rig.engine, &done), "test: ");
  // One first call and three later ones give four completions. Together they cause two requests:
  // the first pass and one further pass shared by the three.
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return done == 4; }));
  EXPECT_EQ(rig.requestsTo("GET", "/api/v1/sync/changes").size(), 2u);
  EXPECT_FALSE(rig.engine->status().state().syncing);
  fw::runSync(rig.engine->sync());
  EXPECT_EQ(rig.requestsTo("GET", "/api/v1/sync/changes").size(), 3u) << "a call after the run starts a new one";
}

TEST(SyncRunsTest, ChangeNoticesOfThisOrganisationWithANewerCursorAreDebounced) {
  SyncRig rig;
  rig.setMeta("cursor", "50");
  // The store's worker answers in order: once this read is back, so is the notice's.
  auto settle = [&] { rig.meta("cursor"); };
  struct Case {
    std::string org;
    std::string cursor;
    bool starts;
  };
  // Another organisation's notice is ignored even with a newer cursor, and so are an equal cursor,
  // an older one and one that is no number. The starting case has to stay last, because its timer
  // remains pending and would spoil the expected count of 0 for cases after it.
  const Case cases[] = {
      {"org-2", "99", false}, {kOrg, "50", false}, {kOrg, "49", false}, {kOrg, "soon", false}, {kOrg, "51", true},
  };
  for (const auto& c : cases) {
    rig.engine->onChangeFrame(c.org, c.cursor);
    settle();
    EXPECT_EQ(rig.clock.pendingCount(), c.starts ? 1u : 0u) << c.org << " " << c.cursor;
  }
  // A burst 100 ms apart: one run, 300 ms after the last notice.
  for (int i = 0; i < 3; ++i) {
    // The timer was started by the notice with cursor 51. The third step brings the clock 300 ms
    // past that notice, so a timer that was not restarted by the notices in between would fire
    // here.
    rig.clock.advance(std::chrono::milliseconds(100));
    rig.engine->onChangeFrame(kOrg, "60");
    settle();
  }
  EXPECT_EQ(rig.clock.pendingCount(), 1u);
  // 299 ms and then 1 ms pin the moment of the run: no request may exist just before the limit,
  // and one must follow on it.
  rig.clock.advance(std::chrono::milliseconds(299));
  settle();
  EXPECT_EQ(rig.server.requests().size(), 0u);
  rig.clock.advance(std::chrono::milliseconds(1));
  ASSERT_TRUE(rig.server.waitForRequests(1));
  // Waiting for the run to end makes the count below final; an extra request by the same run would
  // otherwise be missed.
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return !rig.engine->status().state().syncing; }));
  EXPECT_EQ(rig.requestsTo("GET", "/api/v1/sync/changes").size(), 1u);
}

TEST(SyncRunsTest, WithoutAStoredCursorEveryNoticeOfTheOrganisationStartsARun) {
  SyncRig rig;
  // With no stored cursor there is nothing to compare with, so even text that was refused as not
  // newer in the test above starts the timer.
  rig.engine->onChangeFrame(kOrg, "not-a-number");
  // The notice is handled asynchronously, so the clock may only be advanced once the timer exists.
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return rig.clock.pendingCount() == 1; }));
  rig.clock.advance(std::chrono::milliseconds(300));
  EXPECT_TRUE(rig.server.waitForRequests(1));
}

TEST(SyncRunsTest, StatusCountsAndTheLastSynchronisationTime) {
  SyncRig rig;
  int notified = 0;
  auto subscription = rig.engine->status().subscribe([&](const app::SyncStatus&) { ++notified; });
  fw::runSync(rig.engine->refreshStatus());
  EXPECT_EQ(notified, 0) << "an equal status tells nobody";
  EXPECT_FALSE(rig.engine->status().state().lastSyncedAt) << "never synchronised";

  fw::runSync(rig.engine->writer().update(Json{{"a", 1}}, "/vehicles/v1", "v1", "vehicles"));
  fw::runSync(rig.engine->writer().update(Json{{"a", 1}}, "/vehicles/v2", "v2", "vehicles"));
  // The entry for v2 now counts as held but is still in the outbox, which is why pending is 2 and
  // held is 1.
  rig.execute("UPDATE outbox SET last_error = 'create_refused' WHERE row_id = 'v2'");
  rig.execute(
      "INSERT INTO conflicts (outbox_key, scope, row_id, kind, method, path, created_at) VALUES "
      "('k1', 'vehicles', 'v3', 'rejected', 'PATCH', '/vehicles/v3', 1), "
      "('k2', 'vehicles', 'v4', 'rejected', 'PATCH', '/vehicles/v4', 1)");
  // Only unresolved conflicts are counted: of the two rows just inserted, k2 drops out.
  rig.execute("UPDATE conflicts SET resolved_at = 5 WHERE outbox_key = 'k2'");
  rig.setMeta("last_synced_at", "yesterday");
  const app::SyncStatus status = fw::runSync(rig.engine->refreshStatus());
  EXPECT_EQ(status.pending, 2);
  EXPECT_EQ(status.held, 1);
  EXPECT_EQ(status.conflicts, 1);
  EXPECT_EQ(fw::runSync(rig.engine->openConflictCount()), 1);
  ASSERT_TRUE(status.lastSyncedAt);
  EXPECT_EQ(status.lastSyncedAt->to_unix(), 0) << "an unreadable time shows as the epoch";
  // The two updates, the direct edits of the store and the refresh add up to a single
  // notification.
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(rig.engine->status().state(), status);
}

TEST(SyncRunsTest, AfterDisposalNothingRuns) {
  SyncRig rig;
  rig.setMeta("cursor", "1");
  rig.putServerRow("vehicles", "v1", {{"a", 1}}, 1);
  fw::runSync(rig.engine->writer().update(Json{{"a", 2}}, "/vehicles/v1", "v1", "vehicles"));
  // The entry becomes due 60 seconds from now, so the push leaves a wake-up timer behind, which
  // the disposal then has to cancel.
  rig.execute("UPDATE outbox SET next_attempt_at = ?", {rig.clock.nowMs() + 60000});
  fw::runSync(rig.engine->push());
  ASSERT_EQ(rig.clock.pendingCount(), 1u);

  fw::runSync(rig.engine->dispose());

  EXPECT_EQ(rig.clock.pendingCount(), 0u) << "the wake-up timer is cancelled";
  fw::runSync(rig.engine->sync(true));
  rig.engine->onChangeFrame(kOrg, "100");
  EXPECT_FALSE(fw::runSync(rig.engine->forgetLocalOnly()));
  // This goes well past the 60 seconds, so a timer or retry that survived the disposal would show
  // as a request.
  rig.clock.advance(std::chrono::seconds(120));
  EXPECT_FALSE(rig.server.waitForRequests(1, std::chrono::milliseconds(200)));
  // The clock has moved 120 seconds since the entry was set to 60 seconds ahead. Now minus 60
  // seconds is therefore the original due time, unchanged by the sync call after the disposal.
  EXPECT_EQ(rig.outbox()[0].nextAttemptAt, rig.clock.nowMs() - 60000) << "a disposed engine resets nothing";
}

TEST(SyncRunsTest, DisposingDuringARunWaitsForItAndLeavesTheStatusAlone) {
  SyncRig rig;
  rig.setMeta("cursor", "1");
  rig.onChanges = [](const RecordedRequest&) {
    LoopbackReply reply = LoopbackReply::json(200, R"({"cursor":"2"})");
    return reply.after(std::chrono::milliseconds(200));
  };
  int done = 0;
  fw::spawn(syncInto(rig.engine, &done), "test: ");
  ASSERT_TRUE(rig.server.waitForRequests(1));
  // The answer is still on its way when disposal begins, so dispose has to wait for the run
  // instead of abandoning it.
  fw::runSync(rig.engine->dispose());
  EXPECT_EQ(done, 1) << "the run ended before the disposal completed";
  EXPECT_TRUE(rig.engine->status().state().syncing) << "a disposed engine's run touches no status";
  EXPECT_EQ(rig.meta("cursor"), "2") << "the step under way was finished";
}

// Faults of the server: the run fails with a recorded error, nothing local is lost, and
// the next run succeeds.
TEST(SyncRunsTest, AnAnswerCutOffInTheMiddleOfASnapshot) {
  // The same snapshot is served twice, first cut off and then whole, so the only difference
  // between the two runs is the broken transfer.
  CutOffServer cutting({{snapshotBody("7"), true}, {snapshotBody("7"), false}});
  SyncRig rig(cutting.url("/api/v1"));
  // One row is a local change not yet sent and the other came from the server. Both must survive a
  // snapshot that could not be read to its end.
  rig.putPendingRow("vehicles", "v-mine", {{"name", "mine"}});
  rig.putServerRow("vehicles", "v-kept", {{"name", "server"}}, 1);

  fw::runSync(rig.engine->sync());

  EXPECT_TRUE(rig.engine->status().state().lastError);
  // No cursor may be stored after the failure; with one, the next run would ask for changes and
  // never fetch the missed rows.
  EXPECT_FALSE(rig.meta("cursor"));
  EXPECT_TRUE(rig.row("vehicles", "v-mine"));
  EXPECT_TRUE(rig.row("vehicles", "v-kept"));

  fw::runSync(rig.engine->sync());

  // Two runs made two requests, so the failed one was not repeated within its own run.
  EXPECT_EQ(cutting.requestLines().size(), 2u);
  EXPECT_EQ(rig.meta("cursor"), "7");
  EXPECT_TRUE(rig.row("vehicles", "v9"));
  EXPECT_TRUE(rig.row("vehicles", "v-mine"));
  EXPECT_FALSE(rig.engine->status().state().lastError);
  EXPECT_FALSE(rig.engine->status().state().offline);
}

TEST(SyncRunsTest, GarbageOrAWrongShapeFailsTheRunAndTheNextOneSucceeds) {
  // The bodies cover JSON that breaks off, valid JSON of the wrong shape as an array and as a
  // string, and text that is not JSON at all. All of them must lead to the same error.
  const std::string badBodies[] = {"{\"cursor\": \"7\", \"scopes\": [", "[\"vehicles\"]", "\"ok\"",
                                   "<html>busy</html>"};
  for (const auto& bad : badBodies) {
    SCOPED_TRACE(bad);
    SyncRig rig;
    rig.putPendingRow("vehicles", "v-mine", {{"name", "mine"}});
    rig.putServerRow("vehicles", "v-kept", {{"name", "server"}}, 1);
    fw::runSync(rig.engine->writer().update(Json{{"name", "queued"}}, "/drivers/d1", "d1", "drivers"));
    // The 503 keeps the queued update in the outbox, so the test can show that neither the bad
    // snapshot nor the good one removes it.
    rig.server.on("PATCH", "/api/v1/drivers/d1", LoopbackReply::json(503, "{}"));
    rig.onSnapshot = testsupport::LoopbackServer::sequence(
        {LoopbackReply::json(200, bad), LoopbackReply::json(200, snapshotBody("7"))});

    fw::runSync(rig.engine->sync());

    EXPECT_EQ(rig.engine->status().state().lastError, "invalid_response");
    EXPECT_FALSE(rig.meta("cursor"));
    // A failed run must not record a synchronisation time either.
    EXPECT_FALSE(rig.meta("last_synced_at"));
    EXPECT_TRUE(rig.row("vehicles", "v-mine"));
    EXPECT_TRUE(rig.row("vehicles", "v-kept"));
    EXPECT_EQ(rig.outbox().size(), 1u);
    EXPECT_EQ(rig.engine->status().state().pending, 1);

    fw::runSync(rig.engine->sync());

    EXPECT_EQ(rig.meta("cursor"), "7");
    EXPECT_TRUE(rig.row("vehicles", "v9"));
    EXPECT_TRUE(rig.row("vehicles", "v-mine"));
    // The error is gone after the good snapshot although the queued update is still waiting in the
    // outbox.
    EXPECT_FALSE(rig.engine->status().state().lastError);
    EXPECT_EQ(rig.outbox().size(), 1u);
  }
}
