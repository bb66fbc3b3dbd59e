#pragma once

#include <async/broadcast.h>
#include <async/cancelled_error.h>
#include <async/completer.h>
#include <async/task.h>
#include <json/json.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "data/local/queued_upload.h"
#include "data/sync/backoff.h"
#include "data/sync/one_shot_timers.h"
#include "data/talk/upload_drain_result.h"

namespace fw {
class HttpClient;
}

namespace app {

class AppDatabase;

// What the queue takes from its surroundings; every member has a default.
struct MediaUploadQueueOptions {
  std::function<std::int64_t()> clock;  // milliseconds since the epoch; the system clock by default
  RandomDraw random;                    // a pseudo-random generator by default
  OneShotTimers timers;                 // the re-drain timer; the main loop's by default
};

// Files attached to chat messages, kept as rows of the local store until they are
// uploaded: each is posted as a multipart request with its id as idempotency key, retried
// with back-off, given up when the server refuses it for good, and held back while an
// older chat message still waits in the outbox. Always owned by a shared_ptr.
class MediaUploadQueue : public std::enable_shared_from_this<MediaUploadQueue> {
 public:
  using OnUploaded = std::function<void(const QueuedUpload& upload)>;

  static constexpr const char* kAttachmentKind = "conversation_attachment";
  static constexpr std::chrono::seconds kRearmDelay{2};
  static constexpr std::int64_t kMaxRearms = 30;

  static std::shared_ptr<MediaUploadQueue> create(std::shared_ptr<AppDatabase> db,
                                                  std::shared_ptr<fw::HttpClient> client, OnUploaded onUploaded,
                                                  MediaUploadQueueOptions options = {});
  ~MediaUploadQueue();
  MediaUploadQueue(const MediaUploadQueue&) = delete;
  MediaUploadQueue& operator=(const MediaUploadQueue&) = delete;

  // Queues the file under `id` (kind "conversation_attachment", field "file", the file's
  // base name, `query` as JSON text unless it is empty). Queued again under the same id,
  // the row takes the new values; one that had failed for good becomes pending again
  // with a clean slate, so that a retry of a failed attachment is really sent. Gives `id`.
  fw::Task<std::string> enqueue(std::string filePath, std::string id, std::optional<std::string> mimeType,
                                bool ownsFile, std::string path, fw::Json query, std::optional<std::string> target);
  // Sends the due uploads in the order they were queued. A call during a drain joins it.
  // Cancelling `cancellable` ends this caller's wait with fw::CancelledError; the drain
  // itself goes on until the queue is disposed.
  fw::Task<UploadDrainResult> drain(fw::Cancellable cancellable = {});
  fw::Task<std::int64_t> pendingCount() const;
  // The stored query plus "idempotencyKey" (the row's id) unless it already has one.
  static fw::Json uploadQuery(const QueuedUpload& row);
  // Stops the re-drains and ends the upload in flight.
  void dispose();

  std::int64_t rearmCount() const { return rearmCount_; }

 private:
  MediaUploadQueue(std::shared_ptr<AppDatabase> db, std::shared_ptr<fw::HttpClient> client, OnUploaded onUploaded,
                   MediaUploadQueueOptions options);

  enum class Next { goOn, stop };
  struct Sent {
    Next next = Next::goOn;
    bool uploaded = false;
  };

  static fw::Task<void> driveDrain(std::shared_ptr<MediaUploadQueue> self, fw::Completer<UploadDrainResult> done);
  static fw::Task<void> drainDetached(std::shared_ptr<MediaUploadQueue> self);
  fw::Task<UploadDrainResult> drainOnce();
  fw::Task<Sent> upload(QueuedUpload row);
  fw::Task<Next> failed(QueuedUpload row, std::optional<int> status, std::optional<std::string> retryAfter);
  fw::Task<void> remove(std::string id);
  void rearmAfterDeferral(const UploadDrainResult& result);

  std::shared_ptr<AppDatabase> db_;
  std::shared_ptr<fw::HttpClient> client_;
  OnUploaded onUploaded_;
  std::function<std::int64_t()> clock_;
  std::shared_ptr<std::mt19937_64> randomEngine_;
  RandomDraw random_;
  OneShotTimers timers_;
  std::optional<fw::Completer<UploadDrainResult>> running_;
  fw::Subscription rearm_;
  std::int64_t rearmCount_ = 0;
  fw::Cancellable cancellable_ = Gio::Cancellable::create();  // of the uploads, cancelled by dispose()
};

}  // namespace app
