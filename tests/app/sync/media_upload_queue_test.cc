// The media upload queue over a real encrypted store and a scripted backend: what a
// queued upload stores, the multipart request, back-off and give-up rules, the hold
// behind older chat messages with its re-drains, and queuing a failed upload again.
#include <async/run_sync.h>
#include <async/spawn.h>
#include <db/connection.h>
#include <gtest/gtest.h>
#include <http/http_client.h>
#include <support/loopback_server.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "app/data/local_store_fixture.h"
#include "app/data/manual_clock.h"
#include "data/local/app_database.h"
#include "data/local/queued_upload.h"
#include "data/sync/local_writer.h"
#include "data/talk/media_upload_queue.h"

using fw::Json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;
using namespace std::chrono_literals;

namespace {

// Each test gets its own store directory, server and queue. Time is manual: back-off and re-drain
// timers move only with `clock.advance`, while the HTTP traffic runs in real time on the loop, so
// a drain started by a timer has to be waited for.
class UploadQueueTest : public ::testing::Test {
 protected:
  UploadQueueTest() {
    db = std::shared_ptr<app::AppDatabase>(store_testing::openStore(dir.path()));
    fw::BaseOptions options;
    options.baseUrl = server.url("/api/v1");
    // Kept short because the stalled reply is ended by this timeout, in real time.
    options.receiveTimeout = 1500ms;
    client = std::make_shared<fw::HttpClient>(options);
    app::MediaUploadQueueOptions queueOptions;
    queueOptions.clock = clock.clock();
    queueOptions.timers = clock.timers();
    // Returns the upper bound itself, so the random part of the back-off is gone and the delay
    // equals its ceiling; `draws` keeps each ceiling asked for.
    queueOptions.random = [this](std::int64_t upper) {
      draws.push_back(upper);
      return upper;
    };
    queue = app::MediaUploadQueue::create(db, client, [this](const app::QueuedUpload& u) { uploaded.push_back(u); },
                                          queueOptions);
    std::filesystem::create_directories(dir / "files");
  }
  // The queue is disposed of before the store closes, so that a re-drain still armed does not
  // reach a closed database.
  ~UploadQueueTest() override {
    queue->dispose();
    fw::runSync(db->close());
  }

  std::string file(const std::string& name, const std::string& bytes) {
    const std::string path = dir / ("files/" + name);
    store_testing::writeFile(path, bytes);
    return path;
  }
  // By default the queue owns the file, and so deletes it after the upload. The conversation and
  // the MIME type are the same for every upload, whatever the file's extension.
  std::string enqueue(const std::string& id, const std::string& path, Json query = Json::object(),
                      bool owns = true) {
    return fw::runSync(queue->enqueue(path, id, std::string("audio/ogg"), owns, "/conversations/c1/attachments",
                                      std::move(query), std::string("c1")));
  }
  // Reads the table directly, not through the queue. No value means that the row is gone, either
  // uploaded or dropped.
  std::optional<app::QueuedUpload> row(const std::string& id) {
    return fw::runSync(db->run([id](fw::Connection& c) -> std::optional<app::QueuedUpload> {
      auto r = c.queryOne("SELECT * FROM upload_queue WHERE id = ?", {id});
      if (!r) return std::nullopt;
      return app::QueuedUpload::fromRow(*r);
    }));
  }
  // Lets a test put rows into states that would otherwise take many drains or a long wait.
  void execute(const std::string& sql, fw::Params params = {}) {
    fw::runSync(db->run([sql, params](fw::Connection& c) { c.execute(sql, params); }));
  }
  std::size_t uploadsSent() const {
    std::size_t n = 0;
    for (const auto& r : server.requests())
      if (r.path == "/api/v1/conversations/c1/attachments") ++n;
    return n;
  }
  // The writer's clock is replaced by a fixed time, so the test chooses the message's age relative
  // to an upload. Nothing in this fixture sends the message, so it blocks until the test changes
  // or deletes its outbox row.
  void queueChatSend(std::int64_t createdAt) {
    fw::runSync(app::LocalWriter(*db, [createdAt] { return createdAt; })
                    .create(Json{{"text", "hi"}}, "/conversations/c1/messages", Json{{"id", "m1"}}, "chatSends"));
  }

