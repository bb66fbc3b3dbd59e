/*
 * Chooses the CRM repository and feeds the client lists, records and follow-up count from it.
 * crmRepositoryProvider gives out the REST repository, wrapped in the local-first one when
 * localStoreProvider holds a store. The providers that load through it check access first, then
 * watch the local revisions, and only then start a coroutine; a change in anything they watch runs
 * them again. The pending client ids skip the repository and come straight from the local activity
 * rows.
 */
#include "data/crm/crm_providers.h"

#include <db/connection.h>
#include <json/json_members.h>
#include <state/family_arg.h>
#include <state/ref.h>
#include <text/trimmed_text.h>

#include "base/api/api_provider.h"
#include "data/crm/dio_crm_repository.h"
#include "data/crm/local_crm_repository.h"
#include "data/local/app_database.h"
#include "data/local/local_rows.h"
#include "data/local/store_time.h"
#include "data/me/me_provider.h"
#include "data/orgs/org_providers.h"
#include "data/sync/local_store.h"
#include "data/sync/store_providers.h"
#include "data/sync/sync_engine.h"

namespace app {

namespace {

constexpr const char* kCustomers = "customers";
constexpr const char* kActivities = "crmActivities";

using Clients = std::vector<CrmClient>;
using ClientIds = std::set<std::string>;

// These three finish at once with an empty result, so that a provider can return a task of the
// same type whether or not it loads anything.
fw::Task<Clients> noClients() { co_return Clients(); }
fw::Task<CrmClientRecord> noRecord() { co_return emptyCrmClientRecord(); }
fw::Task<ClientIds> noIds() { co_return ClientIds(); }

// The repository is held by the task, so a rebuilt provider cannot pull it away mid-call.
fw::Task<Clients> loadClients(std::shared_ptr<const CrmRepository> repository, std::string orgId,
                              std::optional<std::string> search, fw::Cancellable cancellable) {
  co_return co_await repository->clients(std::move(orgId), std::move(search), std::move(cancellable));
}

fw::Task<CrmClientRecord> loadRecord(std::shared_ptr<const CrmRepository> repository, std::string id,
                                     fw::Cancellable cancellable) {
  co_return co_await repository->clientRecord(std::move(id), std::move(cancellable));
}

// Joins two readings: the ids of the pending activity rows, and the rows themselves, which name
// the client. The store is a parameter by value, so the coroutine keeps it, and the engine reached
// through it, for as long as the reading takes.
fw::Task<ClientIds> loadPendingClients(std::shared_ptr<LocalStore> store) {
  const LocalRows rows(store->engine()->db());
  fw::Task<std::set<std::string>> pendingReading = rows.pendingRowIds(kActivities);
  const std::set<std::string> pending = co_await std::move(pendingReading);
  // With nothing pending the second reading, of all the local activity rows, is spared.
  if (pending.empty()) co_return ClientIds();
  fw::Task<std::vector<LocalRow>> reading = rows.localRows(kActivities);
  const std::vector<LocalRow> live = co_await std::move(reading);
  ClientIds ids;
  for (const LocalRow& row : live) {
    if (!pending.contains(row.id)) continue;
    // Activities without a client, such as those that name none, add nothing, and the set merges
    // repeats: three pending activities, two for client A and one without a client, give just A.
    if (auto customer = fw::json::optionalNonEmptyText(row.data, "customerId")) ids.insert(std::move(*customer));
  }
  co_return ids;
}

// Called while the provider builds, so that a new revision of either scope runs the provider again
// and reloads its data.
void watchCrmScopes(fw::Ref& ref) {
  ref.watch(scopeRevisionProvider(kActivities));
  ref.watch(scopeRevisionProvider(kCustomers));
}

fw::Task<std::int64_t> noCount() { co_return 0; }

fw::Task<std::int64_t> loadOpenCount(std::shared_ptr<const CrmRepository> repository, std::string orgId,
                                     fw::Cancellable cancellable) {
  co_return co_await repository->openFollowUpCount(std::move(orgId), std::move(cancellable));
}

}  // namespace

// One shared record that lives until the program ends, so the reference can be kept.
const CrmClientRecord& emptyCrmClientRecord() {
  static const CrmClientRecord empty{};
  return empty;
}

const fw::Provider<std::optional<std::string>> crmMyIdProvider([](fw::Ref& ref) -> std::optional<std::string> {
  const auto me = ref.watch(meProvider);
  if (me.hasError() || !me.hasValue()) return std::nullopt;
  // The id is trimmed before the check for empty, so an id of white space alone gives none as
  // well.
  std::string id = fw::trimmedText(me.requireValue().id);
  if (id.empty()) return std::nullopt;
  return id;
});

const fw::Provider<std::shared_ptr<const CrmRepository>> crmRepositoryProvider(
    [](fw::Ref& ref) -> std::shared_ptr<const CrmRepository> {
      std::shared_ptr<KavriApi> api = ref.watch(apiProvider);
      std::shared_ptr<LocalStore> store = ref.watch(localStoreProvider);
      const CrmClock clock = [] { return storeNowMs(); };
      // api is copied here, not moved, because the local-first repository below needs it too.
      auto remote = std::make_shared<DioCrmRepository>(api, clock);
      if (!store) return remote;
      fw::ProviderContainer* container = &ref.container();
      // The repository is shared and may outlive the container, so the callback holds a raw
      // pointer together with the container's lifetime token. The token must be tested before the
      // pointer is used; after the container is gone the answer is no id.
      LocalCrmRepository::MyId myId = [container, alive = container->lifetimeToken()]() -> std::optional<std::string> {
        if (!alive) return std::nullopt;
        return container->read(crmMyIdProvider);
      };
      return std::make_shared<LocalCrmRepository>(std::move(store), std::move(api), std::move(remote), clock,
                                                  std::move(myId));
    });

const fw::Provider<bool> canUseCrmProvider([](fw::Ref& ref) {
  // "crm.manage" is looked up only while "crm.read" is false. That is enough, because a change of
  // "crm.read" runs this provider again and the second permission is then watched as needed.
  return ref.watch(hasOrgPermissionProvider("crm.read")) || ref.watch(hasOrgPermissionProvider("crm.manage"));
});

const fw::Provider<bool> canManageCrmProvider([](fw::Ref& ref) {
  return ref.watch(hasOrgPermissionProvider("crm.manage"));
});

const fw::FutureProviderFamily<Clients, CrmClientsKey> crmClientsProvider(
    [](fw::Ref& ref, const CrmClientsKey& key) {
      // The access check comes before the scopes are watched, so without access a local revision
      // does not run this again; gaining access does.
      if (!ref.watch(canUseCrmProvider)) return noClients();
      watchCrmScopes(ref);
      // A missing organisation is passed on as the empty text. A key with none and a key with ""
      // are therefore two cached entries that make the same call.
      return loadClients(ref.watch(crmRepositoryProvider), key.orgId.value_or(std::string()), key.search,
                         ref.cancellable());
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<CrmClientRecord, std::string> crmClientRecordProvider(
    [](fw::Ref& ref, const std::string& id) {
      if (!ref.watch(canUseCrmProvider)) return noRecord();
      watchCrmScopes(ref);
      return loadRecord(ref.watch(crmRepositoryProvider), id, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<ClientIds, std::optional<std::string>> crmPendingClientIdsProvider(
    [](fw::Ref& ref, const std::optional<std::string>& orgId) {
      ref.watch(scopeRevisionProvider(kActivities));
      std::shared_ptr<LocalStore> store = ref.watch(localStoreProvider);
      // No store, no organisation and an empty organisation id all end here, before any local row
      // is read.
      if (!store || !orgId || orgId->empty()) return noIds();
      return loadPendingClients(std::move(store));
    },
    fw::Lifespan::keepAlive);

const fw::FutureProvider<std::int64_t> crmOpenFollowUpsProvider(
    [](fw::Ref& ref) {
      if (!ref.watch(canUseCrmProvider)) return noCount();
      ref.watch(scopeRevisionProvider(kActivities));
      // The organisation is watched, so switching to another one loads the count anew.
      const std::optional<std::string> orgId = ref.watch(effectiveOrgIdProvider);
      if (!orgId || orgId->empty()) return noCount();
      return loadOpenCount(ref.watch(crmRepositoryProvider), *orgId, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

}  // namespace app

// Uses both members that operator== compares; a member added to the key has to be added here by
// hand to take part in the hash.
std::size_t std::hash<app::CrmClientsKey>::operator()(const app::CrmClientsKey& key) const noexcept {
  return fw::hashValues(key.orgId, key.search);
}
