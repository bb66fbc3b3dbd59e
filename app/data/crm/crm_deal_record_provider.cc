/*
 * Serves single deal records and quotes by id as cached asynchronous values. Each provider watches
 * the access flag first and answers with a placeholder when it is false, so the repository is
 * touched only with access. Otherwise a small coroutine takes the repository, the id and the
 * cancellation handle by value and passes them on.
 */
#include "data/crm/crm_deal_record_provider.h"

#include <state/ref.h>

#include "data/crm/crm_providers.h"
#include "data/sync/store_providers.h"

namespace app {

namespace {

fw::Task<CrmDealRecord> noRecord() { co_return emptyCrmDealRecord(); }

// The repository is held by the task, so a rebuilt provider cannot pull it away mid-call.
fw::Task<CrmDealRecord> loadRecord(std::shared_ptr<const CrmRepository> repository, std::string id,
                                   fw::Cancellable cancellable) {
  co_return co_await repository->dealRecord(std::move(id), std::move(cancellable));
}

fw::Task<CrmQuote> noQuote() { co_return CrmQuote(); }

fw::Task<CrmQuote> loadQuote(std::shared_ptr<const CrmRepository> repository, std::string id,
                             fw::Cancellable cancellable) {
  co_return co_await repository->quote(std::move(id), std::move(cancellable));
}

}  // namespace

const CrmDealRecord& emptyCrmDealRecord() {
  // Built once on the first call and kept until the program ends, so the returned reference stays
  // valid for callers that hold it.
  static const CrmDealRecord empty{};
  return empty;
}

const fw::FutureProviderFamily<CrmDealRecord, std::string> crmDealRecordProvider(
    [](fw::Ref& ref, const std::string& id) {
      if (!ref.watch(canUseCrmProvider)) return noRecord();
      // Watched only for the reload it triggers; the value itself is dropped.
      ref.watch(scopeRevisionProvider("crmActivities"));
      return loadRecord(ref.watch(crmRepositoryProvider), id, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<CrmQuote, std::string> crmQuoteProvider(
    [](fw::Ref& ref, const std::string& id) {
      if (!ref.watch(canUseCrmProvider)) return noQuote();
      return loadQuote(ref.watch(crmRepositoryProvider), id, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

}  // namespace app