  // Declared first and therefore destroyed last, after the members that use files inside it.
  store_testing::TempDir dir;
  std::shared_ptr<app::AppDatabase> db;
  testsupport::LoopbackServer server;
  std::shared_ptr<fw::HttpClient> client;
  sync_testing::ManualClock clock;
  std::vector<std::int64_t> draws;
  std::vector<app::QueuedUpload> uploaded;
  std::shared_ptr<app::MediaUploadQueue> queue;
};

}  // namespace

TEST_F(UploadQueueTest, QueuingStoresTheRowAndQueuingAgainKeepsItsProgress) {
  const std::string a = file("a.ogg", "AAA");
  EXPECT_EQ(enqueue("u1", a), "u1");
  auto first = row("u1");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->kind, "conversation_attachment");
  EXPECT_EQ(first->field, "file");
  EXPECT_EQ(first->fileName, "a.ogg");
  EXPECT_EQ(first->filePath, a);
  EXPECT_FALSE(first->query) << "an empty query stores none";
  EXPECT_EQ(first->target, "c1");
  EXPECT_EQ(first->status, "pending");
  EXPECT_EQ(first->createdAt, clock.nowMs());

  // Gives the pending row the marks of two failed attempts, so that the second enqueue has some
  // progress to keep.
  execute("UPDATE upload_queue SET attempts = 2, next_attempt_at = 5, last_error = '503' WHERE id = 'u1'");
  const std::string b = file("b.ogg", "BBB");
  clock.advance(10ms);
  enqueue("u1", b, Json{{"durationMs", 1200}});
  auto second = row("u1");
  EXPECT_EQ(second->filePath, b);
  EXPECT_EQ(second->fileName, "b.ogg");
  EXPECT_EQ(second->query, R"({"durationMs":1200})");
  EXPECT_EQ(second->createdAt, clock.nowMs());
  // Only the content and the creation time are renewed. Keeping the attempts and the next time
  // means that queuing a pending upload again does not cut its back-off short.
  EXPECT_EQ(second->attempts, 2);
  EXPECT_EQ(second->nextAttemptAt, 5);
  EXPECT_EQ(second->lastError, "503");
  EXPECT_EQ(fw::runSync(queue->pendingCount()), 1);
}

TEST_F(UploadQueueTest, QueuingAFailedUploadAgainMakesItPendingAndItIsSent) {
  const std::string a = file("a.ogg", "AAA");
  enqueue("u1", a);
  server.on("POST", "/api/v1/conversations/c1/attachments",
            testsupport::LoopbackServer::sequence({LoopbackReply::json(413, "{}"), LoopbackReply::json(201, "{}")}));
  fw::runSync(queue->drain());
  auto failed = row("u1");
  EXPECT_EQ(failed->status, "failed");
  EXPECT_EQ(failed->lastError, "413");
  EXPECT_EQ(failed->attempts, 1);
  // A failed row stays in the table but is not counted as pending.
  EXPECT_EQ(fw::runSync(queue->pendingCount()), 0);
  fw::runSync(queue->drain());
  EXPECT_EQ(uploadsSent(), 1u) << "a failed upload is never tried again by itself";

  // Unlike a pending row, a failed one starts afresh when queued again: attempts, next time and
  // error are cleared, so the following drain sends it at once.
  enqueue("u1", a);
  auto again = row("u1");
  EXPECT_EQ(again->status, "pending");
  EXPECT_EQ(again->attempts, 0);
  EXPECT_EQ(again->nextAttemptAt, 0);
  EXPECT_FALSE(again->lastError);
  const auto result = fw::runSync(queue->drain());
  EXPECT_EQ(result.uploaded, 1);
  EXPECT_EQ(uploadsSent(), 2u);
  EXPECT_FALSE(row("u1"));
}

