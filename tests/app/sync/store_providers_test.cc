// The store and sync providers in a provider container: when the store exists, the 2 s
// close of a replaced store while a run is under way, the revision counters, the status
// and pending rows as screens watch them, and the coordinator of the container.
#include <async/run_sync.h>
#include <async/spawn.h>
#include <db/connection.h>
#include <gtest/gtest.h>
#include <http/http_client.h>
#include <state/state.h>
#include <support/fake_secret_store.h>
#include <support/loopback_server.h>

#include <nlohmann/json.hpp>

#include <filesystem>

#include "app/data/local_store_fixture.h"
#include "app/fixes/scripted_service.h"
#include "base/api/api_provider.h"
#include "base/platform/messenger_provider.h"
#include "base/session/session_storage.h"
#include "data/auth/auth_provider.h"
#include "data/fixes/driver_tracker.h"
#include "data/fixes/fix_providers.h"
#include "data/local/app_database.h"
#include "data/local/local_rows.h"
#include "data/local/local_store_key.h"
#include "data/online/online_provider.h"
#include "data/orgs/org_providers.h"
#include "data/orgs/resolve_startup_org.h"
#include "data/provider_future.h"
#include "data/sync/local_store.h"
#include "data/sync/outbox_table.h"
#include "data/sync/store_providers.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_providers.h"
#include "data/talk/media_upload_providers.h"
#include "features/sync/sync_coordinator_provider.h"

using fw::Json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;
using namespace std::chrono_literals;

namespace {

// Holds the organisation the container works in, starting at "org-1". The override of
// effectiveOrgIdProvider in storeOverrides() watches this provider, so setting a new value here is
// what makes the store and the engine change in a test.
const fw::StateProvider<std::optional<std::string>> testOrgProvider([](fw::Ref&) {
  return std::optional<std::string>("org-1");
});

// The engine is taken by value on purpose: the copy lives in the coroutine frame, so the engine
// survives until sync() has ended even if the container has already replaced it.
fw::Task<void> syncQuietly(std::shared_ptr<app::SyncEngine> engine) { co_await engine->sync(); }

// Runs the loop until the default context has nothing ready, for at most 2 s. Idle means idle at
// this moment only: a reply still on its way or a timer not yet due is not waited for, which is
// why network results are awaited with waitUntil instead.
bool settle() {
  return fw::runLoopUntil([] { return !g_main_context_pending(nullptr); }, 2s);
}

// Lets the loop run for a while, for the waits whose end nothing signals.
void runFor(std::chrono::milliseconds span) {
  // The condition never holds, so the time limit is the only way out and the loop always runs for
  // the whole span.
  fw::runLoopUntil([] { return false; }, span);
}

// Probes the store with a trivial query. Only an error that contains "database is closed" counts
// as closed; a query that fails for another reason gives false, the same as an open store.
bool isClosed(app::AppDatabase& db) {
  try {
    fw::runSync(db.run([](fw::Connection& c) { c.scalar("SELECT 1"); }));
    return false;
  } catch (const std::exception& e) {
    return std::string(e.what()).find("database is closed") != std::string::npos;
  }
}

// Gives each test a container wired to a loopback server, a temporary directory and a fake secret
// store. The order of the members matters, since they are destroyed in reverse: the container must
// go before the server, the messenger and the directory that its providers use.
class StoreProvidersTest : public ::testing::Test {
 protected:
  StoreProvidersTest() {
    // The snapshot grants no scopes and carries no rows, so the rows and queued writes a test
    // finds are those it made itself.
    server.on("GET", "/api/v1/sync/snapshot", LoopbackReply::json(200, R"({"cursor":"3","scopes":[],"data":{}})"));
    server.on("POST", "/api/v1/security/devices", LoopbackReply::json(403, "{}"));
    std::vector<fw::Override> overrides = storeOverrides();
    // A fixed user id stands in for a sign-in. It is added here and not in storeOverrides(), so
    // that a test can build a container whose user id comes from the real providers.
    overrides.push_back(app::signedInUserIdProvider.overrideWithValue(std::optional<std::string>("user-1")));
    container = std::make_unique<fw::ProviderContainer>(std::move(overrides));
  }
  // A store root, the switch on, the test's organisation (or the memberships' own
  // effective organisation) and the scripted backend.
  std::vector<fw::Override> storeOverrides(bool testOrganisation = true) {
    fw::BaseOptions options = app::KavriApi::defaultOptions(server.baseUrl());
    // Must stay above the longest scripted delay, the 3000 ms answer in the organisation switch
    // test; otherwise the client would give up before that answer arrives.
    options.receiveTimeout = 8s;
    std::vector<fw::Override> overrides;
    overrides.push_back(app::messengerProvider.overrideWithValue(&messenger));
    overrides.push_back(app::localStoreRootProvider.overrideWithValue(std::optional<std::string>(dir.path())));
    overrides.push_back(app::localFirstInitialProvider.overrideWithValue(std::optional<bool>(true)));
    // With false the provider keeps its own logic, so the organisation follows from the
    // memberships and the start-up choice, as the last test of this file needs.
    if (testOrganisation)
      overrides.push_back(
          app::effectiveOrgIdProvider.overrideWith([](fw::Ref& ref) { return ref.watch(testOrgProvider); }));
    overrides.push_back(app::apiAddressesProvider.overrideWithValue(app::ApiAddresses(server.baseUrl())));
    overrides.push_back(app::apiOptionsProvider.overrideWithValue(options));
    return overrides;
  }
  ~StoreProvidersTest() override {
    // The container is dropped first, while the server and the directory still exist; the 50 ms
    // then give the work that its disposal leaves on the loop a chance to run.
    container.reset();
    runFor(50ms);
  }

