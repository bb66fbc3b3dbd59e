/*
 * Keeps one conversation's thread up to date: it loads pages, sends, retracts and marks messages
 * read, and closes the thread when the server refuses it. Timers, chat events, resumes and
 * finished uploads lead to loadLatest, whose pages go through merge into messages_. A send waits
 * in pending_; after a transient failure it moves to a local queue, and a queued text is then
 * shown from queued_. The coroutines take `self` and a lifetime token, and must test the token
 * after each wait before they touch `self` again.
 */
#include "data/chat/conversation_thread_state.h"

#include <async/spawn.h>
#include <glib.h>
#include <log/debug_log.h>
#include <text/trimmed_text.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "base/api/api_failure.h"
#include "base/api/failure_kind.h"
#include "base/time/iso_instant.h"
#include "data/chat/clip_files.h"
#include "data/chat/dio_conversation_repository.h"
#include "data/local/local_rows.h"
#include "data/local/row_query.h"
#include "data/sync/local_store.h"
#include "data/sync/sync_engine.h"
#include "data/talk/media_upload_queue.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "chat thread: ";

std::int64_t systemNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Empty both for a failure that is no ApiFailure and for an ApiFailure without an answer, so
// callers that must tell these apart ask isApiFailure first.
std::optional<int> statusOf(const std::exception_ptr& failure) {
  const ClassifiedFailure read = classifyFailure(failure);
  return read.source == FailureSource::apiFailure ? read.status : std::nullopt;
}

// A text of the sends' scope that still waits for the server, as the thread shows it; none
// for a row the server has taken (no longer pending) and for any other kind of row.
std::optional<OutgoingMessage> queuedTextOf(const fw::Json& row) {
  if (!row.is_object() || row.value("pending", false) != true) return std::nullopt;
  const auto id = row.find("id");
  const auto body = row.find("body");
  if (id == row.end() || !id->is_string() || body == row.end() || !body->is_string()) return std::nullopt;
  if (row.value("type", std::string()) != "text") return std::nullopt;
  OutgoingMessage message;
  message.localId = id->get<std::string>();
  // queueTextSend stores the idempotency key as the row's id, so one value serves as both here.
  message.idempotencyKey = message.localId;
  message.body = body->get<std::string>();
  message.queued = true;
  return message;
}

bool isApiFailure(const std::exception_ptr& failure) {
  return classifyFailure(failure).source == FailureSource::apiFailure;
}

}  // namespace

ConversationThreadState::ConversationThreadState(Options options)
    : options_(std::move(options)),
      playerHolder_(std::make_unique<ClipPlayer>(options_.player)),
      player_(*playerHolder_) {
  // Options left empty get the desktop defaults, so later code calls timers and nowMs without
  // testing them.
  if (!options_.timers) options_.timers = mainLoopTimers();
  if (!options_.nowMs) options_.nowMs = systemNowMs;
  if (!options_.makeRecorder) options_.makeRecorder = makeDesktopVoiceRecorder;
}

ConversationThreadState::~ConversationThreadState() {
  // The callbacks capture `this`, so they are cancelled before the members go. Running coroutines
  // are not waited for; they find their token expired and leave the object alone.
  pollTimer_.cancel();
  uploadsSub_.cancel();
  localChangesSub_.cancel();
  commsSub_.cancel();
  lifecycleSub_.cancel();
  recordingTicker_.cancel();
  if (recorder_) recorder_->dispose();  // a take in progress ends and is not sent
  stopPlayback();
}

