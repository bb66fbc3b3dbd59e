#pragma once

#include <state/state_notifier.h>

#include "data/sync/sync_status.h"

namespace app {

// The engine's observable status: tells its subscribers of every value unequal to the
// current one, and nobody of an equal one.
class SyncStatusNotifier : public fw::StateNotifier<SyncStatus> {
 public:
  SyncStatusNotifier() : fw::StateNotifier<SyncStatus>(SyncStatus{}) {}

  // Ignored once disposed, so that a run that ends after its engine went changes nothing.
  void set(SyncStatus next) {
    if (mounted()) setState(std::move(next));
  }
};

}  // namespace app
