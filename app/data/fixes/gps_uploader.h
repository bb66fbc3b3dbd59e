#pragma once

#include <async/completer.h>
#include <async/task.h>
#include <http/http_exception.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/fixes/fix_queue.h"
#include "data/fixes/upload_outcome.h"
#include "data/sync/backoff.h"

namespace app {

class KavriApi;

// Moves the queued fixes to the server, oldest first in batches of 500: admission with
// the 24 h age limit and the 5000 cap, the batch endpoint with the server's clock taken
// into account, the one-fix endpoint for good once the server does not know the batch
// one, and back-off after failures (the server's "retry-after" first). It decides
// nothing about sharing; the tracker folds its outcomes. Always owned by a shared_ptr.
class GpsUploader : public std::enable_shared_from_this<GpsUploader> {
 public:
  using Clock = std::function<std::int64_t()>;  // milliseconds since the epoch

  static constexpr int kMaxQueued = 5000;
  static constexpr int kBatchSize = 500;
  static constexpr std::int64_t kMaxAgeMs = 86'400'000;
  static constexpr std::int64_t kServerTimeLimitMs = 120'000;
  static constexpr const char* kBatchPath = "/gps/driver/positions";
  static constexpr const char* kOnePath = "/gps/driver/position";

  static std::shared_ptr<GpsUploader> create(std::shared_ptr<FixQueue> queue, std::shared_ptr<KavriApi> api,
                                             Clock now = {}, RandomDraw random = {});

  // Admits the fixes no older than 24 h, then trims the queue to 5000; the number added.
  fw::Task<int> enqueue(std::vector<PendingFix> fixes);
  // Sends the queue. A flush in progress is shared whatever the arguments; without
  // `force`, a flush before the retry time sends nothing and reports "backoff". Failures
  // other than the HTTP client's reach the caller.
  fw::Task<UploadOutcome> flush(bool force, std::string orgId);

  FixQueue& queue() const { return *queue_; }
  std::optional<std::int64_t> retryAt() const { return retryAt_; }
  bool legacy() const { return legacy_; }
  std::int64_t clockOffsetMs() const { return offsetMs_; }

 private:
  GpsUploader(std::shared_ptr<FixQueue> queue, std::shared_ptr<KavriApi> api, Clock now, RandomDraw random);

  static fw::Task<UploadOutcome> flushProper(std::shared_ptr<GpsUploader> self, std::string orgId);
  static fw::Task<UploadOutcome> sendBatch(std::shared_ptr<GpsUploader> self, std::string orgId,
                                           std::vector<PendingFix> batch);
  static fw::Task<UploadOutcome> sendLegacy(std::shared_ptr<GpsUploader> self, std::string orgId,
                                            std::vector<PendingFix> batch);
  static fw::Task<bool> postOne(std::shared_ptr<GpsUploader> self, std::string orgId, fw::Json payload);
  static fw::Task<void> restamp(std::shared_ptr<GpsUploader> self, std::vector<PendingFix> fixes,
                                std::optional<std::string> date);
  static fw::Task<UploadOutcome> onError(std::shared_ptr<GpsUploader> self, fw::HttpException failure,
                                         std::vector<PendingFix> batch);
  fw::Json stamped(const PendingFix& fix) const;
  void settled();

  std::shared_ptr<FixQueue> queue_;
  std::shared_ptr<KavriApi> api_;
  Clock now_;
  RandomDraw random_;
  int attempt_ = 0;
  std::optional<std::int64_t> retryAt_;
  std::optional<fw::Completer<UploadOutcome>> inProgress_;
  bool legacy_ = false;
  std::int64_t offsetMs_ = 0;
};

// The fix times of a batch, in its order.
std::vector<std::int64_t> fixTimesOf(const std::vector<PendingFix>& fixes);

}  // namespace app