void ConversationThreadState::start() {
  clip_files::pruneStale(options_.tempDir);
  fw::spawn(loadLatest(true), kLogPrefix);
  fw::spawn(readQueuedOf(this, lifetime_.token()), kLogPrefix);
  // A bubble thread refreshes by its own repeating timer and listens neither to chat events nor to
  // the lifecycle. Any other thread uses both, with the fallback poll behind them.
  if (options_.bubble) {
    armBubbleRefresh();
  } else {
    if (options_.comms)
      commsSub_ = options_.comms->listen([this](const CommsFrame& frame) {
        if (frame.conversationId() == options_.conversationId) refreshNow();
      });
    if (options_.lifecycle)
      lifecycleSub_ = options_.lifecycle->listen([this](LifecycleEvent event) {
        // Every event but a resume stops the poll; refreshNow arms it again when the thread is
        // back on screen.
        if (event == LifecycleEvent::resumed)
          refreshNow();
        else
          pollTimer_.cancel();
      });
    armFallbackPoll();
  }
  if (options_.uploaded)
    uploadsSub_ = options_.uploaded->listen([this](const QueuedUpload& upload) {
      if (upload.target == options_.conversationId) fw::spawn(loadLatest(false), kLogPrefix);
    });
  if (options_.localChanges)
    localChangesSub_ = options_.localChanges->listen([this](const std::set<std::string>& scopes) {
      if (scopes.count(kSendsScope)) fw::spawn(followSendsOf(this, lifetime_.token()), kLogPrefix);
      if (scopes.count(kReadsScope) && options_.refreshUnreadList) options_.refreshUnreadList();
    });
}

void ConversationThreadState::changed() {
  if (options_.changed) options_.changed();
}

void ConversationThreadState::notify(std::string key) {
  if (options_.notify) options_.notify(std::move(key));
}

void ConversationThreadState::notifyFailure(std::exception_ptr failure, std::string fallbackKey) {
  if (options_.notifyFailure) options_.notifyFailure(std::move(failure), std::move(fallbackKey));
}

bool ConversationThreadState::isTransient(const std::exception_ptr& failure) {
  // No status (no answer came), 408, 429 and 500 upwards are worth another attempt; 403 or 422 is
  // not. A file that cannot be read is no ApiFailure, so it is never queued for later.
  if (!failure || !isApiFailure(failure)) return false;
  const auto status = statusOf(failure);
  return !status || *status == 408 || *status == 429 || *status >= 500;
}

std::size_t ConversationThreadState::utf16Length(const std::string& text) {
  std::size_t units = 0;
  // Code points above 0xFFFF take a surrogate pair in UTF-16: "a" followed by one emoji of that
  // range counts 3. g_utf8_next_char needs valid UTF-8, and counting stops at the first NUL byte.
  for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p)) units += g_utf8_get_char(p) > 0xFFFF ? 2 : 1;
  return units;
}

// Messages.

void ConversationThreadState::merge(const std::vector<ChatMessage>& incoming) {
  std::vector<ChatMessage> merged = messages_;
  // Replaces the message with the same id or appends a new one, so overlapping pages bring no
  // duplicates. Messages absent from `incoming` stay, which is why a refresh of the newest page
  // keeps the older ones.
  auto place = [&merged](ChatMessage message) {
    for (ChatMessage& shown : merged)
      if (shown.id == message.id) {
        shown = std::move(message);
        return;
      }
    merged.push_back(std::move(message));
  };
  for (const ChatMessage& message : incoming) {
    // A page may have been read before the server took the retraction. Until a page reports the
    // message with a deletedAt, it is shown as deleted; after that the server's version is used
    // and the id is forgotten.
    if (retracted_.count(message.id)) {
      if (!message.deletedAt) {
        place(asDeleted(message));
        continue;
      }
      retracted_.erase(message.id);
    }
    place(message);
  }
  // Oldest first, by the text of createdAt and then by id; markRead relies on this order when it
  // searches from the end.
  std::stable_sort(merged.begin(), merged.end(), [](const ChatMessage& a, const ChatMessage& b) {
    if (a.createdAt != b.createdAt) return a.createdAt < b.createdAt;
    return a.id < b.id;
  });
  messages_ = std::move(merged);
}