  // Only sets the value and waits for nothing. Both nullopt and an empty string mean that no store
  // may exist.
  void switchOrg(std::optional<std::string> org) { container->read(testOrgProvider.notifier())->set(std::move(org)); }

  // Declared first and so destroyed last: the store files lie in this directory for as long as
  // anything else in the fixture lives.
  store_testing::TempDir dir;
  testsupport::LoopbackServer server;
  engine::Messenger messenger;
  // Initialised from the messenger, so it has to stay declared after it.
  testsupport::FakeSecretStore secrets{messenger};
  std::unique_ptr<fw::ProviderContainer> container;
};

}  // namespace

TEST_F(StoreProvidersTest, TheStoreExistsOnlyForASignedInUserAndOrganisationWithTheSwitchOn) {
  auto db = container->read(app::appDatabaseProvider);
  ASSERT_TRUE(db);
  EXPECT_EQ(db->path(), app::AppDatabase::filePathFor(dir.path(), "user-1", "org-1"));
  auto engine = container->read(app::syncEngineProvider);
  ASSERT_TRUE(engine);
  EXPECT_EQ(engine->orgId(), "org-1");
  // Compares addresses, not paths: the engine has to work on the very object that the provider
  // hands out, not on a second connection to the same file.
  EXPECT_EQ(&engine->db(), db.get());
  ASSERT_TRUE(container->read(app::localStoreProvider));
  EXPECT_EQ(container->read(app::localStoreProvider)->engine(), engine);
  EXPECT_TRUE(container->read(app::mediaUploadQueueProvider));

  // Keeping the engine in a local pointer lets the test ask it below whether it was disposed,
  // after the provider has let it go.
  container->read(app::localFirstEnabledProvider.notifier())->set(false);
  settle();
  EXPECT_FALSE(container->read(app::appDatabaseProvider));
  EXPECT_FALSE(container->read(app::syncEngineProvider));
  EXPECT_FALSE(container->read(app::localStoreProvider));
  EXPECT_FALSE(container->read(app::mediaUploadQueueProvider));
  // The switch is saved asynchronously, so the test waits for the entry before reading it; at()
  // would throw on a missing key.
  ASSERT_TRUE(
      testsupport::LoopbackServer::waitUntil([&] { return secrets.values.count("ruruzidi_local_first") == 1; }));
  EXPECT_EQ(secrets.values.at("ruruzidi_local_first"), "0");
  EXPECT_TRUE(engine->disposed());

  // The store is read straight after the switch, with no turn of the loop between. It also
  // restores the other conditions, so that the organisation id alone explains the missing store
  // below.
  container->read(app::localFirstEnabledProvider.notifier())->set(true);
  EXPECT_TRUE(container->read(app::appDatabaseProvider));

  switchOrg(std::string());
  EXPECT_FALSE(container->read(app::appDatabaseProvider)) << "never a store for an empty organisation id";
  switchOrg(std::nullopt);
  EXPECT_FALSE(container->read(app::syncEngineProvider));
}

