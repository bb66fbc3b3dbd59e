#pragma once

#include <async/broadcast.h>
#include <async/completer.h>
#include <async/lifetime.h>
#include <async/task.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/platform/app_lifecycle.h"
#include "base/platform/clip_player.h"
#include "data/chat/chat_message.h"
#include "data/chat/conversation_repository.h"
#include "data/chat/outgoing_message.h"
#include "data/chat/voice_recorder.h"
#include "data/local/queued_upload.h"
#include "data/sync/broadcast_controller.h"
#include "data/sync/comms_frame.h"
#include "data/sync/local_revisions.h"
#include "data/sync/one_shot_timers.h"

namespace app {

class LocalStore;
class MediaUploadQueue;

// What one open thread does below its layout: it loads and merges message pages, sends
// texts and files online or, after a transient failure, through the outbox and the media
// upload queue under one idempotency key, retracts, marks read, polls, records and plays
// voice notes, picks photos, caches attachment bytes and cleans up its audio files.
// Owned by the thread screen, which draws it whenever `changed` is called; every
// continuation after a wait checks that the state is still there. Requests already sent
// run to their end when the state goes; only a confirmed send still deletes its file.
class ConversationThreadState {
 public:
  static constexpr const char* kSendsScope = "chatSends";
  static constexpr const char* kReadsScope = "chatReads";
  static constexpr std::size_t kMaxTextUnits = 4000;
  static constexpr std::size_t kMediaCacheSize = 8;
  static constexpr std::chrono::seconds kFallbackPoll{45};
  static constexpr std::chrono::seconds kBubbleRefresh{15};

  // A photo from the picker, and whether the application made its file.
  struct PickedPhoto {
    std::string path;
    bool ownsFile = false;
  };
  enum class PhotoSource { camera, gallery };

  struct Options {
    std::string conversationId;
    bool bubble = false;
    std::optional<std::string> userId;
    std::string orgId;  // the effective organisation; empty for none
    std::shared_ptr<const ConversationRepository> repository;
    std::shared_ptr<LocalStore> store;          // none while no offline store is open
    std::shared_ptr<MediaUploadQueue> uploads;  // likewise
    std::shared_ptr<AppLifecycle> lifecycle;    // none: always on screen
    std::shared_ptr<BroadcastController<CommsFrame>> comms;
    std::shared_ptr<BroadcastController<QueuedUpload>> uploaded;
    std::shared_ptr<ScopeChanges> localChanges;
    std::string tempDir;                  // the private temporary directory
    OneShotTimers timers;                 // the main loop's by default
    std::function<std::int64_t()> nowMs;  // the system clock by default
    std::function<std::shared_ptr<VoiceRecorder>()> makeRecorder;
    std::function<fw::Task<std::optional<PickedPhoto>>(PhotoSource)> pickPhoto;
    std::string player = "ffplay";
    // What the screen does for the state.
    std::function<void()> changed;
    std::function<void(std::string key)> notify;
    std::function<void(std::exception_ptr failure, std::string fallbackKey)> notifyFailure;
    std::function<void()> refreshUnreadList;  // reloads the organisation's list
    std::function<void(const std::string& bytes)> evictDecoded;
    std::function<fw::Task<bool>()> confirmRetract;
  };

  explicit ConversationThreadState(Options options);
  ~ConversationThreadState();
  ConversationThreadState(const ConversationThreadState&) = delete;
  ConversationThreadState& operator=(const ConversationThreadState&) = delete;

  // The start steps: the prune, the first load, then in bubble mode the 15 s refresh,
  // otherwise the chat events, the lifecycle and the 45 s poll; the upload and
  // local-change subscriptions.
  void start();

  // Messages (read by the screen).
  const std::vector<ChatMessage>& messages() const { return messages_; }
  const std::vector<OutgoingMessage>& pending() const { return pending_; }
  // The texts of this conversation waiting in the outbox, oldest first, each `queued`:
  // read at the start and again whenever the sends' scope changes, so that they stand in
  // the thread, after a restart too, until the store has delivered them.
  const std::vector<OutgoingMessage>& queued() const { return queued_; }
  const std::optional<std::string>& olderCursor() const { return olderCursor_; }
  bool loading() const { return loading_; }
  bool loadingOlder() const { return loadingOlder_; }
  const std::exception_ptr& loadError() const { return loadError_; }
  bool sealed() const { return sealed_; }
  bool pollArmed() const { return static_cast<bool>(pollTimer_); }
  const std::set<std::string>& markedRead() const { return markedRead_; }
  const std::set<std::string>& retracted() const { return retracted_; }
  const std::string& conversationId() const { return options_.conversationId; }
  bool bubble() const { return options_.bubble; }
  const std::optional<std::string>& userId() const { return options_.userId; }

  // Actions.
  fw::Task<void> loadLatest(bool reset);
  fw::Task<void> loadOlder();
  // The composer's text: trimmed, at most 4,000 UTF-16 code units; sent without waiting.
  // False when it was refused for its length (the composer keeps it).
  bool sendText(const std::string& text);
  fw::Task<void> queueFile(std::string path, bool ownsFile, std::optional<std::int64_t> durationMs);
  fw::Task<void> send(std::string localId);
  void discard(const std::string& localId);
  fw::Task<void> confirmRetract(std::string messageId);
  fw::Task<void> retract(std::string messageId);
  void retry(const std::string& localId);
  void refreshAction();  // the header's refresh
  void retryLoad();      // the error view's retry
  void unseal();
  void seal(std::exception_ptr failure);
  void armFallbackPoll();
  void refreshNow();

