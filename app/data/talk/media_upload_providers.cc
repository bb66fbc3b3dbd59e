/*
 * Builds the upload queue for the open store and the channel that announces accepted uploads. The
 * queue's callback feeds the channel.
 */
#include "data/talk/media_upload_providers.h"

#include <http/http_client.h>

#include <utility>

#include "base/api/api_provider.h"
#include "data/sync/store_providers.h"

namespace app {

const fw::Provider<std::shared_ptr<BroadcastController<QueuedUpload>>> uploadedMediaProvider([](fw::Ref& ref) {
  auto stream = std::make_shared<BroadcastController<QueuedUpload>>();
  ref.onDispose([stream] { stream->close(); });
  return stream;
});

const fw::Provider<std::shared_ptr<MediaUploadQueue>> mediaUploadQueueProvider(
    [](fw::Ref& ref) -> std::shared_ptr<MediaUploadQueue> {
      auto db = ref.watch(appDatabaseProvider);
      if (!db) return nullptr;
      const std::shared_ptr<KavriApi> api = ref.watch(apiProvider);
      // An aliasing pointer: it points at the client but shares ownership of the API object that
      // contains it.
      const std::shared_ptr<fw::HttpClient> client(api, &api->client());
      // Held weakly, so the queue does not prolong the channel's life; an upload accepted after
      // the channel has gone is simply not announced.
      std::weak_ptr<BroadcastController<QueuedUpload>> uploaded = ref.watch(uploadedMediaProvider);
      auto queue = MediaUploadQueue::create(std::move(db), client, [uploaded](const QueuedUpload& row) {
        if (auto stream = uploaded.lock()) stream->add(row);
      });
      ref.onDispose([queue] { queue->dispose(); });
      return queue;
    });

}  // namespace app
