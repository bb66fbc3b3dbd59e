// One thread's state without a window, against a scripted loopback server and a real
// encrypted store, on a manual clock and a lifecycle that the test drives: merging pages,
// the send and queue table (the outbox and upload rows checked in the store), retries,
// retraction, read markers, limits, the fallback poll, and the media with a recorder
// double and a stand-in "ffplay".
#include <async/spawn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/data/sync_engine_fixture.h"
#include "app/support/auth_harness.h"
#include "base/api/api_failure.h"
#include "base/platform/camera_still.h"
#include "data/chat/clip_files.h"
#include "data/chat/conversation_thread_state.h"
#include "data/chat/dio_conversation_repository.h"
#include "data/local/queued_upload.h"
#include "data/sync/local_store.h"
#include "data/talk/media_upload_queue.h"

using fw::Json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace chat_testing {

// extra is laid over the defaults, so a test can add deletedAt or attachments or replace the body,
// which is otherwise "text " and the id, as in "text m2".
Json message(const std::string& id, const std::string& sender, const std::string& at, Json extra = Json::object()) {
  Json m = {{"id", id}, {"conversationId", "c1"}, {"senderId", sender}, {"body", "text " + id}, {"createdAt", at}};
  for (auto& [k, v] : extra.items()) m[k] = v;
  return m;
}

std::string page(std::vector<Json> messages, std::optional<std::string> cursor = std::nullopt) {
  Json answer = {{"messages", messages}};
  if (cursor) answer["nextCursor"] = *cursor;
  return answer.dump();
}

// What the thread asked its recorder for, and what it answers.
class RecorderDouble : public app::VoiceRecorder {
 public:
  fw::Task<bool> hasPermission() override { co_return allowed; }
  // Notes the path, or throws before noting it, so after a failed start the earlier take's path is
  // still there. The file itself is written by stop.
  fw::Task<void> start(std::string path) override {
    if (failStart) throw std::runtime_error("no microphone");
    started = path;
    co_return;
  }
  // With file set to false the take yields nothing. Otherwise it is written where start was told,
  // so start has to come first: started is dereferenced here.
  fw::Task<std::optional<std::string>> stop() override {
    if (!file) co_return std::nullopt;
    std::ofstream(*started) << std::string(fileSize, 'a');
    co_return started;
  }
  void dispose() override { disposed = true; }
  bool allowed = true;
  bool failStart = false;
  bool file = true;
  std::size_t fileSize = 100;
  std::optional<std::string> started;
  bool disposed = false;
};

// Puts one ConversationThreadState between two loopback servers. h.server answers what the thread
// sends itself, and sync.server what the offline store and the upload queue replay later, so a
// live send can fail while its replay succeeds. There are two manual clocks too: clock drives the
// thread, sync.clock the upload queue. A test scripts the replies, calls open and start, and
// settles after an action before it checks the result.
class ThreadTest : public ::testing::Test {
 protected:
  ThreadTest() {
    h.storeTokens();
    repository = std::make_shared<app::DioConversationRepository>(h.container().read(app::apiProvider));
    store = std::make_shared<app::LocalStore>(sync.engine);
    app::MediaUploadQueueOptions queueOptions;
    queueOptions.clock = sync.clock.clock();
    queueOptions.timers = sync.clock.timers();
    uploads = app::MediaUploadQueue::create(
        sync.db, sync.client, [](const app::QueuedUpload&) {}, queueOptions);
    // Replays of the queues find the server away, and wait, unless a test says otherwise.
    sync.server.on("*", "/api/v1/conversations/*", [this](const RecordedRequest& r) { return onReplay(r); });
    sync.server.on("*", "/api/v1/messages/*", LoopbackReply::json(503, "{}"));
    // The handlers go through methods that read the fixture's members when a request comes, so a
    // test changes an answer by assigning pages or sendReply, without registering anything again.
    h.server.on("GET", "/api/v1/conversations/c1/messages", [this](const RecordedRequest& r) { return onPage(r); });
    h.server.on("POST", "/api/v1/conversations/c1/messages", [this](const RecordedRequest& r) { return onSend(r); });
    h.server.on("POST", "/api/v1/conversations/c1/attachments", [this](const RecordedRequest& r) { return onSend(r); });
    h.server.on("POST", "/api/v1/messages/*", [this](const RecordedRequest& r) { return onRead(r); });
    h.server.on("DELETE", "/api/v1/messages/*", [this](const RecordedRequest& r) { return onDelete(r); });
    h.server.on("GET", "/api/v1/messages/*", [this](const RecordedRequest& r) { return onBytes(r); });
    // The thread gets this subdirectory for its clips, while the test's own files lie one level
    // up. That shows whether the thread writes or deletes in the right place.
    fs::create_directories(temp.path() + "/tmp");
  }
  ~ThreadTest() override {
    // The thread goes first, and then its detached tasks are waited for, since they may still be
    // using the store, the queue and the servers. The queue is disposed of last.
    thread.reset();
    settle();
    uploads->dispose();
  }

  // Builds the thread without starting it. On a second call the new thread exists before the
  // assignment destroys the old one; a test that needs the old one gone first resets it itself.
  // With offlineStore false there is neither outbox nor upload queue, so a failed send stays in
  // pending() instead of being queued.
  std::unique_ptr<app::ConversationThreadState>& open(bool bubble = false, bool offlineStore = true) {
    app::ConversationThreadState::Options o;
    o.conversationId = "c1";
    o.bubble = bubble;
    o.userId = std::string("me");
    o.orgId = "org-1";
    o.repository = repository;
    if (offlineStore) {
      o.store = store;
      o.uploads = uploads;
    }
    o.lifecycle = lifecycle;
    o.comms = comms;
    o.uploaded = uploaded;
    o.localChanges = localChanges;
    o.tempDir = tempDir();
    o.timers = clock.timers();
    o.nowMs = clock.clock();
    o.makeRecorder = [this] { return recorder; };
    o.player = player;
    o.changed = [this] { ++changes; };
    o.notify = [this](std::string key) { notes.push_back(key); };
    o.notifyFailure = [this](std::exception_ptr, std::string key) { notes.push_back("failure:" + key); };
    o.refreshUnreadList = [this] { ++unreadRefreshes; };
    o.evictDecoded = [this](const std::string& gone) { evicted.push_back(gone); };
    o.pickPhoto = [this](app::ConversationThreadState::PhotoSource) { return picked(); };
    thread = std::make_unique<app::ConversationThreadState>(std::move(o));
    return thread;
  }
  fw::Task<std::optional<app::ConversationThreadState::PickedPhoto>> picked() { co_return photo; }

  // Runs the loop until nothing the test started is left running.
  void settle() {
    testsupport::LoopbackServer::waitUntil([] { return fw::detachedTasksRunning() == 0; }, 8s);
  }
  void start() {
    thread->start();
    settle();
  }
  std::string tempDir() const { return temp.path() + "/tmp"; }
  std::string file(const std::string& name, std::size_t size) {
    const std::string path = temp.path() + "/" + name;
    std::ofstream(path) << std::string(size, 'x');
    return path;
  }
  std::vector<std::string> shownIds() const {
    std::vector<std::string> ids;
    for (const auto& m : thread->messages()) ids.push_back(m.id);
    return ids;
  }
  std::vector<app::OutboxEntry> outbox() { return sync.outbox(); }
  std::vector<app::QueuedUpload> uploadRows() {
    return sync.onStore([](fw::Connection& c) {
      std::vector<app::QueuedUpload> rows;
      for (const auto& r : c.query("SELECT * FROM upload_queue ORDER BY created_at", {}))
        rows.push_back(app::QueuedUpload::fromRow(r));
      return rows;
    });
  }
  std::size_t sends() const { return h.server.countOf("POST", "/api/v1/conversations/c1/messages"); }

  // Replies are used up in order, but the last one stays and answers further loads, so a list
  // should end with the state that is to hold. With no replies set, the page is empty.
  LoopbackReply onPage(const RecordedRequest& r) {
    pageQueries.push_back(r.rawQuery);
    if (!pages.empty()) {
      LoopbackReply reply = pages.front();
      if (pages.size() > 1) pages.erase(pages.begin());
      return reply;
    }
    return LoopbackReply::json(200, page({}));
  }
  // Takes the key from the header, or else from a JSON body. Parsing with exceptions off turns any
  // other body into a value that is no object, and an empty key is noted, so sentKeys gets one
  // entry for each send.
  LoopbackReply onSend(const RecordedRequest& r) {
    if (auto header = r.header("Idempotency-Key")) {
      sentKeys.push_back(*header);
    } else {
      const Json body = Json::parse(r.body, nullptr, false);
      sentKeys.push_back(body.is_object() ? body.value("idempotencyKey", "") : "");
    }
    return sendReply;
  }
  LoopbackReply onRead(const RecordedRequest& r) {
    readPaths.push_back(r.path);
    return readReply;
  }
  LoopbackReply onDelete(const RecordedRequest&) { return deleteReply; }
  // Counted before the lookup, so a request that ends in 404 is a download too. The map's key is
  // the path as it arrived, percent escapes included.
  LoopbackReply onBytes(const RecordedRequest& r) {
    ++downloads;
    const auto at = bytes.find(r.path);
    if (at == bytes.end()) return LoopbackReply::json(404, "{}");
    LoopbackReply reply = LoopbackReply::json(200, at->second);
    reply.contentType = "application/octet-stream";
    return reply;
  }

  apptest::AuthHarness h;
  sync_testing::SyncRig sync;
  sync_testing::ManualClock clock;
  store_testing::TempDir temp;
  std::shared_ptr<app::DioConversationRepository> repository;
  std::shared_ptr<app::LocalStore> store;
  std::shared_ptr<app::MediaUploadQueue> uploads;
  std::shared_ptr<app::AppLifecycle> lifecycle = std::make_shared<app::AppLifecycle>();
  std::shared_ptr<app::BroadcastController<app::CommsFrame>> comms =
      std::make_shared<app::BroadcastController<app::CommsFrame>>();
  std::shared_ptr<app::BroadcastController<app::QueuedUpload>> uploaded =
      std::make_shared<app::BroadcastController<app::QueuedUpload>>();
  std::shared_ptr<app::ScopeChanges> localChanges = std::make_shared<app::ScopeChanges>();
  testsupport::LoopbackHandler onReplay = [](const RecordedRequest&) { return LoopbackReply::json(503, "{}"); };
  std::shared_ptr<RecorderDouble> recorder = std::make_shared<RecorderDouble>();
  std::optional<app::ConversationThreadState::PickedPhoto> photo;
  std::string player = "ffplay";
  std::vector<LoopbackReply> pages;
  LoopbackReply sendReply = LoopbackReply::json(201, R"({"message": {"id": "s1", "createdAt": "2027-01-01T12:00:00Z",
                                                          "senderId": "me", "body": "sent"}})");
  LoopbackReply readReply = LoopbackReply::json(200, "{}");
  LoopbackReply deleteReply = LoopbackReply::json(200, "{}");
  std::map<std::string, std::string> bytes;
  int downloads = 0;
  std::vector<std::string> pageQueries;
  std::vector<std::string> sentKeys;
  std::vector<std::string> readPaths;
  std::vector<std::string> notes;
  std::vector<std::string> evicted;
  int changes = 0;
  int unreadRefreshes = 0;
  std::unique_ptr<app::ConversationThreadState> thread;
};

}  // namespace chat_testing

