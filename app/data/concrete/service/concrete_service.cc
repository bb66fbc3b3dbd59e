#include "data/concrete/service/concrete_service.h"

#include <utility>

namespace app {

namespace {

using Repository = std::shared_ptr<ConcreteRepository>;

// Each forwarded task holds the repository, so that a service dropped while a read is
// under way (the store closing, say) does not end the read's repository with it.
template <class T>
fw::Task<T> holding(Repository repository, fw::Task<T> task) {
  (void)repository;
  co_return co_await task;
}

template <class T>
fw::Task<T> ready(T value) {
  co_return value;
}

}  // namespace

ConcreteService::ConcreteService(std::shared_ptr<ConcreteRepository> repository) : repository_(std::move(repository)) {}

fw::Task<PlanDay> ConcreteService::day(PlanDayRequest request, fw::Cancellable cancellable) const {
  if (!request.orgId || request.orgId->empty()) return ready(PlanDay::empty());
  return holding(repository_, repository_->day(std::move(request), std::move(cancellable)));
}

fw::Task<std::vector<NamedRef>> ConcreteService::mixes(std::string orgId, bool includeInactive,
                                                       fw::Cancellable cancellable) const {
  if (orgId.empty()) return ready(std::vector<NamedRef>());
  return holding(repository_, repository_->mixes(std::move(orgId), includeInactive, std::move(cancellable)));
}

}  // namespace app
