// The media side of ConversationThreadState: voice notes recorded and played, photos
// picked, attachment bytes cached, and the clean-up of the thread's audio files.
#include <async/spawn.h>
#include <files/owner_only_files.h>
#include <log/debug_log.h>

#include <algorithm>
#include <system_error>

#include "base/api/api_failure.h"
#include "base/api/failure_kind.h"
#include "data/chat/clip_files.h"
#include "data/chat/conversation_thread_state.h"
#include "data/clips/clip_file.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "chat media: ";

// Raised inside playback when no bytes can be had for a voice note.
struct AttachmentUnavailable : std::runtime_error {
  AttachmentUnavailable() : std::runtime_error("attachment unavailable") {}
};

}  // namespace

// Minutes are not padded and do not roll over into hours: 65 gives "1:05" and 3600 gives "60:00".
std::string ConversationThreadState::clock(int seconds) {
  const int rest = seconds % 60;
  return std::to_string(seconds / 60) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

fw::Task<void> ConversationThreadState::toggleRecording() { return toggleRecordingOf(this, lifetime_.token()); }

// One call either ends the running take or starts a new one, depending on recording_. The state
// can be destroyed while this coroutine is suspended, so alive is tested after a co_await before
// self is touched again.
fw::Task<void> ConversationThreadState::toggleRecordingOf(ConversationThreadState* self, Alive alive) {
  if (!self->recorder_) self->recorder_ = self->options_.makeRecorder();
  // This copy keeps the recorder object alive across the waits even if the state that owns it goes
  // away.
  std::shared_ptr<VoiceRecorder> recorder = self->recorder_;
  if (self->recording_) {
    std::optional<std::string> file;
    try {
      file = co_await recorder->stop();
    } catch (...) {
      // A failed stop leaves file empty, so it continues below like a take without a file and
      // recording_ is still reset.
      logUnlessCancelled(kLogPrefix, "the take did not stop", std::current_exception());
    }
    if (!alive) co_return;
    // The take's state is cleared and announced before the file is queued, so listeners see the
    // recording ended while queueFile is still running. The start stamp is moved out first because
    // the duration needs it.
    const auto startedAt = std::exchange(self->recordingStartedAt_, std::nullopt);
    self->recordingTicker_.cancel();
    self->recording_ = false;
    self->recordingSeconds_ = 0;
    self->changed();
    if (!file) {
      self->notify("talkRecNoFile");
      co_return;
    }
    std::optional<std::int64_t> duration;
    // The length comes from the clock, not from the tick counter: a start at 1000 and a reading of
    // 8500 here give 7500, where whole ticks could not show the half second.
    if (startedAt) duration = self->options_.nowMs() - *startedAt;
    co_await self->queueFile(*file, true, duration);
    co_return;
  }
  try {
    const bool allowed = co_await recorder->hasPermission();
    if (!alive) co_return;
    if (!allowed) {
      self->notify("talkMicDenied");
      co_return;
    }
    fw::OwnerOnlyFiles::createDirectories(self->options_.tempDir);
    const std::string path = clip_files::takePath(self->options_.tempDir, self->options_.nowMs());
    co_await recorder->start(path);
    if (!alive) co_return;
    // These fields are set once start has finished, so a refused or failed start leaves recording_
    // false and nothing has to be undone.
    self->recording_ = true;
    self->recordingStartedAt_ = self->options_.nowMs();
    self->recordingSeconds_ = 0;
    self->changed();
    self->armRecordingTick();
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the take did not start", std::current_exception());
    if (alive) self->notify("talkRecStartFailed");
  }
}

// Each timer fires once and arms the next, so a take has one pending tick held in
// recordingTicker_, and cancelling that member ends the chain.
void ConversationThreadState::armRecordingTick() {
  recordingTicker_ = options_.timers(std::chrono::seconds(1), [this] {
    // Moved into a local so that arming the next tick does not replace the subscription of the
    // callback that is still running.
    fw::Subscription spent = std::move(recordingTicker_);
    ++recordingSeconds_;
    changed();
    armRecordingTick();
  });
}

fw::Task<void> ConversationThreadState::pickPhoto(PhotoSource source) {
  return pickPhotoOf(this, source, lifetime_.token());
}

fw::Task<void> ConversationThreadState::pickPhotoOf(ConversationThreadState* self, PhotoSource source, Alive alive) {
  if (!self->options_.pickPhoto) co_return;
  // The callable is copied because the state holding options_ may be gone before the picker
  // returns.
  auto pick = self->options_.pickPhoto;
  std::optional<PickedPhoto> photo;
  try {
    photo = co_await pick(source);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "no photo was picked", std::current_exception());
    if (alive) self->notify("convPickFailed");
    co_return;
  }
  // No photo without an exception is an ordinary outcome, so it ends here without a notice.
  if (!photo || !alive) co_return;
  co_await self->queueFile(photo->path, photo->ownsFile, std::nullopt);
}

