/*
 * Keeps file uploads in the upload_queue table and sends the due ones, oldest first. enqueue()
 * stores a row without sending it; drain() starts a pass, and calls made while one is under way
 * join it through running_. For each due row the pass reads the file and posts it, after which the
 * row is deleted, rescheduled or marked as failed. Attachments that would overtake an unsent chat
 * message are deferred, and a limited series of timers started by rearmAfterDeferral() tries them
 * again.
 */
#include "data/talk/media_upload_queue.h"

#include <async/callback_awaiter.h>
#include <async/spawn.h>
#include <db/connection.h>
#include <gio/gio.h>
#include <http/http_client.h>
#include <json/json_members.h>
#include <json/json_text.h>
#include <log/debug_log.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <utility>
#include <vector>

#include "data/local/app_database.h"
#include "data/local/store_time.h"
#include "data/local/upload_queue_companion.h"

namespace app {

namespace {

namespace fs = std::filesystem;

constexpr const char* kLogPrefix = "media uploads: ";
constexpr std::int64_t kBackoffBaseMs = 5000;
constexpr std::int64_t kBackoffCapMs = 300000;

// A row queued again takes the new values. One that the server refused for good is
// pending again from scratch: without that, a retry of a failed attachment would update
// the row and never be sent.
constexpr const char* kRequeueClause =
    "ON CONFLICT(id) DO UPDATE SET kind = excluded.kind, path = excluded.path, query = excluded.query, "
    "field = excluded.field, file_path = excluded.file_path, file_name = excluded.file_name, "
    "mime_type = excluded.mime_type, owns_file = excluded.owns_file, target = excluded.target, "
    "created_at = excluded.created_at, "
    "attempts = CASE WHEN status = 'failed' THEN 0 ELSE attempts END, "
    "next_attempt_at = CASE WHEN status = 'failed' THEN 0 ELSE next_attempt_at END, "
    "last_error = CASE WHEN status = 'failed' THEN NULL ELSE last_error END, "
    "status = 'pending'";

// A row marked 'failed' is not selected until enqueue() makes it pending again. A next_attempt_at
// of 0 is due at once.
constexpr const char* kSelectDue =
    "SELECT id, kind, path, query, field, file_path, file_name, mime_type, owns_file, target, attempts, "
    "next_attempt_at, last_error, status, created_at FROM upload_queue "
    "WHERE status = 'pending' AND next_attempt_at <= ? ORDER BY created_at ASC";

std::vector<QueuedUpload> dueRows(fw::Connection& c, std::int64_t now) {
  std::vector<QueuedUpload> rows;
  for (const auto& row : c.query(kSelectDue, {now})) rows.push_back(QueuedUpload::fromRow(row));
  return rows;
}

// The overload with an error code does not throw: a failed check gives false, as does a directory.
bool fileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// The file's bytes, read off the main loop by GIO.
auto readFile(std::string path) {
  return fw::awaitCallback<std::string>([path = std::move(path)](fw::Resolver<std::string> resolver) {
    GFile* file = g_file_new_for_path(path.c_str());
    // The C callback receives just a pointer, so the resolver moves to the heap; the unique_ptr in
    // the callback takes it back and frees it on both outcomes.
    auto* pending = new fw::Resolver<std::string>(std::move(resolver));
    g_file_load_contents_async(
        file, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          std::unique_ptr<fw::Resolver<std::string>> settle(static_cast<fw::Resolver<std::string>*>(data));
          char* contents = nullptr;
          gsize length = 0;
          GError* error = nullptr;
          if (g_file_load_contents_finish(G_FILE(source), result, &contents, &length, nullptr, &error)) {
            // Copied by length, not as a C string, so that zero bytes in a binary file survive.
            settle->resolve(std::string(contents, length));
            g_free(contents);
          } else {
            settle->reject(std::runtime_error(std::string("cannot read the file to upload: ") + error->message));
            g_error_free(error);
          }
        },
        pending);
    // GIO holds its own reference to the file until the asynchronous read has finished.
    g_object_unref(file);
  });
}

fw::QueryParameters queryParameters(const fw::Json& query) {
  fw::QueryParameters parameters;
  for (const auto& [name, value] : query.items()) parameters.emplace_back(name, fw::textOf(value));
  return parameters;
}

fw::HttpRequest uploadRequest(const QueuedUpload& row, std::string bytes) {
  fw::HttpRequest request = fw::HttpRequest::post(
      row.path, fw::HttpBody::multipart(
                    {}, {fw::MultipartFile{row.field, row.fileName, row.mimeType.value_or("application/octet-stream"),
                                           std::move(bytes)}}));
  request.query = queryParameters(MediaUploadQueue::uploadQuery(row));
  // The row's id stays the same over all attempts, so a repeat after a lost answer carries the
  // same key as the first request.
  request.headers.set("Idempotency-Key", row.id);
  return request;
}

// An empty query is stored as NULL, which uploadQuery() reads back as an empty object.
std::optional<std::string> queryText(const fw::Json& query) {
  if (!query.is_object() || query.empty()) return std::nullopt;
  return query.dump();
}

// None means that the request got no answer at all; failed() treats that as a network failure.
std::optional<int> statusOf(const fw::HttpException& error) {
  if (const fw::HttpResponse* answer = error.response()) return answer->status;
  return std::nullopt;
}

std::optional<std::string> retryAfterOf(const fw::HttpException& error) {
  if (const fw::HttpResponse* answer = error.response()) return answer->headers.get("retry-after");
  return std::nullopt;
}

std::string reasonOf(std::optional<int> status) {
  if (status) return std::to_string(*status);
  return "network";
}

// Doubles with each attempt up to the cap: attempt 1 gives 5000 << 1 = 10000 ms, attempt 5 gives
// 160000 ms, and attempt 6 would give 320000 ms but is cut to 300000. Clamping the exponent to 20
// keeps the shift well within 64 bits however often a row has failed.
std::int64_t backoffCeiling(std::int64_t attempts) {
  const std::int64_t exponent = std::clamp<std::int64_t>(attempts, 0, 20);
  return std::max<std::int64_t>(1, std::min(kBackoffCapMs, kBackoffBaseMs << exponent));
}

}  // namespace