ChatMessage ConversationThreadState::asDeleted(const ChatMessage& message) const {
  // Built from an empty message, so only the fields copied here survive and the content does not.
  // A deletedAt already present is kept; otherwise the present time stands in.
  ChatMessage deleted;
  deleted.id = message.id;
  deleted.conversationId = message.conversationId;
  deleted.senderId = message.senderId;
  deleted.senderEmail = message.senderEmail;
  deleted.type = message.type;
  deleted.createdAt = message.createdAt;
  deleted.deletedAt =
      message.deletedAt
          ? *message.deletedAt
          : isoInstant(std::chrono::system_clock::time_point(std::chrono::milliseconds(options_.nowMs())));
  return deleted;
}

fw::Task<void> ConversationThreadState::loadLatest(bool reset) { return loadLatestOf(this, reset, lifetime_.token()); }

fw::Task<void> ConversationThreadState::loadLatestOf(ConversationThreadState* self, bool reset, Alive alive) {
  if (self->sealed_) co_return;
  // Copied before the wait, because `self` may be gone when the answer comes.
  auto repository = self->options_.repository;
  MessagePage page;
  std::exception_ptr failure;
  try {
    page = co_await repository->messages(self->options_.conversationId, std::nullopt);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive) co_return;
  if (failure) {
    logUnlessCancelled(kLogPrefix, "the newest messages did not load", failure);
    const auto status = statusOf(failure);
    // The server denies the conversation or no longer knows it, so what is shown must go too.
    // Other failures leave the messages in place.
    if (isApiFailure(failure) && (status == 403 || status == 404)) {
      self->seal(failure);
      co_return;
    }
    // A failed background refresh stays silent while messages are shown; the error appears only
    // for a first load or an empty thread.
    if (reset || self->messages_.empty()) {
      self->loading_ = false;
      self->loadError_ = failure;
      self->changed();
    }
    co_return;
  }
  self->merge(page.messages);
  // Only a reset takes the cursor. With three pages loaded, a poll of the newest page would
  // otherwise set it back to the second page, and loadOlder would fetch that again.
  if (reset) self->olderCursor_ = page.nextCursor;
  self->loading_ = false;
  self->loadError_ = nullptr;
  self->changed();
  self->revokeMedia();
  self->markRead();
}

fw::Task<void> ConversationThreadState::loadOlder() { return loadOlderOf(this, lifetime_.token()); }

fw::Task<void> ConversationThreadState::loadOlderOf(ConversationThreadState* self, Alive alive) {
  if (!self->olderCursor_ || self->loadingOlder_ || self->sealed_) co_return;
  // Set before the wait, so a second request during the load returns at the guard above. Both
  // outcomes clear it again.
  self->loadingOlder_ = true;
  self->changed();
  auto repository = self->options_.repository;
  const std::string cursor = *self->olderCursor_;
  try {
    MessagePage page = co_await repository->messages(self->options_.conversationId, cursor);
    if (!alive) co_return;
    self->merge(page.messages);
    // An empty cursor means there is no older page, and later calls return at once. On failure the
    // old cursor stays, so the same page can be asked for again.
    self->olderCursor_ = page.nextCursor;
    self->loadingOlder_ = false;
    self->changed();
    self->revokeMedia();
  } catch (...) {
    if (!alive) co_return;
    logUnlessCancelled(kLogPrefix, "an older page did not load", std::current_exception());
    self->loadingOlder_ = false;
    self->changed();
    self->notifyFailure(std::current_exception(), "errLoad");
  }
}

bool ConversationThreadState::sendText(const std::string& text) {
  const std::string body = fw::trimmedText(text);
  // Blank text counts as handled although nothing is sent; false is returned only for text that is
  // too long.
  if (body.empty()) return true;
  if (utf16Length(body) > kMaxTextUnits) {
    notify("convTooLong");
    return false;
  }
  OutgoingMessage message = OutgoingMessage::text(body);
  pending_.push_back(message);
  fw::spawn(send(message.localId), kLogPrefix);
  return true;
}