  // Media.
  bool recording() const { return recording_; }
  int recordingSeconds() const { return recordingSeconds_; }
  static std::string clock(int seconds);
  fw::Task<void> toggleRecording();
  fw::Task<void> pickPhoto(PhotoSource source);
  fw::Task<std::optional<std::string>> mediaBytes(std::string messageId);
  const std::vector<std::pair<std::string, std::string>>& mediaCache() const { return mediaCache_; }
  const std::map<std::string, std::string>& clipPaths() const { return clipPaths_; }
  fw::Task<void> togglePlayback(std::string messageId);
  const std::optional<std::string>& playingId() const { return playingId_; }
  bool playerRunning() const { return player_.playing(); }
  void stopPlayback();
  // The photo viewer the screen opened for a message, and how to close it.
  void viewerOpened(std::string messageId, std::function<void()> close);
  void viewerClosed(const std::string& messageId);
  const std::optional<std::string>& viewedImageId() const { return viewedImageId_; }
  const std::set<std::string>& sweptIds() const { return sweptIds_; }

  static bool isTransient(const std::exception_ptr& failure);
  static std::size_t utf16Length(const std::string& text);

 private:
  using Alive = fw::LifetimeToken;

  static fw::Task<void> loadLatestOf(ConversationThreadState* self, bool reset, Alive alive);
  static fw::Task<void> loadOlderOf(ConversationThreadState* self, Alive alive);
  static fw::Task<void> sendOf(ConversationThreadState* self, std::string localId, Alive alive);
  static fw::Task<void> readQueuedOf(ConversationThreadState* self, Alive alive);
  // After a change of the sends' scope: the newest page, then the queued texts, so that a
  // delivered text is in the page before it leaves the queued ones.
  static fw::Task<void> followSendsOf(ConversationThreadState* self, Alive alive);
  static fw::Task<void> retractOf(ConversationThreadState* self, std::string messageId, Alive alive);
  static fw::Task<void> markReadOf(ConversationThreadState* self, std::string messageId, Alive alive);
  static fw::Task<bool> queueTextSend(std::shared_ptr<LocalStore> store, std::string conversationId,
                                      OutgoingMessage message);
  static fw::Task<bool> queueAttachment(std::shared_ptr<MediaUploadQueue> uploads, std::string conversationId,
                                        OutgoingMessage message);
  static fw::Task<bool> queueRetract(std::shared_ptr<LocalStore> store, std::string messageId);
  static fw::Task<void> queueReadMarker(std::shared_ptr<LocalStore> store, std::string conversationId,
                                        std::string messageId);
  static fw::Task<void> toggleRecordingOf(ConversationThreadState* self, Alive alive);
  static fw::Task<void> pickPhotoOf(ConversationThreadState* self, PhotoSource source, Alive alive);
  static fw::Task<std::optional<std::string>> mediaBytesOf(ConversationThreadState* self, std::string messageId,
                                                           Alive alive);
  static fw::Task<void> togglePlaybackOf(ConversationThreadState* self, std::string messageId, Alive alive);

  void merge(const std::vector<ChatMessage>& incoming);
  ChatMessage asDeleted(const ChatMessage& message) const;
  void markRead();
  void revokeMedia();
  void sweepOrphanClips(const std::set<std::string>& ids);
  void startPlayback(const std::string& messageId, const std::string& path);
  void clearPlaying(const std::string& messageId);
  void armBubbleRefresh();
  void armRecordingTick();
  OutgoingMessage* pendingOf(const std::string& localId);
  void changed();
  void notify(std::string key);
  void notifyFailure(std::exception_ptr failure, std::string fallbackKey);

  Options options_;
  std::vector<ChatMessage> messages_;
  std::vector<OutgoingMessage> pending_;
  std::vector<OutgoingMessage> queued_;
  std::set<std::string> markedRead_;
  std::set<std::string> retracted_;
  std::optional<std::string> olderCursor_;
  bool loading_ = true;
  bool loadingOlder_ = false;
  std::exception_ptr loadError_;
  bool sealed_ = false;
  fw::Subscription pollTimer_;

  std::vector<std::pair<std::string, std::string>> mediaCache_;  // message id, bytes; oldest first
  // The downloads under way by message id: a bubble drawn again meanwhile waits for the
  // same one instead of downloading the attachment a second time.
  std::map<std::string, fw::Completer<std::optional<std::string>>> mediaInFlight_;
  std::map<std::string, std::string> clipPaths_;
  std::set<std::string> sweptIds_;
  std::optional<std::string> viewedImageId_;
  std::function<void()> closeViewer_;
  std::shared_ptr<VoiceRecorder> recorder_;
  bool recording_ = false;
  std::optional<std::int64_t> recordingStartedAt_;
  fw::Subscription recordingTicker_;
  int recordingSeconds_ = 0;
  std::unique_ptr<ClipPlayer> playerHolder_;
  ClipPlayer& player_;
  std::optional<std::string> playingId_;

  fw::Subscription uploadsSub_;
  fw::Subscription localChangesSub_;
  fw::Subscription commsSub_;
  fw::Subscription lifecycleSub_;
  fw::Lifetime lifetime_;
};

}  // namespace app