using chat_testing::message;
using chat_testing::page;
using chat_testing::ThreadTest;

TEST_F(ThreadTest, MergingPages) {
  // Pages list the newest first and the thread shows the oldest first. The second page repeats b,
  // and the third brings s1, the id that sendReply gives to the text sent further down. Merging
  // has to go by id for both to appear once.
  pages = {
      LoopbackReply::json(
          200,
          page({message("b", "u1", "2027-01-01T10:01:00Z"), message("a", "u1", "2027-01-01T10:00:00Z")}, "older-1")),
      LoopbackReply::json(
          200, page({message("c", "u1", "2027-01-01T10:02:00Z"), message("b", "u1", "2027-01-01T10:01:00Z")}, "moved")),
      LoopbackReply::json(200, page({message("s1", "me", "2027-01-01T12:00:00Z")}))};
  open();
  start();
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(thread->olderCursor(), "older-1");
  fw::spawn(thread->loadLatest(false), "test");
  fw::spawn(thread->loadLatest(false), "test");  // overlapping refreshes both merge
  settle();
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"a", "b", "c", "s1"}));
  EXPECT_EQ(thread->olderCursor(), "older-1") << "a refresh never moves the older cursor";
  thread->sendText("sent");
  settle();
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"a", "b", "c", "s1"})) << "the send's answer is shown once";
  EXPECT_TRUE(thread->pending().empty());

  // A page read before the server applied a retraction still shows the message deleted.
  deleteReply = LoopbackReply::json(200, "{}");
  fw::spawn(thread->retract("b"), "test");
  settle();
  pages = {LoopbackReply::json(200, page({message("b", "u1", "2027-01-01T10:01:00Z")})),
           LoopbackReply::json(
               200, page({message("b", "u1", "2027-01-01T10:01:00Z", {{"deletedAt", "2027-01-01T13:00:00Z"}})}))};
  // The local deletion has to win over this page, which still has b's text. retracted() remembers
  // b for that purpose until a page carries the server's own deletedAt.
  fw::spawn(thread->loadLatest(false), "test");
  settle();
  EXPECT_TRUE(thread->messages()[1].deletedAt);
  EXPECT_FALSE(thread->messages()[1].body);
  EXPECT_TRUE(thread->retracted().count("b"));
  fw::spawn(thread->loadLatest(false), "test");
  settle();
  EXPECT_EQ(thread->messages()[1].deletedAt, "2027-01-01T13:00:00Z");
  EXPECT_FALSE(thread->retracted().count("b")) << "the server's deleted copy ends the tracking";
}

