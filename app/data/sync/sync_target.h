#pragma once

#include <async/task.h>

#include <string>

namespace app {

// What the synchronisation coordinator drives: the engine of the open store, or a test's
// stand-in.
class SyncTarget {
 public:
  virtual ~SyncTarget() = default;

  // Completes when the run that it started or joined has ended.
  virtual fw::Task<void> sync(bool resetBackoff) = 0;
  // A realtime change notice: the organisation it concerns and its cursor.
  virtual void onChangeFrame(std::string orgId, std::string cursor) = 0;
  // Purges what the retired scopes left; true when anything was removed.
  virtual fw::Task<bool> forgetLocalOnly() = 0;
};

}  // namespace app