fw::Task<void> ConversationThreadState::queueFile(std::string path, bool ownsFile,
                                                  std::optional<std::int64_t> durationMs) {
  const auto mimeType = attachmentMimeFor(path);
  if (!mimeType) {
    notify("convUnsupportedFile");
    co_return;
  }
  std::error_code error;
  auto length = std::filesystem::file_size(path, error);
  // A size that cannot be read counts as 0 and passes the limit; the attempt to send then meets
  // the file error and reports it on the pending entry.
  if (error) length = 0;
  if (static_cast<std::int64_t>(length) > attachmentMaxBytes(*mimeType)) {
    notify("convFileTooBig");
    co_return;
  }
  OutgoingMessage message = OutgoingMessage::file(std::move(path), *mimeType, ownsFile, durationMs);
  pending_.push_back(message);
  co_await send(message.localId);
}

// The pointer is into pending_ and ends with the next push or erase, so it must not be kept across
// a wait.
OutgoingMessage* ConversationThreadState::pendingOf(const std::string& localId) {
  for (OutgoingMessage& m : pending_)
    if (m.localId == localId) return &m;
  return nullptr;
}

fw::Task<void> ConversationThreadState::send(std::string localId) {
  return sendOf(this, std::move(localId), lifetime_.token());
}

void ConversationThreadState::retry(const std::string& localId) {
  // The entry keeps its idempotency key, so the new attempt carries the same key as the failed
  // one.
  if (pendingOf(localId)) fw::spawn(send(localId), kLogPrefix);
}

fw::Task<void> ConversationThreadState::sendOf(ConversationThreadState* self, std::string localId, Alive alive) {
  // Looks the entry up, marks it as sending and works on a copy from then on. On success the entry
  // gives way to the server's message; on a transient failure it is queued; otherwise it stays in
  // pending_ with its error, where retry or discard can find it.
  OutgoingMessage* held = self->pendingOf(localId);
  if (!held) co_return;
  held->sending = true;
  held->error = nullptr;
  self->changed();
  const OutgoingMessage message = *held;  // what the attempt sends, whatever happens to the thread
  auto repository = self->options_.repository;
  auto store = self->options_.store;
  auto uploads = self->options_.uploads;
  const std::string conversationId = self->options_.conversationId;
  ChatMessage sent;
  std::exception_ptr failure;
  try {
    if (message.path)
      sent = co_await repository->sendAttachment(conversationId, *message.path, message.mimeType.value_or(""),
                                                 message.idempotencyKey, message.durationMs);
    else
      sent = co_await repository->sendText(conversationId, message.body.value_or(""), message.idempotencyKey);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) {
    // Before the lifetime test: a file the thread owns is deleted after a successful send even
    // when the thread has been closed.
    if (message.ownsFile && message.path) clip_files::deleteFile(*message.path);
    if (!alive) co_return;
    std::erase_if(self->pending_, [&](const OutgoingMessage& m) { return m.localId == localId; });
    // An answer without a message has an empty id and is not merged; a later load brings the
    // message instead.
    if (!sent.id.empty()) self->merge({sent});
    self->changed();
    co_return;
  }
  logUnlessCancelled(kLogPrefix, "a message was not sent", failure);
  if (isTransient(failure)) {
    // The queues are given copies of what they need, so a message is still queued after the thread
    // has closed. If queueing fails too, the code below shows the original failure.
    const bool queued = message.path ? co_await queueAttachment(uploads, conversationId, message)
                                     : co_await queueTextSend(store, conversationId, message);
    if (queued) {
      if (!alive) co_return;
      std::erase_if(self->pending_, [&](const OutgoingMessage& m) { return m.localId == localId; });
      if (!message.path) {
        // It stands in the thread at once; the next reading of the outbox keeps it there.
        OutgoingMessage waiting = message;
        // The same id as the stored row's, so the entry keeps its identity when readQueuedOf
        // rebuilds queued_ from the rows.
        waiting.localId = message.idempotencyKey;
        waiting.sending = false;
        waiting.queued = true;
        self->queued_.push_back(std::move(waiting));
      }
      self->changed();
      self->notify(message.path ? "talkUploadQueued" : "convQueuedSend");
      co_return;
    }
  }
  if (!alive) co_return;
  // Looked up again because the entry may have been discarded during the wait.
  if (OutgoingMessage* failed = self->pendingOf(localId)) {
    failed->sending = false;
    failed->error = failure;
  }
  self->changed();
}