TEST_F(ThreadTest, TransientFailuresQueueWithTheSameKey) {
  // A lost connection, 408, 429 and 503 may pass with time, so the text goes to the outbox. 400
  // and 403 would come back the same, so the text stays in the thread with its error until the
  // user acts.
  struct Case {
    LoopbackReply reply;
    bool queued;
  } cases[] = {{LoopbackReply::dropped(), true},
               {LoopbackReply::json(408, "{}"), true},
               {LoopbackReply::json(429, "{}"), true},
               {LoopbackReply::json(503, "{}"), true},
               {LoopbackReply::json(400, R"({"message": "Bad text"})"), false},
               {LoopbackReply::json(403, "{}"), false}};
  open();
  start();
  int n = 0;
  for (const Case& c : cases) {
    sendReply = c.reply;
    notes.clear();
    const std::string text = "hello " + std::to_string(n++);
    thread->sendText(text);
    settle();
    // The key of the live attempt, which the outbox row has to repeat. A dropped connection
    // doesn't tell whether the server took the message, and the same key lets it recognise the
    // second delivery.
    const std::string key = sentKeys.back();
    const auto entries = outbox();
    const bool inOutbox = std::any_of(entries.begin(), entries.end(), [&](const app::OutboxEntry& e) {
      return e.scope == "chatSends" && e.rowId == key && e.key == key && e.path == "/conversations/c1/messages" &&
             e.body && Json::parse(*e.body) == Json{{"body", text}, {"idempotencyKey", key}};
    });
    EXPECT_EQ(inOutbox, c.queued) << c.reply.status;
    if (c.queued) {
      EXPECT_EQ(notes, (std::vector<std::string>{"convQueuedSend"}));
      EXPECT_TRUE(thread->pending().empty());
    } else {
      ASSERT_EQ(thread->pending().size(), 1u) << c.reply.status;
      EXPECT_TRUE(thread->pending()[0].error);
      EXPECT_EQ(thread->pending()[0].idempotencyKey, key);
      thread->discard(thread->pending()[0].localId);
    }
  }
}