TEST_F(UploadQueueTest, AnUploadIsOneMultipartPostWithItsIdempotencyKey) {
  // The length is given because the text holds a NUL, at which a plain literal would end: 3 + 1 +
  // 5 = 9 bytes. The body check below thus shows that binary content is not cut.
  const std::string owned = file("voice.ogg", std::string("OGG\0bytes", 9));
  const std::string kept = file("photo.jpg", "JPEG");
  enqueue("u1", owned, Json{{"durationMs", 1200}});
  // Gives the second upload a later creation time, so the two rows do not tie in age.
  clock.advance(1ms);
  enqueue("u2", kept, Json{{"idempotencyKey", "own-key"}}, false);
  server.on("POST", "/api/v1/conversations/c1/attachments", LoopbackReply::json(201, "{}"));

  const auto result = fw::runSync(queue->drain());

  EXPECT_EQ(result, (app::UploadDrainResult{2, 0}));
  ASSERT_EQ(server.requests().size(), 2u);
  const RecordedRequest& first = server.requests()[0];
  EXPECT_EQ(first.header("Idempotency-Key"), "u1");
  EXPECT_EQ(first.queryValue("durationMs"), "1200");
  // The upload's id is used as the key in the query when the caller gave none; the second upload
  // shows that a key already in the query is kept.
  EXPECT_EQ(first.queryValue("idempotencyKey"), "u1");
  EXPECT_NE(first.header("Content-Type").value_or("").find("multipart/form-data"), std::string::npos);
  EXPECT_NE(first.body.find("name=\"file\""), std::string::npos);
  EXPECT_NE(first.body.find("filename=\"voice.ogg\""), std::string::npos);
  EXPECT_NE(first.body.find("Content-Type: audio/ogg"), std::string::npos);
  EXPECT_NE(first.body.find(std::string("OGG\0bytes", 9)), std::string::npos);
  EXPECT_EQ(server.requests()[1].queryValue("idempotencyKey"), "own-key");
  EXPECT_FALSE(std::filesystem::exists(owned)) << "an owned file goes once uploaded";
  EXPECT_TRUE(std::filesystem::exists(kept));
  ASSERT_EQ(uploaded.size(), 2u);
  EXPECT_EQ(uploaded[0].id, "u1");
  EXPECT_FALSE(row("u1"));
  EXPECT_FALSE(row("u2"));
}

TEST_F(UploadQueueTest, FailuresBackOffAndOnlySomeStopTheDrain) {
  struct Case {
    const char* name;
    LoopbackReply reply;
    std::string status;
    std::optional<std::string> lastError;
    std::int64_t delay;  // -1: not rescheduled
    bool secondSent;
  };
  // A refusal of the upload itself (400, 413) fails it for good and the drain goes on. The other
  // answers keep it pending; of these, 401, 429 and no answer also end the drain, leaving the
  // second upload unsent. Retry-After replaces the computed delay even when it is shorter: 7 s
  // gives 7000, not 10000.
  const Case cases[] = {
      {"413", LoopbackReply::json(413, "{}"), "failed", "413", -1, true},
      {"400", LoopbackReply::json(400, "{}"), "failed", "400", -1, true},
      {"408", LoopbackReply::json(408, "{}"), "pending", "408", 10000, true},
      {"409", LoopbackReply::json(409, "{}"), "pending", "409", 10000, true},
      {"500", LoopbackReply::json(500, "{}"), "pending", "500", 10000, true},
      {"503 with retry-after", LoopbackReply::json(503, "{}").withHeader("Retry-After", "30"), "pending", "503", 30000,
       true},
      {"401", LoopbackReply::json(401, "{}"), "pending", "401", 10000, false},
      {"429", LoopbackReply::json(429, "{}").withHeader("Retry-After", "7"), "pending", "429", 7000, false},
      {"no answer", LoopbackReply::stalled(), "pending", "network", 10000, false},
  };
  // Captured by reference so that a single route serves every case: the loop changes the reply
  // instead of adding routes, of which the first would go on matching.
  LoopbackReply firstReply;
  server.on("POST", "/api/v1/conversations/c1/attachments", [&firstReply](const RecordedRequest& r) {
    return r.queryValue("idempotencyKey") == "first" ? firstReply : LoopbackReply::json(201, "{}");
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows of the previous case would otherwise remain, since "first" is never uploaded and
    // "second" only in some cases.
    execute("DELETE FROM upload_queue");
    enqueue("first", file("first.bin", "1"));
    clock.advance(1ms);
    enqueue("second", file("second.bin", "2"));
    firstReply = c.reply;
    // The manual clock stands still during the drain, so the next attempt can be compared exactly.
    const std::int64_t now = clock.nowMs();

    fw::runSync(queue->drain());

    auto first = row("first");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, c.status);
    EXPECT_EQ(first->lastError, c.lastError);
    EXPECT_EQ(first->attempts, 1);
    EXPECT_EQ(first->nextAttemptAt, c.delay < 0 ? 0 : now + c.delay);
    EXPECT_EQ(row("second").has_value(), !c.secondSent);
  }
}