TEST_F(StoreProvidersTest, SwitchingOrganisationClosesTheFirstStoreLaterWithoutLosingTheWriteInFlight) {
  auto engines = container->listen(app::syncEngineProvider, [](const auto&, const auto&) {});
  auto first = container->read(app::syncEngineProvider);
  // Holding the database itself allows it to be probed after the switch, when the container
  // already serves the second store.
  std::shared_ptr<app::AppDatabase> firstDb = first->database();
  // Queued before the run starts, so that the run finds a write to send.
  fw::runSync(first->writer().update(Json{{"name", "x"}}, "/vehicles/v1", "v1", "vehicles"));
  // The delay is chosen against the 2 s close: the organisation is switched as soon as a request
  // is in, so the first store closes about 2 s later, while this answer needs 3 s and comes too
  // late to be stored.
  server.on("PATCH", "/api/v1/vehicles/v1", LoopbackReply::json(200, "{}").after(3000ms));
  fw::spawn(syncQuietly(first), "test: ");
  // Without this wait the switch could come before the run has sent anything, and the test would
  // no longer cover a run under way.
  ASSERT_TRUE(server.waitForRequests(1, 5s));

  switchOrg(std::string("org-2"));
  auto second = container->read(app::syncEngineProvider);
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->orgId(), "org-2");
  EXPECT_EQ(second->db().path(), app::AppDatabase::filePathFor(dir.path(), "user-1", "org-2"));
  EXPECT_TRUE(first->disposed());
  // Disposing the engine and closing its store are two steps: at this point the first has happened
  // and the second has not.
  EXPECT_FALSE(isClosed(*firstDb)) << "the first store stays open for the work queued on it";
  EXPECT_FALSE(isClosed(second->db()));

  // The limit of 6 s leaves room beyond the 2 s delay for a slow machine. Each check runs a query
  // on the store, so closing must also work while the store is being used.
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return isClosed(*firstDb); }, 6s));
  // The answer to the write in flight comes after the store closed: it cannot be stored,
  // so the write stays queued for the next sign-in into that organisation.
  runFor(1500ms);
  // The store can only be opened again with the key it was created with, which the container saved
  // in the secret store; at() throws if none was saved.
  const std::string key = secrets.values.at(std::string(app::LocalStoreKey::storageKey));
  auto reopened = std::shared_ptr<app::AppDatabase>(store_testing::openStore(dir.path(), key, "user-1", "org-1"));
  const auto outbox = fw::runSync(reopened->run(app::OutboxTable::all));
  // Exactly one entry shows both that the unanswered write was kept and that it was not queued
  // twice.
  ASSERT_EQ(outbox.size(), 1u);
  EXPECT_EQ(outbox[0].rowId, "v1");
  fw::runSync(reopened->close());
}

TEST_F(StoreProvidersTest, RevisionsCountTheAnnouncementsOfEachScope) {
  // Counts the calls of the listener apart from the value of the counter, to show that an
  // announcement for other scopes does not even wake those who watch vehicles.
  int vehicleChanges = 0;
  auto vehicles = container->listen(app::scopeRevisionProvider("vehicles"),
                                    [&](const auto&, const std::int64_t&) { ++vehicleChanges; });
  auto missions = container->listen(app::scopeRevisionProvider("missions"), [](const auto&, const auto&) {});
  auto changes = container->read(app::localChangesProvider);
  // One announcement that names two scopes adds one to each of them. Nothing has read or watched
  // the drivers counter before this point, yet it gives 1 below, so a count does not depend on
  // having a listener.
  changes->add({"missions", "drivers"});
  settle();
  EXPECT_EQ(container->read(app::scopeRevisionProvider("missions")), 1);
  EXPECT_EQ(container->read(app::scopeRevisionProvider("drivers")), 1);
  EXPECT_EQ(container->read(app::scopeRevisionProvider("vehicles")), 0);
  EXPECT_EQ(vehicleChanges, 0);
  // Two announcements before a single settle() must both be counted: missions goes from 1 to 2,
  // and vehicles from 0 to 1 with one call of its listener.
  changes->add({"missions"});
  changes->add({"vehicles"});
  settle();
  EXPECT_EQ(container->read(app::scopeRevisionProvider("missions")), 2);
  EXPECT_EQ(vehicleChanges, 1);

  // The engine's announcements reach the same stream.
  auto engine = container->read(app::syncEngineProvider);
  // Sent through the engine this time and not through the provider's own channel; vehicles goes
  // from 1 to 2.
  engine->notifyChanged({"vehicles"});
  settle();
  EXPECT_EQ(container->read(app::scopeRevisionProvider("vehicles")), 2);
}