TEST_F(ThreadTest, QueuedTextsStandInTheThreadUntilTheStoreDeliversThem) {
  auto queuedTexts = [this] {
    std::vector<std::pair<std::string, std::string>> texts;  // key, body
    for (const app::OutgoingMessage& m : thread->queued()) {
      EXPECT_TRUE(m.queued);
      texts.emplace_back(m.idempotencyKey, m.body.value_or(""));
    }
    return texts;
  };
  open();
  start();
  sendReply = LoopbackReply::dropped();
  // Each send settles before the next, which fixes the order of the outbox that the rest of the
  // test compares.
  thread->sendText("first");
  settle();
  thread->sendText("second");
  settle();
  ASSERT_EQ(sentKeys.size(), 2u);
  const std::vector<std::pair<std::string, std::string>> waiting{{sentKeys[0], "first"}, {sentKeys[1], "second"}};
  EXPECT_EQ(queuedTexts(), waiting);
  EXPECT_TRUE(thread->pending().empty());

  // Opened again with the server still away, as after a restart: the page fails, the texts stand.
  pages = {LoopbackReply::dropped()};
  // The old thread and its memory are gone before the new one opens, so the texts can come from
  // the store alone.
  thread.reset();
  settle();
  open();
  start();
  EXPECT_TRUE(thread->loadError());
  EXPECT_EQ(queuedTexts(), waiting);

  // The server answers: the store delivers them and the page brings them, each shown once.
  int delivered = 0;
  // Replays get the next id and minute, d1 at 12:01 and d2 at 12:02, the same pair that the page
  // below lists. A queued copy kept beside its delivered message would show the text twice.
  onReplay = [&delivered](const RecordedRequest& r) {
    const std::string id = "d" + std::to_string(++delivered);
    const Json body = Json::parse(r.body, nullptr, false);
    return LoopbackReply::json(201, Json{{"message", message(id, "me", "2027-01-01T12:0" + id.substr(1) + ":00Z",
                                                             {{"body", body.value("body", "")}})}}
                                        .dump());
  };
  pages = {LoopbackReply::json(
      200, page({message("d1", "me", "2027-01-01T12:01:00Z"), message("d2", "me", "2027-01-01T12:02:00Z")}))};
  // Replays made so far met the 503. Counting them here lets the comparison below start with the
  // first accepted one.
  const std::size_t refused = sync.requestsTo("POST", "/api/v1/conversations/c1/messages").size();
  fw::runSync(sync.engine->sync(true));
  // The fixture doesn't connect the engine's announcements to the thread, so they are passed on by
  // hand; that tells the thread that its queued rows have changed.
  for (const auto& scopes : sync.announced) localChanges->add(scopes);
  settle();
  std::vector<std::string> replayedKeys;
  const auto replays = sync.requestsTo("POST", "/api/v1/conversations/c1/messages");
  for (std::size_t i = refused; i < replays.size(); ++i)
    replayedKeys.push_back(replays[i].header("Idempotency-Key").value_or(""));
  EXPECT_EQ(replayedKeys, (std::vector<std::string>{sentKeys[0], sentKeys[1]}));
  EXPECT_TRUE(thread->queued().empty());
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"d1", "d2"}));
}

TEST_F(ThreadTest, FilesQueueAsUploadsAndRetriesKeepTheirKey) {
  open();
  start();
  sendReply = LoopbackReply::json(503, "{}");
  fw::spawn(thread->queueFile(file("note.m4a", 10), true, 3000), "test");
  settle();
  const auto rows = uploadRows();
  ASSERT_EQ(rows.size(), 1u);
  // The row takes the key of the failed attempt as its id, so the replay of a file can be
  // recognised just like that of a text.
  EXPECT_EQ(rows[0].id, sentKeys.back());
  EXPECT_EQ(rows[0].target, "c1");
  EXPECT_EQ(rows[0].path, "/conversations/c1/attachments");
  EXPECT_EQ(rows[0].query, R"({"durationMs":3000})");
  EXPECT_EQ(notes, (std::vector<std::string>{"talkUploadQueued"}));
  EXPECT_TRUE(fs::exists(temp.path() + "/note.m4a")) << "the queue owns the file now";

  // Without the offline store a failed send stays, and its retry reuses its entry and key.
  thread.reset();
  settle();
  open(false, false);
  start();
  thread->sendText("again");
  settle();
  ASSERT_EQ(thread->pending().size(), 1u);
  const std::string localId = thread->pending()[0].localId;
  const std::string key = sentKeys.back();
  // The send succeeds, but the answer has no id under which a message could be shown.
  sendReply = LoopbackReply::json(201, R"({"message": {"id": ""}})");
  thread->retry(localId);
  settle();
  EXPECT_EQ(sentKeys.back(), key);
  EXPECT_TRUE(thread->pending().empty()) << "an empty id removes the entry and adds nothing";
  EXPECT_TRUE(thread->messages().empty());
}

TEST_F(ThreadTest, RetractionIsQueuedOrRestored) {
  pages = {LoopbackReply::json(
      200, page({message("m1", "me", "2027-01-01T10:00:00Z"), message("m2", "me", "2027-01-01T10:01:00Z")}))};
  open();
  start();
  // A 503 keeps the deletion on screen and queues the request. The 400 further down is final, so
  // m2 gets its text back.
  deleteReply = LoopbackReply::json(503, "{}");
  fw::spawn(thread->retract("m1"), "test");
  settle();
  // The manual clock stands at 1,700,000,000 seconds after the epoch, which is this moment.
  EXPECT_EQ(thread->messages()[0].deletedAt, "2023-11-14T22:13:20.000Z") << "now, in UTC with milliseconds";
  EXPECT_EQ(notes, (std::vector<std::string>{"convRetractQueued"}));
  const auto entries = outbox();
  EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const app::OutboxEntry& e) {
    return e.scope == "chatSends" && e.method == "DELETE" && e.path == "/messages/m1" && e.rowId == "m1";
  }));
  deleteReply = LoopbackReply::json(400, R"({"message": "Too late"})");
  fw::spawn(thread->retract("m2"), "test");
  settle();
  EXPECT_FALSE(thread->messages()[1].deletedAt) << "restored";
  EXPECT_EQ(thread->messages()[1].body, "text m2");
  EXPECT_EQ(notes.back(), "failure:convRetractTitle");
}

