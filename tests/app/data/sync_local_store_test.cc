// The local-first reader over a real engine: where a list comes from (the store once a
// scope is ready, else the server, else the store when the server cannot be reached),
// what it caches, the background refresh interval, and what a local write announces.
#include <async/completer.h>
#include <async/run_sync.h>
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <http/http_exception.h>
#include <support/log_capture.h>

#include <nlohmann/json.hpp>

#include "app/data/sync_engine_fixture.h"
#include "data/sync/local_store.h"

using namespace sync_testing;
using namespace std::chrono_literals;

namespace {

// No server listens on port 1 of the loopback address: every request fails to connect.
const std::string kUnreachable = "http://127.0.0.1:1/api/v1";

fw::Task<std::vector<Json>> fetchVehicles(std::shared_ptr<fw::HttpClient> client) {
  fw::HttpRequest request = fw::HttpRequest::get("/vehicles");
  const fw::HttpResponse answer = co_await client->fetch(std::move(request));
  co_return app::LocalStore::rowsIn(Json::parse(answer.body), "vehicles");
}

// What the caller's map sees of each row: its id, and whether it came composed from the
// store (composed rows carry "syncOrigin").
std::vector<std::string> describe(std::vector<Json> rows) {
  std::vector<std::string> seen;
  for (const auto& row : rows)
    seen.push_back(row.value("id", std::string()) + (row.contains("syncOrigin") ? " local" : " server"));
  return seen;
}

struct StoreRig {
  explicit StoreRig(std::string baseUrl = {}) : rig(std::move(baseUrl)) {
    store = std::make_shared<app::LocalStore>(rig.engine, [this] { return now; });
  }
  std::vector<std::string> list() {
    auto client = rig.client;
    return fw::runSync(app::LocalStore::localFirstList<std::vector<std::string>>(
        store, "vehicles", [client] { return fetchVehicles(client); }, describe));
  }
  bool settled() {
    return LoopbackServer::waitUntil([&] { return !rig.engine->status().state().syncing; });
  }

  SyncRig rig;
  std::chrono::steady_clock::time_point now{};
  std::shared_ptr<app::LocalStore> store;
};

}  // namespace

TEST(LocalStoreTest, ANotReadyScopeIsReadFromTheServerCachedAndWarmed) {
  StoreRig s;
  s.rig.server.on("GET", "/api/v1/vehicles",
                  LoopbackReply::json(200, R"({"vehicles":[{"id":"v1","version":2,"name":"one"},7]})"));

  EXPECT_EQ(s.list(), std::vector<std::string>{"v1 server"});

  const auto cached = s.rig.row("vehicles", "v1");
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->origin, "server");
  EXPECT_EQ(cached->version, 2);
  ASSERT_TRUE(s.rig.server.waitForRequests(2)) << "the list and the warming run";
  EXPECT_EQ(s.rig.requestsTo("GET", "/api/v1/sync/snapshot").size(), 1u);
  EXPECT_TRUE(s.settled());
}

TEST(LocalStoreTest, AReadyScopeIsReadComposedFromTheStoreWithoutTheServer) {
  StoreRig s;
  s.rig.setMeta("ready.vehicles", "1");
  s.rig.putServerRow("drivers", "d1", {{"name", "Ana"}, {"phone", "+1"}, {"secret", "x"}}, 1);
  s.rig.putServerRow("vehicles", "v1", {{"name", "one"}, {"driverId", "d1"}}, 1);
  s.rig.putPendingRow("vehicles", "v2", {{"name", "two"}});

  auto client = s.rig.client;
  const auto rows = fw::runSync(app::LocalStore::localFirstList<std::vector<Json>>(
      s.store, "vehicles", [client] { return fetchVehicles(client); }, [](std::vector<Json> r) { return r; }));

  EXPECT_TRUE(s.rig.server.requests().empty());
  ASSERT_EQ(rows.size(), 2u);
  const Json& first = rows[0]["id"] == "v1" ? rows[0] : rows[1];
  const Json& second = rows[0]["id"] == "v1" ? rows[1] : rows[0];
  EXPECT_EQ(first["driver"], (Json{{"id", "d1"}, {"name", "Ana"}, {"phone", "+1"}}));
  EXPECT_EQ(first["pending"], false);
  EXPECT_EQ(second["pending"], true);
  EXPECT_EQ(second["syncOrigin"], "pending");
}

TEST(LocalStoreTest, UnreachableServerFallsBackToStoredRowsOnlyWhenThereAreAny) {
  StoreRig empty(kUnreachable);
  std::optional<fw::HttpException> failure;
  try {
    empty.list();
  } catch (const fw::HttpException& e) {
    failure = e;
  }
  ASSERT_TRUE(failure) << "offline with nothing stored: the failure reaches the caller";
  EXPECT_TRUE(app::isConnectivityError(*failure));
  EXPECT_TRUE(empty.settled());

  StoreRig cached(kUnreachable);
  cached.rig.putServerRow("vehicles", "v1", {{"name", "one"}}, 1);
  EXPECT_EQ(cached.list(), std::vector<std::string>{"v1 local"});
  EXPECT_TRUE(cached.settled());
}