TEST_F(StoreProvidersTest, StatusAndPendingRowsFollowTheEngineAndTheScope) {
  auto statuses = container->listen(app::syncStatusProvider, [](const auto&, const auto&) {});
  EXPECT_EQ(container->read(app::syncStatusProvider).pending, 0);
  auto store = container->read(app::localStoreProvider);
  auto pending = container->listen(app::pendingRowIdsProvider("vehicles"), [](const auto&, const auto&) {});
  // Waits for the first read to finish, so that the empty set is a real result and not the loading
  // state.
  EXPECT_TRUE(fw::runSync(app::awaitSettled(*container, app::pendingRowIdsProvider("vehicles"))).empty());
  fw::runSync(store->engine()->writer().update(Json{{"name", "x"}}, "/vehicles/v1", "v1", "vehicles"));
  // The count in the status is worked out from the outbox, so it is refreshed here and awaited
  // before the provider is compared.
  fw::runSync(store->engine()->refreshStatus());
  settle();
  EXPECT_EQ(container->read(app::syncStatusProvider).pending, 1);

  // The write went directly through the engine's writer, so the scope is announced separately
  // here; that announcement is what makes the pending rows be read again.
  store->wrote("vehicles");
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] {
    auto ids = container->read(app::pendingRowIdsProvider("vehicles"));
    // A re-read passes through a loading state that may still carry the old set, so loading is
    // ruled out first; hasValue() guards the dereference that follows.
    return !ids.isLoading() && ids.hasValue() && ids.valueOrNull()->count("v1") == 1;
  })) << "re-read at the scope's next revision";

  container->read(app::localFirstEnabledProvider.notifier())->set(false);
  settle();
  EXPECT_EQ(container->read(app::syncStatusProvider), app::SyncStatus{}) << "no engine: the first status";
  // Without an engine the conflicts settle to an empty list, so a screen that watches them gets
  // neither an error nor an endless wait.
  EXPECT_TRUE(fw::runSync(app::awaitSettled(*container, app::openConflictsProvider)).empty());
}

TEST_F(StoreProvidersTest, TheSwitchWithoutAStartValueReadsTheSavedOne) {
  // Has to be in place before the container is built, since the provider asks for the saved value
  // on its own.
  secrets.values["ruruzidi_local_first"] = "0";
  std::vector<fw::Override> overrides;
  overrides.push_back(app::messengerProvider.overrideWithValue(&messenger));
  // An empty optional means that no start value is known, which is what sends the provider to the
  // secret store. The fixture's container passes true and so never shows this path.
  overrides.push_back(app::localFirstInitialProvider.overrideWithValue(std::optional<bool>()));
  fw::ProviderContainer fresh(std::move(overrides));
  auto subscription = fresh.listen(app::localFirstEnabledProvider, [](const auto&, const bool&) {});
  // Checked before the loop has turned, so the answer from the secret store cannot have arrived
  // yet.
  EXPECT_TRUE(fresh.read(app::localFirstEnabledProvider)) << "on until the saved value arrives";
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return !fresh.read(app::localFirstEnabledProvider); }));
}