fw::Task<void> ConversationThreadState::readQueuedOf(ConversationThreadState* self, Alive alive) {
  if (!self->options_.store) co_return;
  // The database is held for the reading: the store may be replaced meanwhile.
  std::shared_ptr<AppDatabase> db = self->options_.store->engine()->database();
  std::vector<fw::Json> rows;
  try {
    rows = co_await LocalRows(*db).composedRows(kSendsScope,
                                                RowQuery().whereText("conversationId", self->options_.conversationId));
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the queued messages did not read", std::current_exception());
    co_return;
  }
  if (!alive) co_return;
  std::vector<OutgoingMessage> queued;
  for (const fw::Json& row : rows)
    if (std::optional<OutgoingMessage> message = queuedTextOf(row)) queued.push_back(std::move(*message));
  // Nothing was queued and nothing is: no redraw is needed. In other cases the list is replaced
  // whole, which also removes texts whose rows are no longer pending.
  if (queued.empty() && self->queued_.empty()) co_return;
  self->queued_ = std::move(queued);
  self->changed();
}

fw::Task<void> ConversationThreadState::followSendsOf(ConversationThreadState* self, Alive alive) {
  // The messages are loaded before the queue is read, so a text the server has just taken appears
  // as a message before its queued copy goes.
  co_await loadLatestOf(self, false, alive);
  if (!alive) co_return;
  co_await readQueuedOf(self, alive);
}

fw::Task<bool> ConversationThreadState::queueTextSend(std::shared_ptr<LocalStore> store, std::string conversationId,
                                                      OutgoingMessage message) {
  if (!store || !message.body) co_return false;
  // Writes both the request body and the row that readQueuedOf later shows; the row therefore
  // needs "type", "body", "conversationId" and an id. False tells sendOf that the message is not
  // stored and must be shown as failed.
  try {
    fw::Json body = fw::Json::object();
    body["body"] = *message.body;
    body["idempotencyKey"] = message.idempotencyKey;
    fw::Json row = fw::Json::object();
    row["id"] = message.idempotencyKey;
    row["conversationId"] = conversationId;
    row["type"] = "text";
    row["body"] = *message.body;
    co_await store->engine()->writer().create(std::move(body), chat_paths::messages(conversationId), std::move(row),
                                              kSendsScope, message.idempotencyKey);
    store->wrote(kSendsScope);
    co_return true;
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "a message was not queued", std::current_exception());
  }
  co_return false;
}

fw::Task<bool> ConversationThreadState::queueAttachment(std::shared_ptr<MediaUploadQueue> uploads,
                                                        std::string conversationId, OutgoingMessage message) {
  if (!uploads || !message.path) co_return false;
  try {
    fw::Json query = fw::Json::object();
    if (message.durationMs) query["durationMs"] = *message.durationMs;
    co_await uploads->enqueue(*message.path, message.idempotencyKey, message.mimeType, message.ownsFile,
                              chat_paths::attachments(conversationId), std::move(query), conversationId);
    // The queue is a parameter and not a capture: a coroutine's frame holds its parameters, while
    // captures would die with the temporary lambda at the first wait. The upload runs on its own,
    // so sendOf does not wait for it.
    fw::spawn([](std::shared_ptr<MediaUploadQueue> queue) -> fw::Task<void> { co_await queue->drain(); }(uploads),
              kLogPrefix);
    co_return true;
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "a file was not queued", std::current_exception());
  }
  co_return false;
}

void ConversationThreadState::discard(const std::string& localId) {
  OutgoingMessage* message = pendingOf(localId);
  if (!message) return;
  // The file goes first, while `message` still points to the entry that the next line erases.
  if (message->ownsFile && message->path) clip_files::deleteFile(*message->path);
  std::erase_if(pending_, [&](const OutgoingMessage& m) { return m.localId == localId; });
  changed();
}