TEST(LocalStoreTest, ARefusalReachesTheCallerEvenWithStoredRows) {
  StoreRig s;
  s.rig.putServerRow("vehicles", "v1", {{"name", "one"}}, 1);
  s.rig.server.on("GET", "/api/v1/vehicles", LoopbackReply::json(403, R"({"error":"forbidden"})"));
  std::optional<int> status;
  try {
    s.list();
  } catch (const fw::HttpException& e) {
    status = e.statusCode();
  }
  EXPECT_EQ(status, 403);
  EXPECT_TRUE(s.settled());
}

TEST(LocalStoreTest, BackgroundRefreshStartsAtMostOnceInTenMinutesPerScope) {
  StoreRig s;
  int fetches = 0;
  auto fetch = [&fetches]() -> fw::Task<std::vector<Json>> {
    ++fetches;
    return [](int n) -> fw::Task<std::vector<Json>> {
      co_return std::vector<Json>{Json{{"id", "v" + std::to_string(n)}, {"version", 1}}};
    }(fetches);
  };
  s.store->refreshInBackground("vehicles", fetch);
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return s.rig.row("vehicles", "v1").has_value(); }));
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return !s.rig.announced.empty(); }));
  EXPECT_EQ(s.rig.announced.back(), std::set<std::string>{"vehicles"});

  s.now += 599s;
  s.store->refreshInBackground("vehicles", fetch);
  s.store->refreshInBackground("drivers", fetch);
  EXPECT_EQ(fetches, 2) << "only the other scope's refresh starts";
  s.now += 1s;
  s.store->refreshInBackground("vehicles", fetch);
  EXPECT_EQ(fetches, 3) << "600 s after the first start";
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return s.rig.row("vehicles", "v3").has_value(); }));
}

// At sign-in the list is read from the server while the store warms; the warming run then
// makes the scope ready and the list is computed again, which must not ask once more.
TEST(LocalStoreTest, AListJustReadFromTheServerCountsAsTheRefreshOfItsInterval) {
  StoreRig s;
  s.rig.server.on("GET", "/api/v1/vehicles", LoopbackReply::json(200, R"({"vehicles":[{"id":"v1","version":1}]})"));
  EXPECT_EQ(s.list(), std::vector<std::string>{"v1 server"});
  EXPECT_TRUE(s.settled());

  int refreshes = 0;
  auto fetch = [&refreshes]() -> fw::Task<std::vector<Json>> {
    ++refreshes;
    return []() -> fw::Task<std::vector<Json>> { co_return std::vector<Json>{}; }();
  };
  s.now += 599s;
  s.store->refreshInBackground("vehicles", fetch);
  EXPECT_EQ(refreshes, 0) << "the list was read 599 s ago";
  s.now += 1s;
  const std::size_t announcedBefore = s.rig.announced.size();
  s.store->refreshInBackground("vehicles", fetch);
  EXPECT_EQ(refreshes, 1);
  EXPECT_TRUE(LoopbackServer::waitUntil([&] { return s.rig.announced.size() > announcedBefore; }));
}

TEST(LocalStoreTest, AFailedRefreshOrCacheIsSwallowedAndStillCountsForTheInterval) {
  StoreRig s;
  int fetches = 0;
  auto failing = [&fetches]() -> fw::Task<std::vector<Json>> {
    ++fetches;
    return []() -> fw::Task<std::vector<Json>> {
      throw std::runtime_error("refused");
      co_return std::vector<Json>{};
    }();
  };
  s.store->refreshInBackground("vehicles", failing);
  s.store->refreshInBackground("vehicles", failing);
  EXPECT_EQ(fetches, 1);
  // A scope that the store does not know cannot be written: the cache still completes.
  EXPECT_NO_THROW(fw::runSync(s.store->cache("noSuchScope", {Json{{"id", "x"}}})));
  fw::runSync(s.store->cache("vehicles", {Json{{"id", "v1"}}, Json{{"id", "v2"}}}));
  EXPECT_TRUE(s.rig.row("vehicles", "v2"));
}

// A store that fails under the cache and a refresh whose fetch fails each leave one line,
// naming the scope; neither reaches the caller.
TEST(LocalStoreTest, AStoreFailureWhileCachingAndAFailedRefreshLeaveOneLineEach) {
  StoreRig s;
  s.rig.execute("DROP TABLE vehicles");
  testsupport::LogCapture log;
  EXPECT_NO_THROW(fw::runSync(s.store->cache("vehicles", {Json{{"id", "v1"}, {"version", 1}}})));
  auto lines = log.startingWith("local store: ");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("local store: the rows of vehicles could not be cached: ")) << lines[0];
  EXPECT_NE(lines[0].find("no such table"), std::string::npos) << "the store's own reason follows: " << lines[0];

  s.store->refreshInBackground("drivers", []() -> fw::Task<std::vector<Json>> {
    throw std::runtime_error("refused");
    co_return std::vector<Json>{};
  });
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return log.startingWith("local store: ").size() == 2; }));
  EXPECT_EQ(log.startingWith("local store: ")[1], "local store: the background refresh of drivers failed: refused");
}

