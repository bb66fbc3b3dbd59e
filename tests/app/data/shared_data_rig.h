#pragma once

#include <async/run_sync.h>
#include <db/connection.h>
#include <http/http_client.h>
#include <http/http_exception.h>
#include <log/debug_log.h>
#include <state/state.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/data/local_store_fixture.h"
#include "app/support/auth_harness.h"
#include "data/local/app_database.h"
#include "data/local/row_tables.h"
#include "data/online/online_provider.h"
#include "data/provider_future.h"
#include "data/sync/local_store.h"
#include "data/sync/store_providers.h"
#include "data/sync/sync_engine.h"

namespace shared_data {

using fw::Json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

inline const std::string kOrg = "org-1";

// The composition root over a scripted backend, as the harness wires it, with signed-in
// tokens and, on request, a real encrypted offline store of kOrg in a temporary
// directory: engine, local store and the change announcements wired as the store
// providers wire them. Without a store, the local store provider gives none.
class DataRig : public apptest::AuthHarness {
 public:
  DataRig() { storeTokens(); }
  ~DataRig() {
    dropContainer();
    if (engine) fw::runSync(engine->dispose());
    if (db) fw::runSync(db->close());
  }

  // Before the container is made.
  void withStore() {
    db = std::shared_ptr<app::AppDatabase>(store_testing::openStore(dir.path(), store_testing::kKey, "user-1", kOrg));
    fw::runSync(db->ready());
    extraOverrides.push_back(app::localStoreProvider.overrideWith([this](fw::Ref& ref) {
      std::shared_ptr<app::KavriApi> api = ref.watch(app::apiProvider);
      std::weak_ptr<app::ScopeChanges> changes = ref.watch(app::localChangesProvider);
      engine = app::SyncEngine::create(
          db, std::shared_ptr<fw::HttpClient>(api, &api->client()),
          [changes](const std::set<std::string>& scopes) {
            if (auto stream = changes.lock()) stream->add(scopes);
          },
          kOrg, nullptr);
      return std::make_shared<app::LocalStore>(engine);
    }));
  }
  void withoutStore() {
    extraOverrides.push_back(app::localStoreProvider.overrideWithValue(std::shared_ptr<app::LocalStore>()));
  }

  // ---- the store

  // The local store as the providers see it; the engine exists from here on.
  std::shared_ptr<app::LocalStore> openStore() { return container().read(app::localStoreProvider); }

  template <class F>
  auto onStore(F fn) {
    return fw::runSync(db->run(std::move(fn)));
  }
  void putServerRow(const std::string& scope, Json data) {
    onStore([scope, data](fw::Connection& c) { app::RowTables::applyServerRow(c, scope, data, 1); });
  }
  void markReady(const std::string& scope) {
    onStore([scope](fw::Connection& c) { app::RowTables::writeMeta(c, "ready." + scope, "1"); });
  }
  std::optional<app::LocalRow> row(const std::string& scope, const std::string& id) {
    return onStore([scope, id](fw::Connection& c) { return app::RowTables::localRow(c, scope, id); });
  }
  std::int64_t outboxCount() {
    return onStore([](fw::Connection& c) { return c.scalar("SELECT count(*) FROM outbox").asInt(); });
  }

  // ---- providers

  // The settled value of a future provider, or its failure rethrown.
  template <class P>
  auto settled(P provider) {
    return run(app::awaitSettled(container(), std::move(provider)));
  }
  template <class P>
  std::exception_ptr failureOf(P provider) {
    try {
      settled(std::move(provider));
    } catch (...) {
      return std::current_exception();
    }
    return nullptr;
  }
  bool online() { return container().read(app::onlineProvider); }
  void setOnline(bool value) { container().read(app::onlineProvider.notifier())->set(value); }

  // ---- the backend

  std::vector<RecordedRequest> requestsTo(const std::string& method, const std::string& path) const {
    std::vector<RecordedRequest> found;
    for (const auto& r : server.requests())
      if (r.method == method && r.path == path) found.push_back(r);
    return found;
  }
  std::size_t requestsUnder(const std::string& prefix) const {
    std::size_t count = 0;
    for (const auto& r : server.requests())
      if (r.path.rfind(prefix, 0) == 0) ++count;
    return count;
  }

  store_testing::TempDir dir;
  std::shared_ptr<app::AppDatabase> db;
  std::shared_ptr<app::SyncEngine> engine;
};

inline std::optional<int> statusOf(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const fw::HttpException& e) {
    return e.statusCode();
  } catch (...) {
    return std::nullopt;
  }
}

inline std::string messageOf(const std::exception_ptr& failure) { return fw::describeFailure(failure); }

}  // namespace shared_data