fw::Task<std::optional<std::string>> ConversationThreadState::mediaBytes(std::string messageId) {
  return mediaBytesOf(this, std::move(messageId), lifetime_.token());
}

// Looks in the cache, then joins a running download of the same message, and only then asks the
// repository. A failed download is logged and returned as no bytes, not as an exception.
fw::Task<std::optional<std::string>> ConversationThreadState::mediaBytesOf(ConversationThreadState* self,
                                                                           std::string messageId, Alive alive) {
  for (const auto& [id, bytes] : self->mediaCache_)
    if (id == messageId) co_return bytes;  // a hit keeps its place
  if (const auto running = self->mediaInFlight_.find(messageId); running != self->mediaInFlight_.end()) {
    // The completer is copied out because the map entry is erased before the download completes
    // it.
    const fw::Completer<std::optional<std::string>> download = running->second;
    co_return co_await download.wait();
  }
  fw::Completer<std::optional<std::string>> download;
  // Registered before the first wait, so a second call for this message joins it and does not send
  // another request.
  self->mediaInFlight_.emplace(messageId, download);
  auto repository = self->options_.repository;
  std::optional<std::string> bytes;
  try {
    bytes = co_await repository->attachmentBytes(messageId);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "an attachment did not download", std::current_exception());
  }
  // An empty body counts as no attachment; it is not cached, so a later call tries again.
  if (bytes && bytes->empty()) bytes.reset();
  if (alive) {
    self->mediaInFlight_.erase(messageId);
    if (bytes) {
      auto& cache = self->mediaCache_;
      // Keeps one entry per message, which the lookups by id rely on.
      std::erase_if(cache, [&](const auto& entry) { return entry.first == messageId; });
      cache.emplace_back(messageId, *bytes);
      // The entry added longest ago goes first. With a limit of n, adding entry n + 1 drops the
      // front one, however recently it was read.
      if (cache.size() > kMediaCacheSize) cache.erase(cache.begin());
    }
  }
  // Completed after a failure and after the state is gone too, because joined callers would
  // otherwise wait forever.
  download.complete(bytes);
  co_return bytes;
}

fw::Task<void> ConversationThreadState::togglePlayback(std::string messageId) {
  return togglePlaybackOf(this, std::move(messageId), lifetime_.token());
}

