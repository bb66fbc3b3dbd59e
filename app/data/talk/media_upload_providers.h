#pragma once

#include <state/provider.h>

#include <memory>

#include "data/local/queued_upload.h"
#include "data/sync/broadcast_controller.h"
#include "data/talk/media_upload_queue.h"

namespace app {

// The upload queue of the open store; none while no store is open. A new store gets a
// new queue.
extern const fw::Provider<std::shared_ptr<MediaUploadQueue>> mediaUploadQueueProvider;

// Every upload as it is accepted, so that a conversation can show the stored attachment.
// Closed when disposed.
extern const fw::Provider<std::shared_ptr<BroadcastController<QueuedUpload>>> uploadedMediaProvider;

}  // namespace app
