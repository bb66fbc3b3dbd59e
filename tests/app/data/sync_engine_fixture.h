/*
 * Assembles a sync engine with everything it talks to, so a test can script the server, set up
 * rows and inspect the outcome. The engine's HTTP client calls a loopback server whose sync routes
 * forward to handler members, while its clock, timers and random draws are under the test's
 * control. Store helpers run their work on the database and block until it is done. On teardown
 * the engine is disposed before the store it uses is closed.
 */
#pragma once

#include <async/run_sync.h>
#include <db/connection.h>
#include <gtest/gtest.h>
#include <http/http_client.h>
#include <support/fake_secret_store.h>
#include <support/loopback_server.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/data/local_store_fixture.h"
#include "app/data/manual_clock.h"
#include "data/local/app_database.h"
#include "data/local/row_tables.h"
#include "data/local/scopes.h"
#include "data/sync/outbox_table.h"
#include "data/sync/permission_snapshots.h"
#include "data/sync/sync_conflict.h"
#include "data/sync/sync_engine.h"

namespace sync_testing {

using fw::Json;
using testsupport::LoopbackReply;
using testsupport::LoopbackServer;
using testsupport::RecordedRequest;

// The engine, the stored snapshot and the granted snapshot share this id, so they agree on the
// organisation.
inline const std::string kOrg = "org-1";

// The names of the pulled scopes in their order, joined as the engine sends them.
inline std::string pulledScopeList() {
  std::string text;
  for (const auto& scope : app::Scopes::pulledScopes) {
    // The comma goes before every name but the first, so there is none at either end.
    if (!text.empty()) text += ',';
    text += scope.name;
  }
  return text;
}

// One encrypted store in a temporary directory, a scripted backend on 127.0.0.1, a
// secret store from a map, a manual clock, and the engine over them. The sync routes
// answer through the replaceable handlers below; a test adds the routes of its writes.
class SyncRig {
 public:
  explicit SyncRig(std::string baseUrl = {}) {
    db = std::shared_ptr<app::AppDatabase>(store_testing::openStore(dir.path()));
    // The route looks up the member at each request instead of copying it, so a handler assigned
    // after construction takes effect.
    server.on("GET", "/api/v1/sync/snapshot", [this](const RecordedRequest& r) { return onSnapshot(r); });
    server.on("GET", "/api/v1/sync/changes", [this](const RecordedRequest& r) { return onChanges(r); });
    server.on("POST", "/api/v1/security/devices", [this](const RecordedRequest& r) { return onDevices(r); });
    fw::BaseOptions options;
    // A given address replaces the scripted server, for instance to try one where nothing answers.
    options.baseUrl = baseUrl.empty() ? server.url("/api/v1") : baseUrl;
    // Keeps a test short when the server holds back its reply.
    options.receiveTimeout = std::chrono::milliseconds(1500);
    client = std::make_shared<fw::HttpClient>(options);
    snapshots = std::make_shared<app::PermissionSnapshots>(client, fw::SecretStorageClient(messenger));
    engine = makeEngine(db);
  }
  ~SyncRig() {
    // The engine goes first because it still works on the store. A test may have reset it already,
    // hence the check.
    if (engine) fw::runSync(engine->dispose());
    fw::runSync(db->close());
  }
  // The routes and callbacks hold this object's address, so a copy would leave them pointing at
  // the original.
  SyncRig(const SyncRig&) = delete;
  SyncRig& operator=(const SyncRig&) = delete;

  // Can build a further engine, for example over the same store to imitate a restart. The
  // destructor disposes the engine member alone, so the caller must dispose any other.
  std::shared_ptr<app::SyncEngine> makeEngine(std::shared_ptr<app::AppDatabase> store) {
    app::SyncEngineOptions options;
    options.clock = clock.clock();
    options.timers = clock.timers();
    // Replaces chance with one end of the range and notes each upper bound, so a test can check
    // both the limit asked for and the resulting delay.
    options.random = [this](std::int64_t upper) {
      draws.push_back(upper);
      return drawHigh ? upper : 0;
    };
    return app::SyncEngine::create(
        std::move(store), client, [this](const std::set<std::string>& scopes) { announced.push_back(scopes); }, kOrg,
        snapshots, options);
  }

  // ---- the store