TEST_F(ThreadTest, ReadMarkersForTheNewestMessageOfOthers) {
  // o2 is newer than o1 but deleted, and m1 is the user's own, so the first marker goes to o1. It
  // fails and is queued.
  readReply = LoopbackReply::json(503, "{}");
  pages = {LoopbackReply::json(
               200, page({message("o1", "u1", "2027-01-01T10:00:00Z"),
                          message("o2", "u1", "2027-01-01T10:01:00Z", {{"deletedAt", "2027-01-01T11:00:00Z"}}),
                          message("m1", "me", "2027-01-01T10:02:00Z")})),
           LoopbackReply::json(200, page({message("o3", "u1", "2027-01-01T10:03:00Z")}))};
  open();
  start();
  ASSERT_EQ(readPaths, (std::vector<std::string>{"/api/v1/messages/o1/read"})) << "own and deleted passed over";
  fw::spawn(thread->loadLatest(false), "test");
  settle();
  const auto entries = outbox();
  std::vector<std::string> reads;
  // A read marker's row is stored under the conversation and not the message, so o3's marker takes
  // the place of o1's; having read the later message covers the earlier one.
  for (const auto& e : entries)
    if (e.scope == "chatReads") reads.push_back(e.path + " " + e.rowId);
  EXPECT_EQ(reads, (std::vector<std::string>{"/messages/o3/read c1"})) << "one entry, for the later message";
  EXPECT_TRUE(thread->markedRead().empty()) << "a failed marker is tried again later";

  readReply = LoopbackReply::json(200, "{}");
  // The last page is answered again, so o3 is still the newest from others. Its marker goes out a
  // second time, succeeds and refreshes the unread list. The load after that has nothing left to
  // mark.
  fw::spawn(thread->loadLatest(false), "test");
  settle();
  EXPECT_EQ(unreadRefreshes, 1);
  fw::spawn(thread->loadLatest(false), "test");
  settle();
  EXPECT_EQ(std::count(readPaths.begin(), readPaths.end(), "/api/v1/messages/o3/read"), 2) << "never twice once sent";
}

TEST_F(ThreadTest, Limits) {
  open(false, false);
  start();
  const std::string pair = "\xF0\x9F\x98\x80";  // one character above U+FFFF: two code units
  std::string exact;
  // 1999 pairs make 3998 code units and the two letters bring them to 4000, exactly the limit,
  // though the text has 2001 characters and 7998 bytes.
  for (int i = 0; i < 1999; ++i) exact += pair;
  exact += "ab";
  EXPECT_EQ(app::ConversationThreadState::utf16Length(exact), 4000u);
  // The outer blanks are trimmed before measuring, or this text would be 4004 units long and
  // refused. The false result means too long; blanks alone give true although nothing is sent.
  EXPECT_TRUE(thread->sendText("  " + exact + "  "));
  EXPECT_FALSE(thread->sendText(exact + "c"));
  EXPECT_EQ(notes, (std::vector<std::string>{"convTooLong"}));
  EXPECT_TRUE(thread->sendText("   ")) << "blanks send nothing";
  settle();
  EXPECT_EQ(sends(), 1u);

  notes.clear();
  // 5,242,880 bytes are 5 MiB, which a picture may still have; one byte more is refused. A voice
  // note has a lower limit: 2,097,153 is one byte over 2 MiB and already too much. d.txt is small
  // enough but of a kind that isn't taken. That leaves a.png as the one upload.
  fw::spawn(thread->queueFile(file("a.png", 5'242'880), false, std::nullopt), "test");
  fw::spawn(thread->queueFile(file("b.png", 5'242'881), false, std::nullopt), "test");
  fw::spawn(thread->queueFile(file("c.m4a", 2'097'153), true, 1000), "test");
  fw::spawn(thread->queueFile(file("d.txt", 1), false, std::nullopt), "test");
  settle();
  EXPECT_EQ(notes, (std::vector<std::string>{"convFileTooBig", "convFileTooBig", "convUnsupportedFile"}));
  EXPECT_EQ(h.server.countOf("POST", "/api/v1/conversations/c1/attachments"), 1u);
  EXPECT_TRUE(fs::exists(temp.path() + "/c.m4a")) << "a refused file is left where it is";
}

