/*
 * Connects the sync engine and the local store to the state container. Changes travel by
 * invalidation: the engine's notifier invalidates the status provider, whose recomputation makes
 * the conflicts provider read again, while a scope's revision does the same for its pending ids.
 */
#include "data/sync/sync_providers.h"

#include <db/connection.h>
#include <state/provider_container.h>

#include <utility>

#include "data/local/app_database.h"
#include "data/local/row_tables.h"
#include "data/sync/local_store.h"
#include "data/sync/store_providers.h"
#include "data/sync/sync_engine.h"

namespace app {

namespace {

SyncStatus followStatus(fw::Ref& ref) {
  const auto engine = ref.watch(syncEngineProvider);
  if (!engine) return SyncStatus{};
  fw::ProviderContainer* container = &ref.container();
  // Each recomputation subscribes anew, so the dispose callback must cancel the previous
  // subscription; otherwise they would pile up on the engine's notifier.
  auto subscription = std::make_shared<fw::Subscription>(
      engine->status().subscribe([container](const SyncStatus&) { container->invalidate(syncStatusProvider); }));
  ref.onDispose([subscription] { subscription->cancel(); });
  return engine->status().state();
}

// The engine is taken by value so that the coroutine owns it while the read is suspended.
fw::Task<std::vector<SyncConflict>> loadOpenConflicts(std::shared_ptr<SyncEngine> engine) {
  if (!engine) co_return std::vector<SyncConflict>{};
  co_return co_await engine->openConflicts();
}

fw::Task<std::set<std::string>> loadPendingIds(std::shared_ptr<LocalStore> store, std::string scope) {
  if (!store) co_return std::set<std::string>{};
  auto read = [scope](fw::Connection& c) { return RowTables::pendingRowIds(c, scope); };
  auto reading = store->engine()->db().run(std::move(read));
  co_return co_await reading;
}

template <class T>
std::shared_ptr<BroadcastController<T>> channel(fw::Ref& ref) {
  auto stream = std::make_shared<BroadcastController<T>>();
  ref.onDispose([stream] { stream->close(); });
  return stream;
}

}  // namespace

const fw::Provider<SyncStatus> syncStatusProvider(followStatus);

const fw::FutureProvider<std::vector<SyncConflict>> openConflictsProvider([](fw::Ref& ref) {
  // Watched only for the dependency; the value is not needed.
  ref.watch(syncStatusProvider);
  return loadOpenConflicts(ref.watch(syncEngineProvider));
});

const fw::FutureProviderFamily<std::set<std::string>, std::string> pendingRowIdsProvider(
    [](fw::Ref& ref, const std::string& scope) {
      // The revision's value is unused too: watching it is what repeats the query after a change
      // of the scope.
      ref.watch(scopeRevisionProvider(scope));
      return loadPendingIds(ref.watch(localStoreProvider), scope);
    });

const fw::Provider<std::shared_ptr<BroadcastController<RealtimeChange>>> realtimeChangesProvider(
    channel<RealtimeChange>);
const fw::Provider<std::shared_ptr<BroadcastController<CommsFrame>>> realtimeCommsProvider(channel<CommsFrame>);

}  // namespace app