std::shared_ptr<MediaUploadQueue> MediaUploadQueue::create(std::shared_ptr<AppDatabase> db,
                                                           std::shared_ptr<fw::HttpClient> client,
                                                           OnUploaded onUploaded, MediaUploadQueueOptions options) {
  return std::shared_ptr<MediaUploadQueue>(
      new MediaUploadQueue(std::move(db), std::move(client), std::move(onUploaded), std::move(options)));
}

// The default draw refers to *randomEngine_, so that member has to be initialised before random_,
// which follows the order of declaration in the class.
MediaUploadQueue::MediaUploadQueue(std::shared_ptr<AppDatabase> db, std::shared_ptr<fw::HttpClient> client,
                                   OnUploaded onUploaded, MediaUploadQueueOptions options)
    : db_(std::move(db)),
      client_(std::move(client)),
      onUploaded_(std::move(onUploaded)),
      clock_(options.clock ? std::move(options.clock) : std::function<std::int64_t()>(storeNowMs)),
      randomEngine_(std::make_shared<std::mt19937_64>(std::random_device{}())),
      random_(options.random ? std::move(options.random) : uniformDraw(*randomEngine_)),
      timers_(options.timers ? std::move(options.timers) : mainLoopTimers()) {}

MediaUploadQueue::~MediaUploadQueue() = default;

void MediaUploadQueue::dispose() {
  rearm_.cancel();
  rearmCount_ = 0;
  // Every upload request carries this cancellable, so one call reaches the request under way.
  cancellable_->cancel();
}

// Text that does not parse, or that is not an object, counts as an empty query. The row's id is
// added as the key unless the query already brings one.
fw::Json MediaUploadQueue::uploadQuery(const QueuedUpload& row) {
  fw::Json query = row.query ? fw::Json::parse(*row.query, nullptr, false) : fw::Json::object();
  if (!query.is_object()) query = fw::Json::object();
  if (!fw::json::anyMember(query, "idempotencyKey")) query["idempotencyKey"] = row.id;
  return query;
}

// Completes once the row is stored; sending it takes a drain(). Queuing an id again updates its
// row through kRequeueClause: a row still pending keeps its attempts and waiting time, a failed
// one starts over.
fw::Task<std::string> MediaUploadQueue::enqueue(std::string filePath, std::string id,
                                                std::optional<std::string> mimeType, bool ownsFile, std::string path,
                                                fw::Json query, std::optional<std::string> target) {
  UploadQueueCompanion row = UploadQueueCompanion::insert(id, kAttachmentKind, std::move(path), "file", filePath,
                                                          fs::path(filePath).filename().string(), clock_());
  row.query = queryText(query);
  row.mimeType = std::move(mimeType);
  row.ownsFile = ownsFile;
  row.target = std::move(target);
  auto insert = [row](fw::Connection& c) { row.insertInto(c, kRequeueClause); };
  auto inserting = db_->run(std::move(insert));
  co_await inserting;
  co_return id;
}