fw::Task<void> ConversationThreadState::confirmRetract(std::string messageId) {
  Alive alive = lifetime_.token();
  auto confirm = options_.confirmRetract;
  // Without a confirmRetract option the answer counts as yes. The token was taken before this
  // wait, since the thread may close while the question is open.
  const bool confirmed = confirm ? co_await confirm() : true;
  if (!alive || !confirmed) co_return;
  co_await retract(std::move(messageId));
}

fw::Task<void> ConversationThreadState::retract(std::string messageId) {
  return retractOf(this, std::move(messageId), lifetime_.token());
}

fw::Task<void> ConversationThreadState::retractOf(ConversationThreadState* self, std::string messageId, Alive alive) {
  const auto shown = std::find_if(self->messages_.begin(), self->messages_.end(),
                                  [&](const ChatMessage& m) { return m.id == messageId; });
  if (shown == self->messages_.end()) co_return;
  // The message is shown as deleted at once, before the server answers; the copy lets a failed
  // retraction put it back.
  const ChatMessage kept = *shown;
  self->retracted_.insert(messageId);
  *shown = self->asDeleted(kept);
  self->changed();
  self->revokeMedia();
  auto repository = self->options_.repository;
  auto store = self->options_.store;
  std::exception_ptr failure;
  try {
    co_await repository->deleteMessage(messageId);
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  logUnlessCancelled(kLogPrefix, "a message was not retracted", failure);
  // A queued retraction leaves the message shown as deleted and its id in retracted_, so pages
  // that still carry the content do not bring it back.
  if (isTransient(failure) && co_await queueRetract(store, messageId)) {
    if (alive) self->notify("convRetractQueued");
    co_return;
  }
  if (!alive) co_return;
  // The id must leave retracted_, or the next merge would turn the restored message into a deleted
  // one again. The message is searched by id because loads may have replaced messages_ and `shown`
  // no longer holds.
  self->retracted_.erase(messageId);
  for (ChatMessage& m : self->messages_)
    if (m.id == messageId) m = kept;
  self->changed();
  self->notifyFailure(failure, "convRetractTitle");
}

fw::Task<bool> ConversationThreadState::queueRetract(std::shared_ptr<LocalStore> store, std::string messageId) {
  if (!store) co_return false;
  try {
    co_await store->engine()->writer().remove(chat_paths::message(messageId), messageId, kSendsScope);
    store->wrote(kSendsScope);
    co_return true;
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "a retraction was not queued", std::current_exception());
  }
  co_return false;
}

void ConversationThreadState::markRead() {
  // Looks from the newest message for one that is neither the user's own nor deleted. With A from
  // another person followed by the user's B, A is marked. If that message was marked already,
  // nothing is sent, and older ones are not tried.
  for (auto it = messages_.rbegin(); it != messages_.rend(); ++it) {
    const bool own = it->senderId && options_.userId && *it->senderId == *options_.userId;
    if (own || it->deletedAt) continue;
    if (markedRead_.count(it->id)) return;
    // Entered before the request starts, so a refresh during the wait does not send the same
    // marker twice.
    markedRead_.insert(it->id);
    fw::spawn(markReadOf(this, it->id, lifetime_.token()), kLogPrefix);
    return;
  }
}

fw::Task<void> ConversationThreadState::markReadOf(ConversationThreadState* self, std::string messageId, Alive alive) {
  auto repository = self->options_.repository;
  auto store = self->options_.store;
  const std::string conversationId = self->options_.conversationId;
  std::exception_ptr failure;
  try {
    co_await repository->markRead(messageId);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) {
    if (alive && self->options_.refreshUnreadList) self->options_.refreshUnreadList();
    co_return;
  }
  logUnlessCancelled(kLogPrefix, "a read marker was not sent", failure);
  // Forgotten again, so the next load can repeat the marker. A transient failure also queues it,
  // even when the thread has closed.
  if (alive) self->markedRead_.erase(messageId);
  if (isTransient(failure)) co_await queueReadMarker(store, conversationId, messageId);
}