// A refresh whose provider went (its cancellable cancelled) while it fetched keeps none of
// what it fetched, and the next computation's refresh starts at once.
TEST(LocalStoreTest, ACancelledRefreshCachesNothingAndDoesNotCountForTheInterval) {
  StoreRig s;
  int fetches = 0;
  fw::Completer<void> release;
  auto held = [&fetches, release]() -> fw::Task<std::vector<Json>> {
    ++fetches;
    return [](fw::Completer<void> r, int n) -> fw::Task<std::vector<Json>> {
      co_await r.wait();
      co_return std::vector<Json>{Json{{"id", "v" + std::to_string(n)}, {"version", 1}}};
    }(release, fetches);
  };
  auto cancellable = Gio::Cancellable::create();
  s.store->refreshInBackground("vehicles", held, cancellable);
  ASSERT_EQ(fetches, 1);
  s.store->refreshInBackground("vehicles", held, cancellable);
  EXPECT_EQ(fetches, 1) << "the one under way counts while it runs";
  cancellable->cancel();
  release.complete();  // its answer comes all the same
  ASSERT_TRUE(fw::runLoopUntil([] { return fw::detachedTasksRunning() == 0; }, 5s));
  EXPECT_FALSE(s.rig.row("vehicles", "v1").has_value());

  s.store->refreshInBackground("vehicles", held, Gio::Cancellable::create());
  EXPECT_EQ(fetches, 2);
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return s.rig.row("vehicles", "v2").has_value(); }));
}

// The refresh's own announcement makes the provider compute again, which cancels the
// computation that started it: a refresh that has cached its rows still counts, or every
// list on screen would fetch again after each answer, without end.
TEST(LocalStoreTest, ARefreshCancelledAfterItCachedStillCountsForTheInterval) {
  StoreRig s;
  int fetches = 0;
  auto fetch = [&fetches]() -> fw::Task<std::vector<Json>> {
    ++fetches;
    return [](int n) -> fw::Task<std::vector<Json>> {
      co_return std::vector<Json>{Json{{"id", "v" + std::to_string(n)}, {"version", 1}}};
    }(fetches);
  };
  auto first = Gio::Cancellable::create();
  s.store->refreshInBackground("vehicles", fetch, first);
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return !s.rig.announced.empty(); }));
  ASSERT_TRUE(s.rig.row("vehicles", "v1").has_value());
  first->cancel();  // the computation that started it is replaced

  s.store->refreshInBackground("vehicles", fetch, Gio::Cancellable::create());
  EXPECT_EQ(fetches, 1) << "the finished refresh counts for 600 s";
  s.now += 600s;
  s.store->refreshInBackground("vehicles", fetch, Gio::Cancellable::create());
  EXPECT_EQ(fetches, 2);
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return s.rig.row("vehicles", "v2").has_value(); }));
}

TEST(LocalStoreTest, AWriteIsAnnouncedCountedAndStartsARun) {
  StoreRig s;
  fw::runSync(s.rig.engine->writer().update(Json{{"name", "x"}}, "/vehicles/v1", "v1", "vehicles"));
  s.rig.server.on("PATCH", "/api/v1/vehicles/v1", LoopbackReply::json(200, "{}"));

  s.store->wrote("vehicles");

  ASSERT_EQ(s.rig.announced.size(), 1u);
  EXPECT_EQ(s.rig.announced[0], std::set<std::string>{"vehicles"});
  EXPECT_EQ(s.rig.engine->status().state().pending, 0) << "not counted before the refresh answers";
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return s.rig.engine->status().state().pending == 1; }))
      << "the status is refreshed";
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return s.rig.requestsTo("PATCH", "/api/v1/vehicles/v1").size() == 1; }))
      << "and a run sends the write";
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return s.rig.outbox().empty(); }));
  EXPECT_TRUE(s.settled());
}

TEST(LocalStoreTest, RowsInKeepsTheObjectsOfTheNamedList) {
  struct Case {
    const char* reply;
    std::size_t rows;
  };
  const Case cases[] = {
      {R"({"vehicles":[{"id":1},2,{"id":"b"}]})", 2},
      {R"({"vehicles":{"id":1}})", 0},
      {R"({"drivers":[{"id":1}]})", 0},
      {R"([])", 0},
      {R"([{"id":1}])", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(app::LocalStore::rowsIn(Json::parse(c.reply), "vehicles").size(), c.rows) << c.reply;
  EXPECT_EQ(app::LocalStore::rowsIn(Json::parse(R"({"vehicles":[{"id":1},2]})"), "vehicles")[0], (Json{{"id", 1}}));
}