TEST_F(StoreProvidersTest, TheCoordinatorAttachesEachEnginePurgesAndDrainsUploads) {
  auto firstEngine = container->read(app::syncEngineProvider);
  // The scripted snapshot lists no scopes, so workOrders is not among those granted; this write is
  // the one that the launch run has to turn into a conflict.
  fw::runSync(firstEngine->writer().update(Json{{"costTotal", 1}}, "/work-orders/w1", "w1", "workOrders"));
  std::filesystem::create_directories(dir / "files");
  store_testing::writeFile(dir / "files/a.ogg", "ogg");
  // The file is queued before the coordinator exists, so its upload can only come from the side
  // jobs of the launch trigger.
  auto queue = container->read(app::mediaUploadQueueProvider);
  fw::runSync(queue->enqueue(dir / "files/a.ogg", "u1", std::string("audio/ogg"), true, "/conversations/c1/attachments",
                             Json::object(), std::string("c1")));
  server.on("POST", "/api/v1/conversations/c1/attachments", LoopbackReply::json(201, "{}"));
  std::vector<app::QueuedUpload> uploaded;
  // Listening starts before the coordinator is created, because an upload announced earlier would
  // be missed. The subscription is held to the end of the test.
  auto uploads =
      container->read(app::uploadedMediaProvider)->listen([&](const app::QueuedUpload& u) { uploaded.push_back(u); });

  // The first read creates the coordinator, which attaches the current engine at once and thereby
  // starts the launch run.
  auto coordinator = container->read(app::syncCoordinatorProvider);
  ASSERT_TRUE(coordinator->attached());
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return uploaded.size() == 1; }));
  EXPECT_EQ(server.countOf("POST", "/api/v1/conversations/c1/attachments"), 1u);
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] {
    return server.countOf("GET", "/api/v1/sync/snapshot") == 1;
  })) << "the launch run";
  // The conflict is written during the run, so the count is read only once the run is over.
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return !firstEngine->status().state().syncing; }));
  EXPECT_EQ(fw::runSync(firstEngine->openConflictCount()), 1) << "the retired scope's write became a conflict";
  EXPECT_EQ(server.countOf("PATCH", "/api/v1/work-orders/w1"), 0u) << "and was never sent";

  // A change notice of the organisation reaches the engine through the channel.
  server.clearRequests();
  container->read(app::realtimeChangesProvider)->add(app::RealtimeChange{"org-1", "100"});
  ASSERT_TRUE(server.waitForRequests(1, 3s)) << "a run 300 ms after the notice";
  // Let the run end before the requests are cleared again; a late request for org-1 would
  // otherwise stand first in the list checked below.
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return !firstEngine->status().state().syncing; }));

  server.clearRequests();
  switchOrg(std::string("org-2"));
  ASSERT_TRUE(server.waitForRequests(1, 5s)) << "a launch run of the new engine";
  // The first request after the switch is already for the new organisation, so the old engine sent
  // nothing in between.
  EXPECT_EQ(server.requests()[0].queryValue("orgId"), "org-2");
  EXPECT_TRUE(firstEngine->disposed());
  // The same coordinator carries on: it is given the new engine and is not built again.
  EXPECT_TRUE(coordinator->attached());
}