  template <class F>
  auto onStore(F fn) {
    // Callers capture by value, and the result or exception of the work comes back here.
    return fw::runSync(db->run(std::move(fn)));
  }
  // id and version overwrite whatever the given data holds under those names, so the row and its
  // JSON cannot disagree.
  void putServerRow(const std::string& scope, const std::string& id, Json data, std::int64_t version) {
    data["id"] = id;
    data["version"] = version;
    onStore([scope, data](fw::Connection& c) { app::RowTables::applyServerRow(c, scope, data, 1); });
  }
  // Takes no version, as the row is written as a local change and not as a server answer.
  void putPendingRow(const std::string& scope, const std::string& id, Json data) {
    data["id"] = id;
    onStore([scope, id, data](fw::Connection& c) { app::RowTables::putLocalRow(c, scope, id, data); });
  }
  std::optional<app::LocalRow> row(const std::string& scope, const std::string& id) {
    return onStore([scope, id](fw::Connection& c) { return app::RowTables::localRow(c, scope, id); });
  }
  std::vector<app::OutboxEntry> outbox() { return onStore(app::OutboxTable::all); }
  std::vector<app::SyncConflict> conflicts() {
    return onStore([](fw::Connection& c) {
      std::vector<app::SyncConflict> all;
      // Ids rise with each insert, so this is the order in which the conflicts arose.
      for (const auto& r : c.query("SELECT * FROM conflicts ORDER BY id")) all.push_back(app::SyncConflict::fromRow(r));
      return all;
    });
  }
  std::optional<std::string> meta(const std::string& key) {
    return onStore([key](fw::Connection& c) { return app::RowTables::readMeta(c, key); });
  }
  void setMeta(const std::string& key, const std::string& value) {
    onStore([key, value](fw::Connection& c) { app::RowTables::writeMeta(c, key, value); });
  }
  void execute(const std::string& sql, fw::Params params = {}) {
    onStore([sql, params](fw::Connection& c) { c.execute(sql, params); });
  }

  // ---- the backend

  std::vector<RecordedRequest> requestsTo(const std::string& method, const std::string& path) const {
    // Method and path must match exactly; the order of arrival is kept.
    std::vector<RecordedRequest> found;
    for (const auto& r : server.requests())
      if (r.method == method && r.path == path) found.push_back(r);
    return found;
  }
  // A permission snapshot that is good for an hour, stored as a previous run left it.
  void storeUsableSnapshot(const std::string& token) {
    // Uses the real time, not the manual clock, so moving the manual clock does not change this
    // expiry.
    const auto expires = std::chrono::system_clock::now() + std::chrono::hours(1);
    secrets.values[std::string(app::PermissionSnapshots::kSnapshotKeyPrefix) + kOrg] =
        app::PermissionSnapshot{token, kOrg, expires}.toJson().dump();
  }
  static LoopbackReply snapshotGranted(const std::string& token) {
    const Json snapshot{{"token", token}, {"orgId", kOrg}, {"expiresAt", "2099-01-01T00:00:00.000Z"}};
    return LoopbackReply::json(200, Json{{"snapshot", snapshot}}.dump());
  }

  // Declared first and so destroyed last, after the store and the engine that use its files.
  store_testing::TempDir dir;
  std::shared_ptr<app::AppDatabase> db;
  LoopbackServer server;
  engine::Messenger messenger;
  // Built on the messenger, which must therefore be declared before it.
  testsupport::FakeSecretStore secrets{messenger};
  ManualClock clock;
  std::vector<std::int64_t> draws;
  bool drawHigh = false;  // every draw gives its upper end instead of 0
  std::vector<std::set<std::string>> announced;
  std::shared_ptr<fw::HttpClient> client;
  std::shared_ptr<app::PermissionSnapshots> snapshots;
  std::shared_ptr<app::SyncEngine> engine;

  // By default the server has nothing to offer: a cursor and no scopes. The handlers are set
  // before the constructor body registers the routes.
  testsupport::LoopbackHandler onSnapshot = [](const RecordedRequest&) {
    return LoopbackReply::json(200, R"({"cursor":"1","scopes":[],"data":{}})");
  };
  // Returns the caller's own cursor, so a pull with since=7 gets "7" back and makes no progress;
  // without the parameter it is "0".
  testsupport::LoopbackHandler onChanges = [](const RecordedRequest& r) {
    return LoopbackReply::json(200, Json{{"cursor", r.queryValue("since").value_or("0")}, {"changes", Json::array()}}.dump());
  };
  // Refused unless a test replaces the handler, so by default no snapshot comes from this route.
  testsupport::LoopbackHandler onDevices = [](const RecordedRequest&) { return LoopbackReply::json(403, "{}"); };
};

}  // namespace sync_testing