TEST_F(UploadQueueTest, TheBackOffCeilingDoublesFromFiveSecondsUpToFiveMinutes) {
  enqueue("u1", file("a.bin", "a"));
  server.on("POST", "/api/v1/conversations/c1/attachments", LoopbackReply::json(503, "{}"));
  // The ceiling is 5 s doubled once per failed attempt: 5 s × 2 = 10 s after the first and 5 s ×
  // 32 = 160 s after the fifth. The sixth would be 320 s and is held at 300 s.
  const std::int64_t expected[] = {10000, 20000, 40000, 80000, 160000, 300000, 300000};
  for (std::int64_t ceiling : expected) {
    draws.clear();
    // Makes the upload due again without moving the clock; the attempts are untouched, so the
    // ceiling goes on growing.
    execute("UPDATE upload_queue SET next_attempt_at = 0");
    fw::runSync(queue->drain());
    // Comparing the whole vector also proves that each failure draws exactly once.
    EXPECT_EQ(draws, std::vector<std::int64_t>{ceiling});
  }
  EXPECT_EQ(row("u1")->attempts, 7);
}

TEST_F(UploadQueueTest, AMissingFileOrAFutureAttemptSendsNothing) {
  enqueue("gone", dir / "files/never-written.bin");
  enqueue("later", file("later.bin", "l"));
  // One millisecond ahead is enough for the upload not to be due.
  execute("UPDATE upload_queue SET next_attempt_at = ? WHERE id = 'later'", {clock.nowMs() + 1});
  server.on("POST", "/api/v1/conversations/c1/attachments", LoopbackReply::json(201, "{}"));

  const auto result = fw::runSync(queue->drain());

  // Neither upload counts as deferred: the one without a file is dropped with its row, and the
  // other just stays for later.
  EXPECT_EQ(result, (app::UploadDrainResult{0, 0}));
  EXPECT_TRUE(server.requests().empty());
  EXPECT_FALSE(row("gone"));
  EXPECT_TRUE(row("later"));
}

TEST_F(UploadQueueTest, AnAttachmentWaitsBehindAnOlderChatMessageAndIsDrainedAgain) {
  server.on("POST", "/api/v1/conversations/c1/attachments", LoopbackReply::json(201, "{}"));
  queueChatSend(clock.nowMs());
  enqueue("u1", file("a.bin", "a"));  // the same millisecond: still behind

  auto result = fw::runSync(queue->drain());

  EXPECT_EQ(result, (app::UploadDrainResult{0, 1}));
  EXPECT_TRUE(server.requests().empty());
  // The hold arms a single re-drain, two seconds ahead.
  EXPECT_EQ(clock.pendingDelays(), std::vector<std::chrono::milliseconds>{2000ms});
  EXPECT_EQ(queue->rearmCount(), 1);

  // Stands for the message having been sent, which lifts the hold.
  execute("DELETE FROM outbox");
  clock.advance(2s);
  // Advancing the clock only starts the re-drain; the request and the removal of the row follow as
  // the loop runs.
  ASSERT_TRUE(server.waitForRequests(1));
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return !row("u1"); }));
  EXPECT_EQ(uploaded.size(), 1u);
}