// The server stopped and started again while the network stays up: the first answer
// after a request that got none sends the outbox at once, past the back-off that its
// failed attempts left, and the purchasing office's kept creates with it.
TEST_F(StoreProvidersTest, TheServerAnsweringAgainSendsEveryQueueAtOnce) {
  bool serverUp = false;
  int applied = 0;
  const auto answer = [&](std::string body) {
    // The body is captured by copy because the parameter is gone when the returned handler runs;
    // serverUp and applied are captured by reference, so the handlers see later changes to them.
    return [&, body](const RecordedRequest&) {
      if (!serverUp) return LoopbackReply::dropped();
      // Counts only requests that got an answer. A dropped attempt leaves the count alone, so 0
      // means that nothing has reached a working server.
      ++applied;
      return LoopbackReply::json(200, body);
    };
  };
  server.on("PATCH", "/api/v1/vehicles/v1", answer(R"({"id": "v1", "version": 2})"));
  server.on("POST", "/api/v1/suppliers", answer(R"({"supplier": {"id": "s1"}})"));
  auto engine = container->read(app::syncEngineProvider);
  fw::runSync(engine->writer().update(Json{{"name", "x"}}, "/vehicles/v1", "v1", "vehicles"));
  // Now plus 300000 ms, so the write is not due for five minutes, far beyond the length of the
  // test. If it is sent, something has passed over the back-off.
  const std::int64_t inFiveMinutes =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count() +
      300000;
  fw::runSync(engine->db().run([inFiveMinutes](fw::Connection& c) {
    // No WHERE clause is needed, as the outbox holds just the write queued above.
    c.execute("UPDATE outbox SET attempts = 8, next_attempt_at = ?, last_error = 'network'", {inFiveMinutes});
  }));
  // Puts a kept create where the office's queue is stored. Its key, "k-1", is looked for again in
  // the header of the request at the end.
  fw::runSync(app::LocalRows(engine->db())
                  .writeMeta("office.drafts", R"([{"key": "k-1", "kind": "supplier", "path": "/suppliers",
                    "label": "Cosider", "body": {"name": "Cosider"}, "createdAt": "2026-01-01T09:00:00Z",
                    "matches": []}])"));

  auto coordinator = container->read(app::syncCoordinatorProvider);
  ASSERT_TRUE(coordinator->attached());
  ASSERT_TRUE(
      testsupport::LoopbackServer::waitUntil([&] { return server.countOf("GET", "/api/v1/sync/snapshot") == 1; }));
  // The snapshot request alone does not show that the side jobs are done. Only when no detached
  // task is left does a count of 0 mean "not sent" and not "not sent yet".
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return fw::detachedTasksRunning() == 0; }));
  EXPECT_EQ(server.countOf("PATCH", "/api/v1/vehicles/v1"), 0u) << "the launch run leaves it to its back-off";
  EXPECT_EQ(applied, 0);

  auto online = container->read(app::onlineProvider.notifier());
  online->set(false);  // a request went unanswered
  // Raised between the two reports: the step from false to true sends the queues at once, and with
  // the server still down both would be dropped again.
  serverUp = true;
  online->set(true);  // the next one was answered
  // Two answers make up the whole: one for the PATCH of the vehicle and one for the POST of the
  // supplier.
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return applied == 2; }))
      << "the outbox write and the office draft, without a click";
  // The server has answered, but storing the answers is still work on the loop; the outbox and the
  // drafts are read after it.
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return fw::detachedTasksRunning() == 0; }));
  EXPECT_EQ(fw::runSync(engine->refreshStatus()).pending, 0);
  EXPECT_FALSE(fw::runSync(app::LocalRows(engine->db()).readMeta("office.drafts")));
  const auto posted = std::ranges::find(server.requests(), std::string("POST"), &RecordedRequest::method);
  ASSERT_NE(posted, server.requests().end());
  // The key saved with the draft travels with the request, so a create that is sent again can be
  // recognised as the same one.
  EXPECT_EQ(posted->header("Idempotency-Key"), "k-1");
}