// Rows given up as 'failed' are not counted.
fw::Task<std::int64_t> MediaUploadQueue::pendingCount() const {
  auto counting = db_->run([](fw::Connection& c) {
    return c.scalar("SELECT COUNT(*) AS n FROM upload_queue WHERE status = 'pending'").asInt();
  });
  co_return co_await counting;
}

// ---- draining

fw::Task<UploadDrainResult> MediaUploadQueue::drain(fw::Cancellable cancellable) {
  if (running_) {
    // A copy, because driveDrain() resets running_ before it completes the waiters. The caller's
    // cancellable goes to its own wait, not to the shared pass.
    fw::Completer<UploadDrainResult> running = *running_;
    co_return co_await running.wait(std::move(cancellable));
  }
  fw::Completer<UploadDrainResult> done;
  // Set before the pass is spawned: a pass that ended at once would otherwise reset running_ first
  // and leave a finished completer behind for later calls to join.
  running_ = done;
  fw::spawn(driveDrain(shared_from_this(), done), kLogPrefix);
  co_return co_await done.wait(std::move(cancellable));
}

// Holds the queue alive for the whole pass and catches every exception, so that all joined callers
// get either the result or the failure.
fw::Task<void> MediaUploadQueue::driveDrain(std::shared_ptr<MediaUploadQueue> self,
                                            fw::Completer<UploadDrainResult> done) {
  std::optional<UploadDrainResult> result;
  std::exception_ptr failure;
  try {
    result = co_await self->drainOnce();
  } catch (...) {
    failure = std::current_exception();
  }
  // Reset before completing, so that a caller that resumes and drains again starts a new pass
  // instead of joining the ended one.
  self->running_.reset();
  if (failure)
    done.fail(failure);
  else
    done.complete(*result);
}

fw::Task<void> MediaUploadQueue::remove(std::string id) {
  auto remove = [id](fw::Connection& c) { c.execute("DELETE FROM upload_queue WHERE id = ?", {id}); };
  auto removing = db_->run(std::move(remove));
  co_await removing;
}

fw::Task<void> MediaUploadQueue::drainDetached(std::shared_ptr<MediaUploadQueue> self) { co_await self->drain(); }

// The clock and the due rows are read once. A row that is queued or falls due during the pass
// waits for the next one.
fw::Task<UploadDrainResult> MediaUploadQueue::drainOnce() {
  UploadDrainResult result;
  const std::int64_t now = clock_();
  auto readingDue = db_->run([now](fw::Connection& c) { return dueRows(c, now); });
  const std::vector<QueuedUpload> rows = co_await readingDue;
  for (const QueuedUpload& row : rows) {
    if (!fileExists(row.filePath)) {
      // Without its file there is nothing to send, so the row is dropped and counts as neither
      // uploaded nor deferred.
      co_await remove(row.id);
      continue;
    }
    if (row.kind == kAttachmentKind) {
      // An attachment never reaches the server before a chat message queued before it.
      auto checkingOrder = db_->run([createdAt = row.createdAt](fw::Connection& c) {
        // An equal time counts as earlier: a message created at 1000 holds back an attachment
        // created at 1000 or later, but not one created at 999.
        return c.queryOne("SELECT 1 FROM outbox WHERE scope = 'chatSends' AND created_at <= ? LIMIT 1", {createdAt})
            .has_value();
      });
      const bool overtakes = co_await checkingOrder;
      if (overtakes) {
        // The row itself is not touched, so a deferral costs no attempt and the row stays due.
        ++result.deferred;
        continue;
      }
    }
    const Sent sent = co_await upload(row);
    if (sent.uploaded) ++result.uploaded;
    // The remaining rows are left as they are and stay due for the next pass. Deferrals counted so
    // far still reach rearmAfterDeferral().
    if (sent.next == Next::stop) break;
  }
  rearmAfterDeferral(result);
  co_return result;
}

