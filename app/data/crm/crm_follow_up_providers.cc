/*
 * Turns the repository's activity lists into three cached views: ordered open follow-ups, the ids
 * of covered ones, and inbox threads. Each provider checks access, then subscribes to the activity
 * revision, then starts a loader that fetches at most kLimit activities and hands them to a pure
 * function for the sorting or grouping. The views fetch separately, so they can finish at
 * different times.
 */
#include "data/crm/crm_follow_up_providers.h"

#include <state/family_arg.h>
#include <state/ref.h>

#include "data/crm/crm_providers.h"
#include "data/sync/store_providers.h"

namespace app {

namespace {

constexpr const char* kActivities = "crmActivities";
constexpr int kLimit = 200;

using Activities = std::vector<CrmActivity>;
using Ids = std::set<std::string>;
using Threads = std::vector<CrmThread>;

fw::Task<Activities> noActivities() { co_return Activities(); }
fw::Task<Ids> noIds() { co_return Ids(); }
fw::Task<Threads> noThreads() { co_return Threads(); }

// The repository is held by the task, so a rebuilt provider cannot pull it away mid-call.
fw::Task<Activities> loadFollowUps(std::shared_ptr<const CrmRepository> repository, fw::Cancellable cancellable) {
  // crmSortedFollowUps() orders but does not filter, so the narrowing to open follow-ups has to
  // come from this request.
  Activities open = co_await repository->activities(kLimit, std::nullopt, false, true, std::move(cancellable));
  co_return crmSortedFollowUps(std::move(open));
}

fw::Task<Ids> loadSuperseded(std::shared_ptr<const CrmRepository> repository, fw::Cancellable cancellable) {
  // Asks for closed activities too, since any later activity of a client can cover a follow-up.
  // One beyond the limit is not seen and covers nothing.
  const Activities all = co_await repository->activities(kLimit, std::nullopt, false, false, std::move(cancellable));
  co_return crmSupersededFollowUpIds(all);
}

// The key is a copy because the coroutine can outlive the reference given to the provider. Moving
// its kind out leaves namedMe intact for the same call.
fw::Task<Threads> loadThreads(std::shared_ptr<const CrmRepository> repository, CrmThreadsKey key,
                              fw::Cancellable cancellable) {
  const Activities all =
      co_await repository->activities(kLimit, std::move(key.kind), key.namedMe, false, std::move(cancellable));
  co_return crmThreads(all);
}

}  // namespace

const fw::FutureProviderFamily<Activities, std::optional<std::string>> crmFollowUpsProvider(
    [](fw::Ref& ref, const std::optional<std::string>&) {
      if (!ref.watch(canUseCrmProvider)) return noActivities();
      ref.watch(scopeRevisionProvider(kActivities));
      return loadFollowUps(ref.watch(crmRepositoryProvider), ref.cancellable());
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<Ids, std::optional<std::string>> crmSupersededFollowUpIdsProvider(
    [](fw::Ref& ref, const std::optional<std::string>&) {
      if (!ref.watch(canUseCrmProvider)) return noIds();
      ref.watch(scopeRevisionProvider(kActivities));
      return loadSuperseded(ref.watch(crmRepositoryProvider), ref.cancellable());
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<Threads, CrmThreadsKey> crmThreadsProvider(
    [](fw::Ref& ref, const CrmThreadsKey& key) {
      if (!ref.watch(canUseCrmProvider)) return noThreads();
      ref.watch(scopeRevisionProvider(kActivities));
      return loadThreads(ref.watch(crmRepositoryProvider), key, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

}  // namespace app

std::size_t std::hash<app::CrmThreadsKey>::operator()(const app::CrmThreadsKey& key) const noexcept {
  // Hashes the same three fields that the defaulted equality compares; a field added to the key
  // belongs here as well, or keys differing only in it will collide.
  return fw::hashValues(key.kind, key.namedMe, key.orgId);
}
