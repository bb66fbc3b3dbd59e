/*
 * Provides deals, the pipeline summary and quotes, all along the same path. Each provider checks
 * CRM access, then starts a coroutine that holds the repository and passes on the key's
 * organisation and a cancellation handle. The hashes at the end go with the keys' value
 * comparison, so that equal keys share one cached answer.
 */
#include "data/crm/crm_deal_providers.h"

#include <state/family_arg.h>
#include <state/ref.h>

#include "data/crm/crm_providers.h"

namespace app {

namespace {

using Deals = std::vector<CrmDeal>;
using Quotes = std::vector<CrmQuote>;

// Coroutines, so that the refused branch of a provider returns the same task type as the loading
// one.
fw::Task<Deals> noDeals() { co_return Deals(); }
fw::Task<CrmPipeline> noPipeline() { co_return CrmPipeline(); }
fw::Task<Quotes> noQuotes() { co_return Quotes(); }

// The repository is held by the task, so a rebuilt provider cannot pull it away mid-call.
fw::Task<Deals> loadDeals(std::shared_ptr<const CrmRepository> repository, std::optional<std::string> orgId,
                          fw::Cancellable cancellable) {
  // Awaiting here, instead of handing back the inner task, keeps this frame and its repository
  // pointer alive until the answer is in.
  co_return co_await repository->deals(std::move(orgId), std::move(cancellable));
}

fw::Task<CrmPipeline> loadPipeline(std::shared_ptr<const CrmRepository> repository, std::optional<std::string> orgId,
                                   fw::Cancellable cancellable) {
  co_return co_await repository->pipeline(std::move(orgId), std::move(cancellable));
}

// The key is copied into the task: a coroutine keeps a reference parameter as a mere reference,
// which could dangle once the provider's function has returned.
fw::Task<Quotes> loadQuotes(std::shared_ptr<const CrmRepository> repository, CrmQuotesKey key,
                            fw::Cancellable cancellable) {
  co_return co_await repository->quotes(std::move(key.orgId), std::move(key.status), std::move(cancellable));
}

}  // namespace

const fw::FutureProviderFamily<Deals, CrmDealsKey> crmDealsProvider(
    [](fw::Ref& ref, const CrmDealsKey& key) {
      // Access is watched, so gaining it later reruns this and loads the list.
      if (!ref.watch(canUseCrmProvider)) return noDeals();
      // Type and stage are not passed on, yet they are part of the key: "won" and "lost" for one
      // organisation make two requests with the same arguments.
      return loadDeals(ref.watch(crmRepositoryProvider), key.orgId, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<CrmPipeline, CrmPipelineKey> crmPipelineProvider(
    [](fw::Ref& ref, const CrmPipelineKey& key) {
      if (!ref.watch(canUseCrmProvider)) return noPipeline();
      return loadPipeline(ref.watch(crmRepositoryProvider), key.orgId, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<Quotes, CrmQuotesKey> crmQuotesProvider(
    [](fw::Ref& ref, const CrmQuotesKey& key) {
      if (!ref.watch(canUseCrmProvider)) return noQuotes();
      // Unlike the other two, the whole key matters here, as the status reaches the repository.
      return loadQuotes(ref.watch(crmRepositoryProvider), key, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

}  // namespace app

std::size_t std::hash<app::CrmDealsKey>::operator()(const app::CrmDealsKey& key) const noexcept {
  // Hash only fields that the key's == compares; otherwise equal keys could land in different
  // entries.
  return fw::hashValues(key.dealType, key.orgId, key.stage);
}
std::size_t std::hash<app::CrmPipelineKey>::operator()(const app::CrmPipelineKey& key) const noexcept {
  return fw::hashValues(key.dealType, key.orgId);
}
std::size_t std::hash<app::CrmQuotesKey>::operator()(const app::CrmQuotesKey& key) const noexcept {
  return fw::hashValues(key.orgId, key.status);
}