// Tapping the playing note stops it; any other note replaces it. Its bytes are written to a clip
// file first because the player is given a path.
fw::Task<void> ConversationThreadState::togglePlaybackOf(ConversationThreadState* self, std::string messageId,
                                                         Alive alive) {
  if (self->playingId_ == messageId) {
    self->stopPlayback();
    self->playingId_.reset();
    self->changed();
    co_return;
  }
  self->stopPlayback();
  std::string mimeType;
  for (const ChatMessage& m : self->messages_)
    if (m.id == messageId && !m.attachments.empty()) mimeType = m.attachments.front().mimeType;
  const std::string path = clip_files::clipPath(self->options_.tempDir, messageId, mimeType);
  std::exception_ptr failure;
  try {
    const std::optional<std::string> bytes = co_await self->mediaBytes(messageId);
    if (!alive) co_return;
    // Thrown into the handler just below so that missing bytes share the clean-up of other
    // failures; the type later selects the notice.
    if (!bytes) throw AttachmentUnavailable();
    fw::OwnerOnlyFiles::createDirectories(self->options_.tempDir);
    clip_file::writeOwned(path, *bytes);
    // Remembered so that revokeMedia can delete the file if the message is retracted.
    self->clipPaths_[messageId] = path;
    // Set before playback starts, so that an end reported at once already finds the id it has to
    // clear.
    self->playingId_ = messageId;
    self->changed();
    self->startPlayback(messageId, path);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure || !alive) co_return;
  logUnlessCancelled(kLogPrefix, "a voice note did not play", failure);
  self->playingId_.reset();
  self->changed();
  if (failureAs<AttachmentUnavailable>(failure))
    self->notify("convOpenFailed");
  else
    self->notifyFailure(failure, "talkPlayFailed");
}

void ConversationThreadState::startPlayback(const std::string& messageId, const std::string& path) {
  Alive alive = lifetime_.token();
  // The player may report the end after the state is gone, hence the token, or after another note
  // was chosen, hence the id.
  player_.play(path, [this, alive, messageId] {
    if (alive) clearPlaying(messageId);
  });
}

void ConversationThreadState::stopPlayback() { player_.stop(); }

// If note A's end arrives while note B is marked as playing, the ids differ and B stays marked.
void ConversationThreadState::clearPlaying(const std::string& messageId) {
  if (playingId_ != messageId) return;
  playingId_.reset();
  changed();
}

void ConversationThreadState::viewerOpened(std::string messageId, std::function<void()> close) {
  viewedImageId_ = std::move(messageId);
  closeViewer_ = std::move(close);
}

void ConversationThreadState::viewerClosed(const std::string& messageId) {
  if (viewedImageId_ != messageId) return;
  viewedImageId_.reset();
  closeViewer_ = nullptr;
}

// Withdraws what is held for deleted messages: cached bytes, clip file, playback and open viewer.
// The ids are gathered first, so code run by changed() or close() can alter messages_ without
// upsetting the loop.
void ConversationThreadState::revokeMedia() {
  std::set<std::string> retracted;
  for (const ChatMessage& m : messages_)
    if (m.deletedAt) retracted.insert(m.id);
  if (retracted.empty()) return;
  for (const std::string& id : retracted) {
    const auto cached =
        std::find_if(mediaCache_.begin(), mediaCache_.end(), [&](const auto& e) { return e.first == id; });
    if (cached != mediaCache_.end()) {
      // Must come before the erase, since it is handed the cached bytes themselves.
      if (options_.evictDecoded) options_.evictDecoded(cached->second);
      mediaCache_.erase(cached);
    }
    if (auto clip = clipPaths_.find(id); clip != clipPaths_.end()) {
      clip_files::deleteFile(clip->second);
      clipPaths_.erase(clip);
    }
    if (playingId_ == id) {
      stopPlayback();
      playingId_.reset();
      changed();
    }
    if (viewedImageId_ == id) {
      // Both viewer fields are emptied before close runs, so a viewerClosed call made from inside
      // it finds no match and returns.
      auto close = std::exchange(closeViewer_, nullptr);
      viewedImageId_.reset();
      if (close) close();
    }
  }
  sweepOrphanClips(retracted);
}

// Passes an id to the directory sweep once in this state's life: with a already swept, {a, b}
// sweeps only b. Repeated revokeMedia calls therefore cost no further sweeps.
void ConversationThreadState::sweepOrphanClips(const std::set<std::string>& ids) {
  std::set<std::string> fresh;
  for (const std::string& id : ids)
    if (!sweptIds_.count(id)) fresh.insert(id);
  if (fresh.empty()) return;
  sweptIds_.insert(fresh.begin(), fresh.end());
  clip_files::sweep(options_.tempDir, fresh);
}

}  // namespace app
