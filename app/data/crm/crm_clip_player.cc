/*
 * Plays clips through an outside program and turns its exit callback into a task that can be
 * awaited. Each play shares one completer between the callback, the waiting list and the returned
 * task, and disposing completes those still open.
 */
#include "data/crm/crm_clip_player.h"

#include <state/ref.h>

#include "base/api/api_provider.h"
#include "base/platform/clip_player.h"

namespace app {

namespace {

// Taken by value, so the coroutine keeps its own handle after play has returned.
fw::Task<void> waitFor(fw::Completer<void> done) { co_await done.wait(); }

}  // namespace

FileClipPlayer::FileClipPlayer(std::string program) : player_(std::make_unique<ClipPlayer>(std::move(program))) {}

FileClipPlayer::~FileClipPlayer() { dispose(); }

fw::Task<void> FileClipPlayer::play(std::string path) {
  fw::Completer<void> done;
  // A new clip ends the one that plays; its exit completes its own wait.
  player_->play(path, [done]() mutable {
    if (!done.isCompleted()) done.complete();
  });
  // Drops finished waits, so the list does not grow with each clip played.
  std::erase_if(waiting_, [](const fw::Completer<void>& c) { return c.isCompleted(); });
  waiting_.push_back(done);
  return waitFor(done);
}

void FileClipPlayer::stop() { player_->stop(); }

void FileClipPlayer::dispose() {
  player_->stop();
  // Waiters are released here without relying on the exit callback; the isCompleted checks on both
  // sides prevent a second completion.
  releaseWaiters();
}

bool FileClipPlayer::playing() const { return player_->playing(); }

void FileClipPlayer::releaseWaiters() {
  for (fw::Completer<void>& done : waiting_)
    if (!done.isCompleted()) done.complete();
  waiting_.clear();
}

const fw::Provider<CrmClipPlayerFactory> crmClipPlayerProvider([](fw::Ref&) {
  return CrmClipPlayerFactory([] { return std::make_unique<FileClipPlayer>(); });
});

const fw::Provider<std::shared_ptr<fw::HttpClient>> crmClipDioProvider(
    [](fw::Ref& ref) -> std::shared_ptr<fw::HttpClient> {
      std::shared_ptr<KavriApi> api = ref.watch(apiProvider);
      // The pointer leads to the client but shares ownership of the API object, which therefore
      // lives as long as the client is held.
      return std::shared_ptr<fw::HttpClient>(api, &api->client());
    });

}  // namespace app
