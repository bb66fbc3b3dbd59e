#pragma once

#include <cstdint>

namespace app {

// What one drain of the media upload queue did: uploads sent and accepted, and uploads
// held back behind an older chat message that is still queued.
struct UploadDrainResult {
  std::int64_t uploaded = 0;
  std::int64_t deferred = 0;

  bool operator==(const UploadDrainResult&) const = default;
};

}  // namespace app
