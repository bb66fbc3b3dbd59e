/*
 * Provides cached lead lists, single lead records and the ids of leads with changes still pending
 * locally. The first two require CRM access and go through the repository; the third reads the
 * local store directly and depends on a store and an organisation instead. Watched revisions drive
 * the reloads, and the loaders own their arguments because they can run on after the provider's
 * callback has returned.
 */
#include "data/crm/crm_lead_providers.h"

#include <state/family_arg.h>
#include <state/ref.h>

#include "data/crm/crm_providers.h"
#include "data/local/local_rows.h"
#include "data/sync/local_store.h"
#include "data/sync/store_providers.h"
#include "data/sync/sync_engine.h"

namespace app {

namespace {

constexpr const char* kLeads = "crmLeads";
constexpr const char* kActivities = "crmActivities";

using Leads = std::vector<CrmLead>;
using LeadIds = std::set<std::string>;

fw::Task<Leads> noLeads() { co_return Leads(); }
fw::Task<CrmLeadRecord> noRecord() { co_return emptyCrmLeadRecord(); }
fw::Task<LeadIds> noIds() { co_return LeadIds(); }

// The repository is held by the task, so a rebuilt provider cannot pull it away mid-call.
fw::Task<Leads> loadLeads(std::shared_ptr<const CrmRepository> repository, CrmLeadsKey key,
                          fw::Cancellable cancellable) {
  // The key is the coroutine's own copy, so its members can be moved out without touching the key
  // the family caches under.
  co_return co_await repository->leads(std::move(key.orgId), std::move(key.search), std::move(key.status),
                                       std::move(cancellable));
}

fw::Task<CrmLeadRecord> loadRecord(std::shared_ptr<const CrmRepository> repository, std::string id,
                                   fw::Cancellable cancellable) {
  co_return co_await repository->leadRecord(std::move(id), std::move(cancellable));
}

// Holding the store keeps it alive across the suspension, as does keeping `rows` a local of the
// coroutine while the read it started is awaited.
fw::Task<LeadIds> loadPending(std::shared_ptr<LocalStore> store) {
  const LocalRows rows(store->engine()->db());
  fw::Task<LeadIds> reading = rows.pendingRowIds(kLeads);
  co_return co_await std::move(reading);
}

// A lead carries values taken from its activities, such as their count and the last time, so a
// logged activity has to reload leads even when no lead row changed.
void watchLeadScopes(fw::Ref& ref) {
  ref.watch(scopeRevisionProvider(kLeads));
  ref.watch(scopeRevisionProvider(kActivities));
}

}  // namespace

const CrmLeadRecord& emptyCrmLeadRecord() {
  static const CrmLeadRecord empty{};
  return empty;
}

const fw::FutureProviderFamily<Leads, CrmLeadsKey> crmLeadsProvider(
    [](fw::Ref& ref, const CrmLeadsKey& key) {
      if (!ref.watch(canUseCrmProvider)) return noLeads();
      watchLeadScopes(ref);
      return loadLeads(ref.watch(crmRepositoryProvider), key, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<CrmLeadRecord, std::string> crmLeadRecordProvider(
    [](fw::Ref& ref, const std::string& id) {
      if (!ref.watch(canUseCrmProvider)) return noRecord();
      watchLeadScopes(ref);
      return loadRecord(ref.watch(crmRepositoryProvider), id, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<LeadIds, std::optional<std::string>> crmPendingLeadIdsProvider(
    [](fw::Ref& ref, const std::optional<std::string>& orgId) {
      // Watched before the early return, so the dependencies are the same whether or not there is
      // a store to read.
      ref.watch(scopeRevisionProvider(kLeads));
      std::shared_ptr<LocalStore> store = ref.watch(localStoreProvider);
      // The organisation is tested for being set and separates the cached answers; it is not
      // passed to the read.
      if (!store || !orgId || orgId->empty()) return noIds();
      return loadPending(std::move(store));
    },
    fw::Lifespan::keepAlive);

}  // namespace app

std::size_t std::hash<app::CrmLeadsKey>::operator()(const app::CrmLeadsKey& key) const noexcept {
  // Covers the three parts of the key that loadLeads() sends, so lists with different filters
  // spread over different hashes.
  return fw::hashValues(key.orgId, key.search, key.status);
}