fw::Task<MediaUploadQueue::Sent> MediaUploadQueue::upload(QueuedUpload row) {
  // A named awaiter: GCC 12 may destroy a lambda temporary inside co_await twice, and
  // this one owns the path's text.
  auto reading = readFile(row.filePath);
  std::string bytes = co_await reading;
  // co_await is not allowed inside a catch handler, so the failure is copied out and dealt with
  // below. Only HttpException is handled here; any other exception ends the pass and reaches the
  // callers of drain().
  std::optional<fw::HttpException> failure;
  try {
    co_await client_->fetch(uploadRequest(row, std::move(bytes)).withCancellable(cancellable_));
  } catch (const fw::HttpException& e) {
    fw::debugLog(kLogPrefix, "the upload " + row.id + " failed: " + e.what());
    failure = e;
  }
  if (failure) {
    const Next next = co_await failed(std::move(row), statusOf(*failure), retryAfterOf(*failure));
    co_return Sent{next, false};
  }
  // The row goes before the file: if the deletion in the store fails, the file is still there for
  // another attempt under the same key.
  co_await remove(row.id);
  if (row.ownsFile) {
    std::error_code ec;
    // A failure to delete the file is ignored; the upload has been accepted and still counts.
    fs::remove(row.filePath, ec);
  }
  // Called after the row is gone, so a listener that asks for pendingCount() no longer finds this
  // upload in it.
  if (onUploaded_) onUploaded_(row);
  co_return Sent{Next::goOn, true};
}

// Decides what becomes of a row after a failed request and whether the pass goes on. A 400 marks
// the row as failed and continues, a 503 reschedules it and continues, and a 429 reschedules it
// and stops the pass.
fw::Task<MediaUploadQueue::Next> MediaUploadQueue::failed(QueuedUpload row, std::optional<int> status,
                                                          std::optional<std::string> retryAfter) {
  const std::int64_t attempts = row.attempts + 1;
  const bool retryable =
      !status || *status == 401 || *status == 408 || *status == 409 || *status == 429 || *status >= 500;
  if (!retryable) {
    // A missing status is retryable, so *status is present in this branch.
    auto giveUp = [id = row.id, attempts, error = std::to_string(*status)](fw::Connection& c) {
      c.execute("UPDATE upload_queue SET attempts = ?, last_error = ?, status = 'failed' WHERE id = ?",
                {attempts, error, id});
    };
    auto givingUp = db_->run(std::move(giveUp));
    co_await givingUp;
    co_return Next::goOn;
  }
  const auto asked = parseRetryAfter(retryAfter);
  // A delay asked for by the server takes precedence over the random draw and is not capped. Asked
  // to wait 30 s at clock 1000000, the row is due at 1030000; without such a request the first
  // failure draws with a ceiling of 10000 ms.
  const std::int64_t delay = asked ? asked->count() : random_(backoffCeiling(attempts));
  const std::int64_t due = clock_() + delay;
  const std::string reason = reasonOf(status);
  auto reschedule = [id = row.id, attempts, due, reason](fw::Connection& c) {
    // The status column is left alone, so the row stays 'pending' and kSelectDue finds it again
    // once the time has come.
    c.execute("UPDATE upload_queue SET attempts = ?, next_attempt_at = ?, last_error = ? WHERE id = ?",
              {attempts, due, reason, id});
  };
  auto rescheduling = db_->run(std::move(reschedule));
  co_await rescheduling;
  // No answer, a missing sign-in or rate limiting would likely meet the next rows as well, so the
  // pass ends; other retryable statuses concern this row alone.
  const bool stop = !status || *status == 401 || *status == 429;
  co_return stop ? Next::stop : Next::goOn;
}

// Limits the passes that deferrals start by themselves. An upload that gets through resets the
// count; once kMaxRearms is reached without one, deferred rows wait until drain() is called from
// elsewhere.
void MediaUploadQueue::rearmAfterDeferral(const UploadDrainResult& result) {
  if (result.uploaded > 0) rearmCount_ = 0;
  if (result.deferred == 0 || rearmCount_ >= kMaxRearms) return;
  ++rearmCount_;
  // Replaces a timer still waiting, so at most one is pending.
  rearm_.cancel();
  // Weak, so that a waiting timer does not keep the queue alive; if the queue has gone, the
  // callback does nothing.
  std::weak_ptr<MediaUploadQueue> weak = weak_from_this();
  rearm_ = timers_(kRearmDelay, [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->rearm_ = fw::Subscription();
    // The detached pass takes the shared pointer itself and so owns the queue until it ends.
    fw::spawn(drainDetached(self), kLogPrefix);
  });
}

}  // namespace app
