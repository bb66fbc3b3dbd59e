#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>

#include <memory>
#include <string>
#include <vector>

#include "data/concrete/domain/concrete_repository.h"

namespace app {

// The rules that the plan providers keep whatever repository runs: a day or a mix list
// of no organisation is answered empty at once, without asking. Everything else adds no
// rule of its own, so screens and sheets call the repository itself
// (`concreteRepositoryProvider`).
class ConcreteService {
 public:
  explicit ConcreteService(std::shared_ptr<ConcreteRepository> repository);

  const std::shared_ptr<ConcreteRepository>& repository() const { return repository_; }

  // The empty day (all totals zero) without asking, when the organisation is none or "".
  fw::Task<PlanDay> day(PlanDayRequest request, fw::Cancellable cancellable = {}) const;
  // An empty list without asking, when the organisation id is "".
  fw::Task<std::vector<NamedRef>> mixes(std::string orgId, bool includeInactive = false,
                                        fw::Cancellable cancellable = {}) const;

 private:
  std::shared_ptr<ConcreteRepository> repository_;
};

}  // namespace app