TEST_F(ThreadTest, ThePollStopsWhileHidden) {
  open();
  start();
  EXPECT_EQ(clock.pendingDelays(), (std::vector<std::chrono::milliseconds>{45s}));
  lifecycle->report(app::LifecycleEvent::hidden);
  EXPECT_EQ(clock.pendingCount(), 0u) << "hiding cancels the poll";
  open();
  start();
  const std::size_t before = pageQueries.size();
  lifecycle->report(app::LifecycleEvent::paused);
  EXPECT_EQ(clock.pendingCount(), 0u);
  // Armed by hand to get a timer that fires while hidden. It must neither load nor arm the next
  // one, or a hidden window would go on asking the server.
  thread->armFallbackPoll();
  lifecycle->report(app::LifecycleEvent::hidden);
  thread->armFallbackPoll();  // armed while hidden, then fired while hidden
  clock.advance(45s);
  settle();
  EXPECT_EQ(pageQueries.size(), before) << "nothing loads";
  EXPECT_EQ(clock.pendingCount(), 0u) << "and no timer is armed";
  EXPECT_FALSE(thread->pollArmed());
  // A live frame for this very conversation starts nothing while hidden either. Coming back makes
  // a single load, which covers what was missed, and arms the poll again.
  comms->add(app::CommsFrame{"org-1", Json{{"conversationId", "c1"}}});
  EXPECT_EQ(clock.pendingCount(), 0u) << "still hidden";
  lifecycle->report(app::LifecycleEvent::resumed);
  settle();
  EXPECT_EQ(pageQueries.size(), before + 1);
  EXPECT_EQ(clock.pendingDelays(), (std::vector<std::chrono::milliseconds>{45s}));
  comms->add(app::CommsFrame{"org-1", Json{{"conversationId", "other"}}});
  settle();
  EXPECT_EQ(pageQueries.size(), before + 1) << "another conversation's event";
}

TEST_F(ThreadTest, SealingAndTheBubbleRefresh) {
  // The 404 answers the second load and, being the last reply, later ones too. It has to be
  // replaced before the seal can be lifted.
  pages = {LoopbackReply::json(200, page({message("a", "u1", "2027-01-01T10:00:00Z")}, "k")),
           LoopbackReply::json(404, R"({"message": "Conversation not found"})")};
  open(true);
  start();
  EXPECT_EQ(clock.pendingDelays(), (std::vector<std::chrono::milliseconds>{15s})) << "a bubble refreshes every 15 s";
  clock.advance(15s);
  settle();
  EXPECT_TRUE(thread->sealed());
  // Sealing drops the messages, the older cursor and the timer, so no text stays readable and
  // nothing asks again by itself. The user's refreshAction further down is the way out.
  EXPECT_TRUE(thread->messages().empty());
  EXPECT_FALSE(thread->olderCursor());
  EXPECT_EQ(clock.pendingCount(), 0u);
  const std::size_t before = pageQueries.size();
  fw::spawn(thread->loadLatest(false), "test");
  settle();
  EXPECT_EQ(pageQueries.size(), before) << "no load while sealed";
  pages = {LoopbackReply::json(200, page({message("a", "u1", "2027-01-01T10:00:00Z")}))};
  thread->refreshAction();
  settle();
  EXPECT_FALSE(thread->sealed());
  EXPECT_EQ(clock.pendingDelays(), (std::vector<std::chrono::milliseconds>{15s})) << "unsealed, it refreshes again";
}

TEST_F(ThreadTest, RecordingATake) {
  open(false, false);
  start();
  fw::spawn(thread->toggleRecording(), "test");
  settle();
  ASSERT_TRUE(thread->recording());
  ASSERT_TRUE(recorder->started);
  EXPECT_EQ(fs::path(*recorder->started).parent_path(), tempDir());
  // The name is conv_ and the manual clock's milliseconds. By that prefix the clean-up of old
  // clips can find a take that was left behind.
  EXPECT_EQ(fs::path(*recorder->started).filename(), "conv_" + std::to_string(clock.nowMs()) + ".m4a");
  EXPECT_EQ(app::ConversationThreadState::clock(thread->recordingSeconds()), "0:00");
  // The length comes from the thread's clock and not from the file: 3 s here become
  // durationMs=3000, whatever the double writes.
  clock.advance(3s);
  EXPECT_EQ(thread->recordingSeconds(), 3);
  fw::spawn(thread->toggleRecording(), "test");
  settle();
  EXPECT_FALSE(thread->recording());
  const auto& request = h.server.requests().back();
  EXPECT_EQ(request.path, "/api/v1/conversations/c1/attachments");
  EXPECT_EQ(request.queryValue("durationMs"), "3000");
  EXPECT_FALSE(fs::exists(*recorder->started)) << "the sent take was ours and is gone";
  EXPECT_EQ(app::ConversationThreadState::clock(59), "0:59");
  EXPECT_EQ(app::ConversationThreadState::clock(60), "1:00");
  EXPECT_EQ(app::ConversationThreadState::clock(3600), "60:00");

  // Three ways to end without a take, each with its own note: stop gives no file, the microphone
  // is refused, start throws. allowed is set back before the last, or the refusal would hide the
  // failing start.
  recorder->file = false;
  fw::spawn(thread->toggleRecording(), "test");
  settle();
  fw::spawn(thread->toggleRecording(), "test");
  settle();
  EXPECT_EQ(notes, (std::vector<std::string>{"talkRecNoFile"})) << "a take without a file says so";
  recorder->allowed = false;
  fw::spawn(thread->toggleRecording(), "test");
  settle();
  recorder->allowed = true;
  recorder->failStart = true;
  fw::spawn(thread->toggleRecording(), "test");
  settle();
  EXPECT_EQ(notes, (std::vector<std::string>{"talkRecNoFile", "talkMicDenied", "talkRecStartFailed"}));
  EXPECT_FALSE(thread->recording());
  thread.reset();
  EXPECT_TRUE(recorder->disposed);
}