TEST_F(StoreProvidersTest, TheCoordinatorMovesTheTrackersFixesOnlyOnceTheTrackerExists) {
  fixes_testing::ScriptedService service(messenger);
  // The first post is refused with a wait of 30 s, and later ones are accepted in full. This makes
  // a back-off that outlasts the test, so a second post has to be a forced one.
  std::vector<LoopbackReply> replies = {LoopbackReply::json(503, "{}").withHeader("retry-after", "30")};
  server.on("POST", "/api/v1/gps/driver/positions", [&](const RecordedRequest& r) {
    if (!replies.empty()) {
      auto reply = replies.front();
      replies.erase(replies.begin());
      return reply;
    }
    // Reports as many fixes accepted as were posted, so the tracker can empty its queue.
    return LoopbackReply::json(200, Json{{"accepted", Json::parse(r.body)["fixes"].size()}}.dump());
  });
  auto positions = [&] { return server.countOf("POST", "/api/v1/gps/driver/positions"); };
  auto coordinator = container->read(app::syncCoordinatorProvider);
  ASSERT_TRUE(coordinator->attached());
  auto engine = container->read(app::syncEngineProvider);
  ASSERT_TRUE(
      testsupport::LoopbackServer::waitUntil([&] { return server.countOf("GET", "/api/v1/sync/snapshot") == 1; }));
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return !engine->status().state().syncing; }));
  settle();
  // Asks with exists() because read() would itself create the tracker and so spoil the check.
  EXPECT_FALSE(container->exists(app::driverTrackingProvider)) << "never created to be flushed";
  EXPECT_TRUE(service.calls.empty());

  auto tracker = container->read(app::driverTrackingProvider.notifier());
  const auto now =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  // One fix, five seconds old, waits on the platform's side and is handed over at the next drain.
  service.drained = Json::array({fixes_testing::fixEventAt(now - 5000)});
  coordinator->trigger("launch");
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return positions() == 1; }))
      << "the drain, then the flush; service calls " << service.calls.size() << ", queued " << tracker->state().queued;
  EXPECT_EQ(service.count("drainQueued"), 1);
  EXPECT_EQ(Json::parse(server.requests().back().body)["fixes"].size(), 1u) << "the drained fix";
  // The 503 left the fix in the queue: it was posted once, but it still counts as queued.
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return tracker->state().queued == 1; }));

  // Nothing more to drain, so the queue stays at this one fix during the next triggers.
  service.drained = nullptr;
  coordinator->trigger("resume");
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return service.count("drainQueued") == 2; }));
  // The second drain shows that the resume job ran, and the end of all detached tasks that it had
  // its chance to post. Only then does an unchanged count prove the back-off.
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return fw::detachedTasksRunning() == 0; }));
  EXPECT_EQ(positions(), 1u) << "backing off";
  coordinator->trigger("connectivity");
  // The second post gets the 200 with one fix accepted, which takes the queue from 1 to 0.
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return positions() == 2; })) << "forced past the back-off";
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return tracker->state().queued == 0; }));
  EXPECT_EQ(service.count("drainQueued"), 2) << "no drain for the network's return";
  // Lets the last run finish, so that the container is not torn down in the middle of it.
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return !engine->status().state().syncing; }));
  settle();
}

TEST_F(StoreProvidersTest, RealtimeChannelsCloseWithTheirContainer) {
  // The test holds its own pointers to the channels, so both can still be questioned after the
  // container is gone.
  auto changes = container->read(app::realtimeChangesProvider);
  auto comms = container->read(app::realtimeCommsProvider);
  std::vector<std::string> seen;
  auto subscription = comms->listen([&](const app::CommsFrame& frame) { seen.push_back(frame.orgId); });
  comms->add(app::CommsFrame{"o1", Json::object()});
  // Nothing runs the loop between add() and this check, so a frame reaches its listeners within
  // the call.
  EXPECT_EQ(seen, std::vector<std::string>{"o1"});
  container.reset();
  EXPECT_TRUE(changes->isClosed());
  EXPECT_TRUE(comms->isClosed());
  // Adding to a closed channel does nothing and does not throw, so a late sender needs no check of
  // its own.
  comms->add(app::CommsFrame{"o2", Json::object()});
  EXPECT_EQ(seen.size(), 1u);
}

