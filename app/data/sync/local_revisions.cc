/*
 * Turns each announced set of scopes into raised counters, published as one new state. The
 * listener holds `this`, so both dispose and the destructor cancel the subscription.
 */
#include "data/sync/local_revisions.h"

namespace app {

LocalRevisions::LocalRevisions(ScopeChanges& changes) : fw::StateNotifier<std::map<std::string, std::int64_t>>({}) {
  subscription_ = changes.listen([this](const std::set<std::string>& scopes) { bump(scopes); });
}

LocalRevisions::~LocalRevisions() { subscription_.cancel(); }

void LocalRevisions::dispose() {
  subscription_.cancel();
  fw::StateNotifier<std::map<std::string, std::int64_t>>::dispose();
}

void LocalRevisions::bump(const std::set<std::string>& scopes) {
  if (!mounted() || scopes.empty()) return;
  auto next = state();
  // A scope not seen before starts at 0, so its first announcement gives 1.
  for (const auto& scope : scopes) ++next[scope];
  setState(std::move(next));
}

}  // namespace app