TEST_F(ThreadTest, PhotosFromTheGalleryAreOurCopies) {
  open(false, false);
  start();
  // The flag says whether the file is the application's own copy. Such a copy is deleted after the
  // upload; with false, the file is the user's and has to survive it.
  photo = app::ConversationThreadState::PickedPhoto{file("picked.jpg", 100), true};
  fw::spawn(thread->pickPhoto(app::ConversationThreadState::PhotoSource::gallery), "test");
  settle();
  EXPECT_EQ(h.server.countOf("POST", "/api/v1/conversations/c1/attachments"), 1u);
  EXPECT_FALSE(fs::exists(temp.path() + "/picked.jpg")) << "the application's copy goes once sent";
  photo = app::ConversationThreadState::PickedPhoto{file("users-own.jpg", 100), false};
  fw::spawn(thread->pickPhoto(app::ConversationThreadState::PhotoSource::gallery), "test");
  settle();
  EXPECT_TRUE(fs::exists(temp.path() + "/users-own.jpg")) << "a file of the user's is never deleted";
}

TEST_F(ThreadTest, EightAttachmentsAreCached) {
  for (int i = 1; i <= 9; ++i)
    bytes["/api/v1/messages/p" + std::to_string(i) + "/attachment"] = "img" + std::to_string(i);
  open(false, false);
  start();
  // Nine attachments for eight places, fetched one at a time so that their order is certain and p1
  // is the one to go.
  for (int i = 1; i <= 9; ++i) {
    // The lambda is a coroutine, so it takes what it needs as parameters, which are copied into
    // its frame. Captures would live in the lambda object, which is gone after this statement
    // while the download still runs.
    fw::spawn([](app::ConversationThreadState* t, std::string id) -> fw::Task<void> { co_await t->mediaBytes(id); }(
                                                                      thread.get(), "p" + std::to_string(i)),
              "test");
    settle();
  }
  EXPECT_EQ(downloads, 9);
  EXPECT_EQ(thread->mediaCache().size(), 8u);
  EXPECT_EQ(thread->mediaCache().front().first, "p2") << "the first one left";
  // A hit doesn't move p2 to the back: entries leave in order of arrival and not of last use. That
  // is why p1's return below pushes out p2, although it was asked for just before.
  fw::spawn([](app::ConversationThreadState* t) -> fw::Task<void> { co_await t->mediaBytes("p2"); }(thread.get()),
            "test");
  settle();
  EXPECT_EQ(downloads, 9) << "a hit downloads nothing";
  EXPECT_EQ(thread->mediaCache().front().first, "p2") << "and keeps its place";
  fw::spawn([](app::ConversationThreadState* t) -> fw::Task<void> { co_await t->mediaBytes("p1"); }(thread.get()),
            "test");
  settle();
  EXPECT_EQ(downloads, 10);
  const auto ask = [&](const char* id) {
    fw::spawn([](app::ConversationThreadState* t, std::string m) -> fw::Task<void> { co_await t->mediaBytes(m); }(
                                                                     thread.get(), id),
              "test");
  };
  for (int i = 0; i < 2; ++i) {
    ask("none");
    settle();
  }
  EXPECT_EQ(downloads, 12) << "a failure is not cached";
  // A bubble drawn again while its photo downloads waits for that download; p2 left the
  // cache when p1 came back.
  ask("p2");
  ask("p2");
  settle();
  EXPECT_EQ(downloads, 13) << "one download for two asks under way together";
}

TEST_F(ThreadTest, OldClipsArePruned) {
  const auto now = fs::file_time_type::clock::now();
  struct Case {
    const char* name;
    std::chrono::seconds age;
    bool stays;
  } cases[] = {{"conv_old.m4a", 86400s + 1s, false}, {"conv_recent.m4a", 23h, true}, {"other_old.m4a", 90000s, true}};
  // The limit is a day, 86,400 s: one second more goes and 23 hours stay. Age alone isn't enough,
  // since other_old.m4a lacks the conv_ prefix and conv_directory, with both, is no file. The
  // times are set after writing, which would otherwise bring them back to now.
  for (const Case& c : cases) {
    const std::string path = tempDir() + "/" + c.name;
    std::ofstream(path) << "x";
    fs::last_write_time(path, now - c.age);
  }
  fs::create_directories(tempDir() + "/conv_directory");
  fs::last_write_time(tempDir() + "/conv_directory", now - 100000s);
  open(false, false);
  start();
  for (const Case& c : cases) EXPECT_EQ(fs::exists(tempDir() + "/" + c.name), c.stays) << c.name;
  EXPECT_TRUE(fs::exists(tempDir() + "/conv_directory"));
}