fw::Task<void> ConversationThreadState::queueReadMarker(std::shared_ptr<LocalStore> store, std::string conversationId,
                                                        std::string messageId) {
  if (!store) co_return;
  try {
    fw::Json row = fw::Json::object();
    row["conversationId"] = conversationId;
    row["messageId"] = messageId;
    co_await store->engine()->writer().replaceAction(fw::Json::object(), std::move(row), chat_paths::read(messageId),
                                                     conversationId, kReadsScope);
    // Reached only after the awaited write has succeeded; a write that throws is logged and goes
    // no further.
    store->wrote(kReadsScope);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "a read marker was not queued", std::current_exception());
  }
}

// Polls and sealing.

void ConversationThreadState::armFallbackPoll() {
  // Cancelling first keeps at most one poll armed, however many events call refreshNow.
  pollTimer_.cancel();
  if (options_.bubble || sealed_) return;
  pollTimer_ = options_.timers(kFallbackPoll, [this] {
    fw::Subscription spent = std::move(pollTimer_);  // this timer has fired: none is armed now
    refreshNow();
  });
}

void ConversationThreadState::armBubbleRefresh() {
  pollTimer_ = options_.timers(kBubbleRefresh, [this] {
    // The fired subscription moves to a local that lives until the callback ends, so arming the
    // next timer does not overwrite the one now running. Arming comes before the load, so a slow
    // or failed load does not hold up the rhythm.
    fw::Subscription spent = std::move(pollTimer_);
    armBubbleRefresh();
    fw::spawn(loadLatest(false), kLogPrefix);
  });
}

void ConversationThreadState::refreshNow() {
  const bool onScreen = !options_.lifecycle || options_.lifecycle->onScreen();
  if (!onScreen || sealed_) return;  // the next resume or chat event starts the poll again
  // Each refresh starts the interval anew, so chat events push the fallback poll back.
  armFallbackPoll();
  fw::spawn(loadLatest(false), kLogPrefix);
}

void ConversationThreadState::refreshAction() {
  if (sealed_) return unseal();
  // An empty thread is loaded with reset, which takes the cursor and shows an error; a filled one
  // is only refreshed and keeps its place in the older pages.
  fw::spawn(loadLatest(messages_.empty()), kLogPrefix);
}

void ConversationThreadState::retryLoad() {
  loading_ = true;
  loadError_ = nullptr;
  changed();
  fw::spawn(loadLatest(true), kLogPrefix);
}

void ConversationThreadState::seal(std::exception_ptr failure) {
  pollTimer_.cancel();
  // Decoded images are evicted by their bytes, so this must come before the cache is cleared.
  for (const auto& [id, bytes] : mediaCache_)
    if (options_.evictDecoded) options_.evictDecoded(bytes);
  mediaCache_.clear();
  for (const auto& [id, path] : clipPaths_) clip_files::deleteFile(path);
  clipPaths_.clear();
  markedRead_.clear();
  // Taken out of the member now and called last, when the thread is already sealed and empty; a
  // repeated seal finds no viewer to close.
  auto closeViewer = std::exchange(closeViewer_, nullptr);
  viewedImageId_.reset();
  const auto playing = playingId_;
  // From here on loads and polls return at their guards. pending_ and queued_ are not touched.
  sealed_ = true;
  loading_ = false;
  // Without a given failure the thread shows the error of a 403.
  loadError_ = failure ? failure : std::make_exception_ptr(ApiFailure(403));
  messages_.clear();
  olderCursor_.reset();
  changed();
  if (playing) {
    playingId_.reset();
    changed();
    stopPlayback();
  }
  if (closeViewer) closeViewer();
}

void ConversationThreadState::unseal() {
  // Must come before the poll and the load below, since both do nothing while the thread is
  // sealed. If the server still answers 403 or 404, the load seals it again.
  sealed_ = false;
  loading_ = true;
  loadError_ = nullptr;
  changed();
  // A bubble thread has no fallback poll: its 15 s refresh starts again instead.
  if (options_.bubble)
    armBubbleRefresh();
  else
    armFallbackPoll();
  fw::spawn(loadLatest(true), kLogPrefix);
}

}  // namespace app