// The user id comes from the signed-in state, and from the "me" document only when the
// state has none; no store is opened before one of them gives it.
TEST_F(StoreProvidersTest, TheStoreWaitsForTheSignedInUsersId) {
  // The controller's own "me" request fails, so its state carries no id; the document
  // that the "me" provider asks for next names the user.
  server.on("GET", "/api/v1/me",
            testsupport::LoopbackServer::sequence(
                {LoopbackReply::json(500, "{}"),
                 LoopbackReply::json(200, R"({"user":{"id":"user-9","email":"a@b.c"},"memberships":[]})")}));
  // Built without the fixed user id, so the id has to come through the sign-in. The organisation
  // is "org-1" from the start, which leaves the user as the one open condition.
  fw::ProviderContainer fresh(storeOverrides());
  auto ids = fresh.listen(app::signedInUserIdProvider, [](const auto&, const auto&) {});
  EXPECT_FALSE(fresh.read(app::signedInUserIdProvider)) << "nobody signed in";
  EXPECT_FALSE(fresh.read(app::appDatabaseProvider));

  const auto outcome = fw::runSync(
      fresh.read(app::authProvider.notifier())->adoptSignInAnswer(Json{{"accessToken", "a"}, {"refreshToken", "r"}}));
  // The sign-in counts as successful although the "me" request behind it failed; only the id is
  // left empty in the state.
  EXPECT_TRUE(outcome.isSuccess());
  EXPECT_EQ(fresh.read(app::authProvider).userId, std::nullopt);
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil(
      [&] { return fresh.read(app::signedInUserIdProvider) == std::optional<std::string>("user-9"); }));
  auto db = fresh.read(app::appDatabaseProvider);
  ASSERT_TRUE(db);
  EXPECT_EQ(db->path(), app::AppDatabase::filePathFor(dir.path(), "user-9", "org-1"));

  // Signing out takes the id away, and that alone removes the store: the switch and the
  // organisation stay as they were.
  fw::runSync(fresh.read(app::authProvider.notifier())->forceLogout());
  settle();
  EXPECT_FALSE(fresh.read(app::signedInUserIdProvider));
  EXPECT_FALSE(fresh.read(app::appDatabaseProvider));
}

// With two memberships and the second saved as the start-up organisation, the first sync
// request is for the saved one, even when the memberships are known well before the
// start-up choice is made: until then no store or engine opens for the first membership.
TEST_F(StoreProvidersTest, TheFirstSyncIsForTheSavedStartUpOrganisation) {
  server.on("GET", "/api/v1/me", LoopbackReply::json(200, R"({"user":{"id":"user-1","email":"a@b.c"},
              "memberships":[{"orgId":"org-1","role":"admin"},{"orgId":"org-2","role":"admin"}]})"));
  secrets.values[app::SessionStorage::kAccessToken] = "a";
  secrets.values[app::SessionStorage::kRefreshToken] = "r";
  secrets.values[app::SessionStorage::kOrgId] = "org-2";
  std::vector<fw::Override> overrides = storeOverrides(false);
  // With the user fixed, the organisation is the only thing the store still waits for.
  overrides.push_back(app::signedInUserIdProvider.overrideWithValue(std::optional<std::string>("user-1")));
  fw::ProviderContainer fresh(std::move(overrides));
  std::vector<std::string> engineOrgs;
  auto engines = fresh.listen(
      app::syncEngineProvider,
      [&](const auto&, const std::shared_ptr<app::SyncEngine>& next) {
        // The provider gives null while no organisation is known. Only real engines are noted, so
        // the list shows in order which organisations had one opened.
        if (next) engineOrgs.push_back(next->orgId());
      },
      true);
  // Created before the memberships are loaded, so an engine opened too early would be attached and
  // would send its request, where the checks below can see it.
  auto coordinator = fresh.read(app::syncCoordinatorProvider);
  auto orgs = fresh.listen(app::orgsProvider, [](const auto&, const auto&) {});
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return fresh.read(app::orgsProvider).hasValue(); }));
  settle();
  EXPECT_EQ(fresh.read(app::effectiveOrgIdProvider), std::nullopt) << "unknown while the start-up choice is open";

  fw::runSync(app::resolveStartupOrg(fresh));
  EXPECT_EQ(fresh.read(app::effectiveOrgIdProvider), std::optional<std::string>("org-2"));
  // Builds the list anew at each call, so it can be polled. It keeps the sync requests only, as
  // the loading of the memberships also reaches this server.
  auto syncRequests = [&] {
    std::vector<RecordedRequest> out;
    for (const auto& r : server.requests())
      if (r.path.starts_with("/api/v1/sync/")) out.push_back(r);
    return out;
  };
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return !syncRequests().empty(); }));
  settle();
  for (const auto& r : syncRequests()) EXPECT_EQ(r.queryValue("orgId"), "org-2") << r.path;
  EXPECT_EQ(engineOrgs, std::vector<std::string>{"org-2"}) << "an engine opened for another organisation first";
  auto engine = fresh.read(app::syncEngineProvider);
  ASSERT_TRUE(engine);
  // The local container is destroyed before the fixture's members, so the run is allowed to end
  // first.
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return !engine->status().state().syncing; }));
}