TEST_F(ThreadTest, PlayingVoiceNotes) {
  // A stand-in player that plays "forever" until it is killed.
  const std::string stub = temp.path() + "/ffplay";
  // exec puts sleep in the shell's place, so killing the player's process ends the sleep itself
  // and leaves no child behind.
  std::ofstream(stub) << "#!/bin/sh\nexec sleep 30\n";
  fs::permissions(stub, fs::perms::owner_all);
  player = stub;
  Json audio = {{"attachments", {{{"id", "att"}, {"kind", "audio"}, {"mimeType", "audio/ogg"}}}}};
  // Two of these ids would bend a file path if used as they are: ../x climbs out of the directory
  // and a/b names a subdirectory. a/b gets no bytes below, so it also serves as the failed
  // download.
  pages = {LoopbackReply::json(200, page({message("v1", "u1", "2027-01-01T10:00:00Z", audio),
                                          message("../x", "u1", "2027-01-01T10:01:00Z", audio),
                                          message("a/b", "u1", "2027-01-01T10:02:00Z", audio)}))};
  bytes["/api/v1/messages/v1/attachment"] = "OGG1";
  bytes["/api/v1/messages/..%2Fx/attachment"] = "OGG2";
  open(false, false);
  start();
  fw::spawn(thread->togglePlayback("v1"), "test");
  settle();
  EXPECT_EQ(thread->playingId(), "v1");
  EXPECT_TRUE(thread->playerRunning());
  EXPECT_TRUE(fs::exists(tempDir() + "/conv_v1.ogg"));
  fw::spawn(thread->togglePlayback("../x"), "test");
  settle();
  EXPECT_EQ(thread->playingId(), "../x") << "a second note stops the first";
  // The first player's exit is reported some time after it was stopped, and 300 ms let that report
  // arrive. If it weren't matched to its own player, it would clear the state of the second.
  testsupport::LoopbackServer::waitUntil([] { return false; }, 300ms);  // the first player's exit comes in
  EXPECT_EQ(thread->playingId(), "../x") << "the first one's exit leaves the second alone";
  const std::string mended = tempDir() + "/conv_" + app::clip_files::safeId("../x") + ".ogg";
  EXPECT_TRUE(fs::exists(mended));
  EXPECT_FALSE(fs::exists(temp.path() + "/x.ogg")) << "no clip outside the directory";
  fw::spawn(thread->togglePlayback("../x"), "test");
  settle();
  EXPECT_FALSE(thread->playingId()) << "the same note again stops it";
  fw::spawn(thread->togglePlayback("a/b"), "test");
  settle();
  EXPECT_EQ(notes.back(), "convOpenFailed") << "no bytes for it";

  // A retraction stops the playback, deletes its clips and closes its viewer.
  fw::spawn(thread->togglePlayback("../x"), "test");
  settle();
  ASSERT_EQ(thread->playingId(), "../x");
  // The same id with another extension. The retraction has to find clips by id and not just by the
  // one name that this thread wrote.
  std::ofstream(tempDir() + "/conv_" + app::clip_files::safeId("../x") + ".m4a") << "earlier session";
  bool viewerClosed = false;
  thread->viewerOpened("../x", [&] { viewerClosed = true; });
  fw::spawn(thread->retract("../x"), "test");
  settle();
  EXPECT_FALSE(thread->playingId());
  EXPECT_FALSE(thread->playerRunning());
  EXPECT_TRUE(viewerClosed);
  EXPECT_FALSE(fs::exists(mended));
  EXPECT_FALSE(fs::exists(tempDir() + "/conv_" + app::clip_files::safeId("../x") + ".m4a"));
  EXPECT_TRUE(fs::exists(tempDir() + "/conv_v1.ogg"));
  EXPECT_TRUE(thread->sweptIds().count("../x"));
  // Seen again, the retraction does not list the directory again.
  std::ofstream(tempDir() + "/conv_" + app::clip_files::safeId("../x") + ".wav") << "x";
  fw::spawn(thread->loadLatest(false), "test");
  settle();
  EXPECT_TRUE(fs::exists(tempDir() + "/conv_" + app::clip_files::safeId("../x") + ".wav"));

  // Set before open, which copies player into the options. A program that can't be started is
  // reported and leaves no playing id.
  player = temp.path() + "/no-such-ffplay";
  open(false, false);
  start();
  fw::spawn(thread->togglePlayback("v1"), "test");
  settle();
  EXPECT_FALSE(thread->playingId());
  EXPECT_EQ(notes.back(), "failure:talkPlayFailed");
}

TEST_F(ThreadTest, ClosingDuringWorkChangesNothing) {
  pages = {
      LoopbackReply::heldUntilReleased(LoopbackReply::json(200, page({message("a", "u1", "2027-01-01T10:00:00Z")})))};
  sendReply = LoopbackReply::heldUntilReleased(sendReply);
  open(false, false);
  // Called on the thread itself, since the fixture's start would wait for tasks that the held
  // replies keep from finishing.
  thread->start();
  thread->sendText("on its way");
  fw::spawn(thread->toggleRecording(), "test");
  // The page request and the text are both at the server before the thread goes, so their answers
  // come back to a thread that no longer exists. They must not reach changed or notify, which
  // belong to whoever opened it.
  ASSERT_TRUE(h.server.waitForRequests(2));
  const int before = changes;
  thread.reset();
  h.server.releaseHeld();
  settle();
  EXPECT_EQ(changes, before);
  EXPECT_TRUE(notes.empty());
}

TEST(CameraStill, ADesktopWithoutACameraGivesNoImage) {
  store_testing::TempDir dir;
  // Two ways to get no image: the device isn't there, or the program that would read it is
  // missing. The second case uses GStreamer's test source, so no camera is needed and the missing
  // program is the one cause. Both give an empty result and not an exception.
  app::CameraStillOptions missingDevice;
  missingDevice.device = dir / "video9";
  EXPECT_FALSE(fw::runSync(app::takeCameraStill(dir.path(), 1, missingDevice)));
  app::CameraStillOptions noGStreamer;
  noGStreamer.source = "videotestsrc";
  noGStreamer.program = dir / "no-gst-launch";
  EXPECT_FALSE(fw::runSync(app::takeCameraStill(dir.path(), 2, noGStreamer)));
  EXPECT_TRUE(fs::is_empty(dir.path())) << "nothing is left behind";
}
