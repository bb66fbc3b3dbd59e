#pragma once

#include <optional>
#include <string>

namespace app {

// What one batch, or one whole flush, of the fix uploader came to.
struct UploadOutcome {
  int accepted = 0;
  // Fixes taken out of the queue: accepted, rejected or dropped.
  int handled = 0;
  // The server has tracking switched off for this driver.
  bool paused = false;
  // 401, 403 or 409: the server refuses this account's positions.
  std::optional<int> refusedStatus;
  // "backoff" (skipped), "network" (no answer) or the answer's status in digits.
  std::optional<std::string> error;
  // Fixes left when the flush ended; 0 inside one batch.
  int remaining = 0;

  bool operator==(const UploadOutcome&) const = default;
};

}  // namespace app