TEST_F(UploadQueueTest, AnAttachmentQueuedBeforeTheMessageIsNotHeld) {
  server.on("POST", "/api/v1/conversations/c1/attachments", LoopbackReply::json(201, "{}"));
  enqueue("u1", file("a.bin", "a"));
  // One millisecond younger than the upload, so it does not hold it; at an equal time it would.
  queueChatSend(clock.nowMs() + 1);
  EXPECT_EQ(fw::runSync(queue->drain()), (app::UploadDrainResult{1, 0}));
}

TEST_F(UploadQueueTest, ThirtyDeferralsInARowStopTheReDrainsUntilAnUploadGoesThrough) {
  server.on("POST", "/api/v1/conversations/c1/attachments", LoopbackReply::json(201, "{}"));
  queueChatSend(clock.nowMs());
  enqueue("held", file("held.bin", "h"));
  fw::runSync(queue->drain());
  // The drain above armed the first timer. Each of these 29 rounds fires one and waits for the
  // next to be armed, so the count ends at 30.
  for (int i = 1; i < 30; ++i) {
    ASSERT_EQ(clock.pendingCount(), 1u) << i;
    clock.advance(2s);
    ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return queue->rearmCount() == i + 1; }));
  }
  // The thirtieth re-drain defers again and arms nothing more.
  ASSERT_EQ(clock.pendingCount(), 1u);
  clock.advance(2s);
  // Whether this call joins the drain started by the timer or runs after it, the upload is
  // deferred and no timer is armed.
  EXPECT_EQ(fw::runSync(queue->drain()), (app::UploadDrainResult{0, 1}));
  EXPECT_EQ(clock.pendingCount(), 0u);
  EXPECT_EQ(queue->rearmCount(), 30);
  EXPECT_TRUE(server.requests().empty());

  // An upload that goes through starts the count again.
  clock.advance(1ms);
  enqueue("free", file("free.bin", "f"));
  // Sets the order to "free", then the message 10 ms later, then "held" at 20 ms, so a single
  // drain uploads one and defers the other.
  execute("UPDATE outbox SET created_at = ?", {clock.nowMs() + 10});
  execute("UPDATE upload_queue SET created_at = ? WHERE id = 'held'", {clock.nowMs() + 20});
  EXPECT_EQ(fw::runSync(queue->drain()), (app::UploadDrainResult{1, 1}));
  // The upload reset the count from 30 to 0, and deferring "held" then armed one timer.
  EXPECT_EQ(queue->rearmCount(), 1);
  EXPECT_EQ(clock.pendingCount(), 1u);
}

TEST_F(UploadQueueTest, ADrainDuringADrainJoinsIt) {
  enqueue("u1", file("a.bin", "a"));
  // The delay keeps the first drain waiting for its answer while the second is requested.
  server.on("POST", "/api/v1/conversations/c1/attachments", LoopbackReply::json(201, "{}").after(150ms));
  // The queue is a parameter and not a capture, because a coroutine's parameters live in its frame
  // while the captures stay in the lambda object.
  auto drainInto = [](std::shared_ptr<app::MediaUploadQueue> q, std::vector<app::UploadDrainResult>* out) -> fw::Task<void> {
    out->push_back(co_await q->drain());
  };
  std::vector<app::UploadDrainResult> results;
  fw::spawn(drainInto(queue, &results), "test: ");
  fw::spawn(drainInto(queue, &results), "test: ");
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return results.size() == 2; }));
  const app::UploadDrainResult a = results[0];
  const app::UploadDrainResult b = results[1];
  EXPECT_EQ(a, (app::UploadDrainResult{1, 0}));
  // A separate second drain would have had its own result, and could have sent the same upload
  // twice.
  EXPECT_EQ(b, a) << "the second call got the running drain's result";
  EXPECT_EQ(server.requests().size(), 1u);
}
