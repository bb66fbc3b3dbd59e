#pragma once

#include <async/broadcast.h>
#include <state/state_notifier.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "data/sync/broadcast_controller.h"

namespace app {

// Sets of scope names whose local rows changed, as the engine and local writes announce them.
using ScopeChanges = BroadcastController<std::set<std::string>>;

// A counter per scope, raised by one for every announcement that names the scope; screens
// watch a scope's counter to re-read its local rows.
class LocalRevisions : public fw::StateNotifier<std::map<std::string, std::int64_t>> {
 public:
  explicit LocalRevisions(ScopeChanges& changes);
  ~LocalRevisions() override;

  // Ends the subscription to the announcements, then the counters.
  void dispose() override;

 private:
  void bump(const std::set<std::string>& scopes);

  fw::Subscription subscription_;
};

}  // namespace app
