/*
 * Builds the offline store as a chain of providers: the switch, the user and the organisation
 * decide whether a database opens, the database whether an engine exists, and the engine whether
 * there is a local reader. A null pointer at one link passes down to the next. Each link watches
 * the one before it, so a change of user or organisation rebuilds what depends on it, and the
 * replaced pieces are closed in spawned tasks. Changed scopes flow the other way, from the
 * engine's callback into the change stream over which the revision counters are built.
 */
#include "data/sync/store_providers.h"

#include <async/sleep.h>
#include <async/spawn.h>
#include <http/http_client.h>

#include <utility>

#include "base/api/api_provider.h"
#include "base/session/session_storage_provider.h"
#include "data/auth/auth_provider.h"
#include "data/local/app_database.h"
#include "data/me/me_provider.h"
#include "data/orgs/org_providers.h"
#include "data/sync/local_store.h"
#include "data/sync/permission_snapshots.h"
#include "data/sync/sync_engine.h"

namespace app {

namespace {

// The container's session storage, however its provider hands it out.
[[maybe_unused]] const SessionStorage& sessionOf(const SessionStorage& storage) { return storage; }
[[maybe_unused]] const SessionStorage& sessionOf(const std::shared_ptr<SessionStorage>& storage) { return *storage; }

// The storage is read, not watched, so a change of its provider does not by itself rebuild the
// database or the permission snapshots.
fw::SecretStorageClient secretsOf(fw::Ref& ref) {
  const auto storage = ref.read(sessionStorageProvider);
  return sessionOf(storage).store();
}

// A replaced store closes after a delay, or at once when the container goes.
fw::Task<void> closeLater(std::shared_ptr<AppDatabase> db, fw::Cancellable containerGone) {
  try {
    co_await fw::sleepFor(kStoreCloseDelay, std::move(containerGone));
  } catch (const fw::CancelledError&) {
    // The container went: the store closes now.
  }
  co_await db->close();
}

fw::Task<void> disposeEngine(std::shared_ptr<SyncEngine> engine) { co_await engine->dispose(); }

// Stops at the first condition that is missing, and the later providers are then not asked: with
// the switch off, neither the user nor the organisation is watched.
std::shared_ptr<AppDatabase> openDatabase(fw::Ref& ref) {
  const auto root = ref.watch(localStoreRootProvider);
  if (!root) return nullptr;
  if (!ref.watch(localFirstEnabledProvider)) return nullptr;
  // Nobody signed in: the organisation is not asked for, which would fetch "me".
  const auto userId = ref.watch(signedInUserIdProvider);
  if (!userId) return nullptr;
  const auto orgId = ref.watch(effectiveOrgIdProvider);
  if (!orgId || orgId->empty()) return nullptr;
  std::shared_ptr<AppDatabase> db = AppDatabase::open(*orgId, *root, *userId, secretsOf(ref));
  // The closure shares ownership of the database, which keeps it alive through the delay although
  // the provider has let go of it.
  ref.onDispose([db, containerGone = ref.container().lifetimeToken().cancellable()] {
    fw::spawn(closeLater(db, containerGone), "local store: ");
  });
  return db;
}

std::shared_ptr<SyncEngine> buildEngine(fw::Ref& ref) {
  auto db = ref.watch(appDatabaseProvider);
  if (!db) return nullptr;
  const auto orgId = ref.watch(effectiveOrgIdProvider);
  if (!orgId) return nullptr;
  // Held weakly, so that the engine's callback does not keep a replaced stream alive; what it
  // announces after the stream has gone is dropped.
  std::weak_ptr<ScopeChanges> changes = ref.watch(localChangesProvider);
  const std::shared_ptr<KavriApi> api = ref.watch(apiProvider);
  // This pointer leads to the client inside the API object but shares ownership of the whole
  // object, so the client cannot go away while the engine holds it.
  const std::shared_ptr<fw::HttpClient> client(api, &api->client());
  std::shared_ptr<PermissionSnapshots> snapshots = ref.watch(permissionSnapshotsProvider);
  auto onChanged = [changes](const std::set<std::string>& scopes) {
    if (auto stream = changes.lock()) stream->add(scopes);
  };
  auto engine = SyncEngine::create(std::move(db), client, std::move(onChanged), *orgId, std::move(snapshots));
  // dispose() waits for a run under way, so it goes on in a task that holds the engine itself
  // while the provider is already rebuilt.
  ref.onDispose([engine] { fw::spawn(disposeEngine(engine), "sync engine: "); });
  return engine;
}

}  // namespace

std::optional<std::string> signedInUserIdOf(bool authenticated, const std::optional<std::string>& authUserId,
                                            const std::optional<std::string>& meUserId) {
  if (!authenticated) return std::nullopt;
  // An empty id counts as none: an authentication id of "" with a document id of "u1" gives "u1".
  if (authUserId && !authUserId->empty()) return authUserId;
  if (meUserId && !meUserId->empty()) return meUserId;
  return std::nullopt;
}

const fw::StateNotifierProvider<LocalFirstFlag, bool> localFirstEnabledProvider([](fw::Ref& ref) {
  const auto storage = ref.read(sessionStorageProvider);
  return LocalFirstFlag::create(sessionOf(storage), ref.read(localFirstInitialProvider));
});

// The "me" document is watched only when the authentication state carries no id, so that
// a sign-in that names its user never waits on the document.
const fw::Provider<std::optional<std::string>> signedInUserIdProvider([](fw::Ref& ref) {
  const AuthState auth = ref.watch(authProvider);
  if (auth.status != AuthStatus::authenticated) return std::optional<std::string>();
  if (auth.userId && !auth.userId->empty()) return auth.userId;
  const std::optional<MeData> me = ref.watch(meProvider).valueOrNull();
  return signedInUserIdOf(true, auth.userId, me ? std::optional<std::string>(me->id) : std::nullopt);
});

const fw::Provider<std::shared_ptr<AppDatabase>> appDatabaseProvider(openDatabase);

const fw::Provider<std::shared_ptr<ScopeChanges>> localChangesProvider([](fw::Ref& ref) {
  auto changes = std::make_shared<ScopeChanges>();
  ref.onDispose([changes] { changes->close(); });
  return changes;
});

const fw::Provider<std::shared_ptr<PermissionSnapshots>> permissionSnapshotsProvider([](fw::Ref& ref) {
  const std::shared_ptr<KavriApi> api = ref.watch(apiProvider);
  return std::make_shared<PermissionSnapshots>(std::shared_ptr<fw::HttpClient>(api, &api->client()), secretsOf(ref));
});

const fw::Provider<std::shared_ptr<SyncEngine>> syncEngineProvider(buildEngine);

const fw::Provider<std::shared_ptr<LocalStore>> localStoreProvider([](fw::Ref& ref) -> std::shared_ptr<LocalStore> {
  auto engine = ref.watch(syncEngineProvider);
  if (!engine) return nullptr;
  return std::make_shared<LocalStore>(std::move(engine));
});

const fw::StateNotifierProvider<LocalRevisions, std::map<std::string, std::int64_t>> localRevisionsProvider(
    [](fw::Ref& ref) { return std::make_shared<LocalRevisions>(*ref.watch(localChangesProvider)); });

const fw::ProviderFamily<std::int64_t, std::string> scopeRevisionProvider([](fw::Ref& ref, const std::string& scope) {
  // The selector picks one number out of the map: an announcement that leaves this scope's counter
  // at 3 gives its dependents nothing new.
  return ref.watch(localRevisionsProvider, [scope](const std::map<std::string, std::int64_t>& counts) {
    auto it = counts.find(scope);
    return it == counts.end() ? std::int64_t{0} : it->second;
  });
});

}  // namespace app
