#pragma once

#include <state/family.h>
#include <state/provider.h>
#include <state/state_notifier_provider.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "data/sync/local_first_flag.h"
#include "data/sync/local_revisions.h"
#include "data/sync/store_start_providers.h"

// The providers that decide when the offline store exists and wire its pieces together.
// Each gives none (a null pointer) while the store is closed; the feature repositories
// then work straight against the server.
namespace app {

class AppDatabase;
class LocalStore;
class PermissionSnapshots;
class SyncEngine;

// The local-first switch: the start-up value, or on (then the saved value) without one.
extern const fw::StateNotifierProvider<LocalFirstFlag, bool> localFirstEnabledProvider;

// The signed-in user's id: none unless signed in; the authentication state's id, else
// the "me" document's, else none.
extern const fw::Provider<std::optional<std::string>> signedInUserIdProvider;

// The store of the signed-in user and the effective organisation while the switch is on
// and a store root is known. Each one is closed 2 s after it is replaced or dropped.
extern const fw::Provider<std::shared_ptr<AppDatabase>> appDatabaseProvider;

// Every set of scopes whose local rows changed; closed when disposed.
extern const fw::Provider<std::shared_ptr<ScopeChanges>> localChangesProvider;

// The engine of the open store and the effective organisation; disposed when replaced.
extern const fw::Provider<std::shared_ptr<SyncEngine>> syncEngineProvider;

// The permission snapshots over the signed-in API client and the session's secret store, for
// the outbox and for the writes sent straight to the server.
extern const fw::Provider<std::shared_ptr<PermissionSnapshots>> permissionSnapshotsProvider;

// The local-first reader over the engine.
extern const fw::Provider<std::shared_ptr<LocalStore>> localStoreProvider;

// The announcement counters, and one scope's counter (0 before its first announcement);
// a scope's dependents rebuild only when its own counter moves.
extern const fw::StateNotifierProvider<LocalRevisions, std::map<std::string, std::int64_t>> localRevisionsProvider;
extern const fw::ProviderFamily<std::int64_t, std::string> scopeRevisionProvider;

// How long a replaced store stays open, so that work already queued on it can finish.
inline constexpr std::chrono::seconds kStoreCloseDelay{2};

// The rule of signedInUserIdProvider, over its inputs.
std::optional<std::string> signedInUserIdOf(bool authenticated, const std::optional<std::string>& authUserId,
                                            const std::optional<std::string>& meUserId);

}  // namespace app
