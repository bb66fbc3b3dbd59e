// The chat's repository against a loopback server (each request's path, query, body,
// multipart part and header, and answers of the wrong shape), and its shared state: the
// live feed over a chat-event stream that the test feeds, the unread total of the chat
// tab, the list's copy kept in a real store for a start without the server, and the
// directory's permission gate.
#include <async/run_sync.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <state/state.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/data/local_store_fixture.h"
#include "app/support/auth_harness.h"
#include "base/api/api_failure.h"
#include "base/platform/app_lifecycle.h"
#include "data/chat/chat_live_feed.h"
#include "data/chat/chat_providers.h"
#include "data/chat/dio_conversation_repository.h"
#include "data/orgs/org_providers.h"
#include "data/sync/store_providers.h"
#include "data/sync/sync_providers.h"

using fw::Json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

namespace chat_testing {

// Tests the chat's data layer at three levels: the repository against a loopback server, the live
// feed alone on a stream that the test fills, and the providers in a container with a set
// organisation and permissions. Repository calls are run to their end with runSync, after which
// the newest recorded request is compared. Feed and providers do their work in later turns of the
// GLib loop, so those tests wait for a value or call the helper below, which runs whatever is
// ready and returns without blocking.
inline void drainLoop() {
  while (g_main_context_iteration(nullptr, false)) {
  }
}

class RepositoryTest : public ::testing::Test {
 protected:
  RepositoryTest() {
    // Tokens are stored before the container hands out the API client that the repository sends
    // its requests through.
    h.storeTokens();
    repository = std::make_shared<app::DioConversationRepository>(h.container().read(app::apiProvider));
  }
  // Needs at least one recorded request, so call it after a repository call has finished.
  const RecordedRequest& last() { return h.server.requests().back(); }

  apptest::AuthHarness h;
  std::shared_ptr<app::DioConversationRepository> repository;
};

}  // namespace chat_testing

using chat_testing::drainLoop;
using chat_testing::RepositoryTest;

TEST_F(RepositoryTest, ReadsSendTheirQueries) {
  h.server.on("GET", "/api/v1/communication/directory",
              LoopbackReply::json(200, R"({"members": [{"userId": "u1", "displayName": "Lina"}, 3]})"));
  // The second entry, the number 3, is no object and is skipped, which leaves one person. The
  // space in the id goes out as a plus sign.
  const auto people = fw::runSync(repository->directory("o 1"));
  ASSERT_EQ(people.size(), 1u);
  EXPECT_EQ(last().rawQuery, "orgId=o+1&limit=500");

  h.server.on("GET", "/api/v1/conversations",
              LoopbackReply::json(200, R"({"conversations": [{"id": "b"}, {"id": "a"}]})"));
  const auto list = fw::runSync(repository->list("o1"));
  ASSERT_EQ(list.size(), 2u);
  // The repository does not sort: b stays before a, as the server sent them.
  EXPECT_EQ(list[0].id, "b") << "in the answer's order";
  EXPECT_EQ(last().rawQuery, "orgId=o1");

  // The slash in the id "c/1" is sent as %2F, so the id remains one path segment and the route
  // still matches.
  h.server.on("GET", "/api/v1/conversations/c%2F1/messages",
              LoopbackReply::json(200, R"({"messages": [{"id": "m1"}], "nextCursor": "k2"})"));
  auto page = fw::runSync(repository->messages("c/1", std::nullopt));
  EXPECT_EQ(last().rawQuery, "take=30") << "no cursor key without a cursor";
  EXPECT_EQ(page.nextCursor, "k2");
  fw::runSync(repository->messages("c/1", std::string("k2")));
  EXPECT_EQ(last().rawQuery, "take=30&cursor=k2");

  // An object where the list of messages belongs is read as an empty page, not as an error.
  h.server.on("GET", "/api/v1/conversations/c2/messages", LoopbackReply::json(200, R"({"messages": {}})"));
  page = fw::runSync(repository->messages("c2", std::nullopt));
  EXPECT_TRUE(page.messages.empty());
  EXPECT_FALSE(page.nextCursor) << "no nextCursor: no older page";
  // Encoding leaves dots as they are, so this id would stand in the path as a step upwards; it is
  // refused with an exception instead.
  EXPECT_THROW(fw::runSync(repository->messages("..", std::nullopt)), std::invalid_argument);
}

TEST_F(RepositoryTest, WritesSendTheirBodies) {
  h.server.on("POST", "/api/v1/conversations", LoopbackReply::json(201, R"({"conversation": {"id": "c9"}})"));
  // The new id is taken from inside the answer's "conversation" object.
  EXPECT_EQ(fw::runSync(repository->createDirect("o1", "u2")), "c9");
  // Compared as exact text, so the order of the keys counts as well as their values.
  EXPECT_EQ(last().body, R"({"orgId":"o1","type":"direct","memberId":"u2"})");
  EXPECT_EQ(fw::runSync(repository->createGroup("o1", "Team", {"u2", "u1"})), "c9");
  // The members keep the order in which the caller gave them.
  EXPECT_EQ(last().body, R"({"orgId":"o1","type":"group","name":"Team","memberIds":["u2","u1"]})");

  // The server accepts the send but returns no message. The repository must then give an empty
  // record and not fail, since the text has been delivered.
  h.server.on("POST", "/api/v1/conversations/c1/messages", LoopbackReply::json(201, R"({"ok": true})"));
  const auto sent = fw::runSync(repository->sendText("c1", "hello", "key-1"));
  EXPECT_EQ(sent.id, "") << "a send without a message";
  EXPECT_EQ(last().body, R"({"body":"hello","idempotencyKey":"key-1"})");
  EXPECT_FALSE(last().header("Idempotency-Key")) << "the online text send carries its key in the body only";

  h.server.on("POST", "/api/v1/messages/m1/read", LoopbackReply::json(200, "{}"));
  fw::runSync(repository->markRead("m1"));
  // The message is named by the path alone, so the request carries no body.
  EXPECT_TRUE(last().body.empty());
  h.server.on("DELETE", "/api/v1/messages/m1", LoopbackReply::json(200, "{}"));
  fw::runSync(repository->deleteMessage("m1"));
  EXPECT_EQ(last().method, "DELETE");
}

TEST_F(RepositoryTest, AttachmentsTravelAsOnePart) {
  store_testing::TempDir dir;
  const std::string path = dir / "take 1.m4a";
  // The temporary stream is closed at the end of this statement, so the file is complete on disk
  // before it is uploaded.
  std::ofstream(path) << "AUDIO";
  h.server.on("POST", "/api/v1/conversations/c1/attachments",
              LoopbackReply::json(201, R"({"message": {"id": "m5", "attachments": [{"kind": "audio"}]}})"));
  const auto sent = fw::runSync(repository->sendAttachment("c1", path, "audio/mp4", "key-2", 3000));
  EXPECT_EQ(sent.id, "m5");
  // The body is taken up by the multipart file, so duration and key travel in the query; the key
  // is repeated as a header.
  EXPECT_EQ(last().rawQuery, "durationMs=3000&idempotencyKey=key-2");
  EXPECT_EQ(last().header("Idempotency-Key"), "key-2");
  // The file's own name is sent, without its directory and with its space kept.
  EXPECT_NE(last().body.find(R"(name="file"; filename="take 1.m4a")"), std::string::npos) << last().body;
  EXPECT_NE(last().body.find("audio/mp4"), std::string::npos);
  EXPECT_NE(last().body.find("AUDIO"), std::string::npos);

  fw::runSync(repository->sendAttachment("c1", path, "audio/mp4", "key-3", std::nullopt));
  // Without a duration its key is left out of the query, not sent empty or as 0.
  EXPECT_EQ(last().rawQuery, "idempotencyKey=key-3");

  // Taken before the call, so that a request sent in spite of the missing file would show as a
  // higher count.
  const std::size_t before = h.server.requests().size();
  try {
    fw::runSync(repository->sendAttachment("c1", dir / "missing.m4a", "audio/mp4", "k", std::nullopt));
    // FAIL records the failure and returns from the test, so the count below is compared only
    // after an exception of the expected kind.
    FAIL() << "a missing file must fail";
  } catch (const app::ApiFailure&) {
    FAIL() << "a missing file is no refusal of the server";
  } catch (const std::exception&) {
  }
  EXPECT_EQ(h.server.requests().size(), before) << "nothing is sent";
}

TEST_F(RepositoryTest, BytesAndRefusals) {
  h.server.on("GET", "/api/v1/messages/m1/attachment", [](const RecordedRequest&) {
    // The length 6 is given because the content holds a zero byte; without it the string would end
    // after four characters. The comparison below needs it for the same reason.
    LoopbackReply reply = LoopbackReply::json(200, std::string("\x89PNG\0\x01", 6));
    reply.contentType = "image/png";
    return reply;
  });
  EXPECT_EQ(fw::runSync(repository->attachmentBytes("m1")), std::string("\x89PNG\0\x01", 6));
  h.server.on("GET", "/api/v1/messages/m2/attachment", LoopbackReply::json(200, ""));
  EXPECT_TRUE(fw::runSync(repository->attachmentBytes("m2")).empty());
  h.server.on("GET", "/api/v1/conversations",
              LoopbackReply::json(403, R"({"message": "Not a member", "error": "forbidden"})"));
  try {
    fw::runSync(repository->list("o1"));
    FAIL();
  } catch (const app::ApiFailure& failure) {
    // The status and the readable "message" come out of the refusal; the "error" word is not used
    // as its text.
    EXPECT_EQ(failure.statusCode(), 403);
    EXPECT_EQ(failure.message(), "Not a member");
  }
}

TEST(ChatLiveFeed, OneReloadATurnOnlyForItsOrganisationAndNoneWhileHidden) {
  app::BroadcastController<app::CommsFrame> events;
  auto lifecycle = std::make_shared<app::AppLifecycle>();
  int reloads = 0;
  // The feed gets its organisation, the lifecycle that tells whether the application is hidden,
  // and the reload to call, which here just counts.
  app::ChatLiveFeed feed("o1", lifecycle, [&] { ++reloads; });
  feed.follow(events);
  const app::CommsFrame mine{"o1", Json{{"conversationId", "c1"}}};
  // Three events in one turn ask for one reload, which runs when the loop next turns: the count
  // goes from 0 to 1, not to 3.
  for (int i = 0; i < 3; ++i) events.add(mine);
  EXPECT_EQ(reloads, 0) << "not before the turn ends";
  drainLoop();
  EXPECT_EQ(reloads, 1);
  events.add(app::CommsFrame{"o2", Json::object()});
  drainLoop();
  EXPECT_EQ(reloads, 1) << "another organisation's event";

  lifecycle->report(app::LifecycleEvent::hidden);
  events.add(mine);
  events.add(mine);
  drainLoop();
  EXPECT_EQ(reloads, 1) << "hidden: only marked stale";
  EXPECT_TRUE(feed.stale());
  // No loop turn is needed here: the reload runs inside the report itself, once for the two events
  // missed while hidden.
  lifecycle->report(app::LifecycleEvent::resumed);
  EXPECT_EQ(reloads, 2) << "one reload for everything missed";
  // The first resume has cleared the stale mark, so a second one finds nothing to catch up on.
  lifecycle->report(app::LifecycleEvent::resumed);
  EXPECT_EQ(reloads, 2);

  // The reload for this event is already waiting for the next turn when the feed is disposed, and
  // it must not run afterwards.
  events.add(mine);
  feed.dispose();
  drainLoop();
  EXPECT_EQ(reloads, 2) << "a disposed feed reloads nothing";
}

namespace chat_testing {

class ChatStateTest : public ::testing::Test {
 protected:
  ChatStateTest() {
    h.storeTokens();
    h.extraOverrides.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>("o1")));
    // Looks the key up in `granted` each time the provider is computed. The set is a plain member
    // that no provider watches, so a test that changes it later has to invalidate the provider.
    h.extraOverrides.push_back(app::hasOrgPermissionProvider.overrideWith(
        [this](fw::Ref&, const std::string& key) { return granted.count(key) > 0; }));
  }
  std::size_t countOf(const char* path) { return h.server.countOf("GET", path); }

  std::set<std::string> granted{"communications.messages.use"};
  apptest::AuthHarness h;
};

}  // namespace chat_testing

using chat_testing::ChatStateTest;

TEST_F(ChatStateTest, TheUnreadTotalKeepsItsValueWhileTheListReloads) {
  // Shared with the handler, because the server belongs to the fixture and outlives the locals of
  // the test body.
  auto answers = std::make_shared<int>(0);
  h.server.on("GET", "/api/v1/conversations", [answers](const RecordedRequest&) {
    ++*answers;
    // The first answer gives a total of 2 + 5 = 7. The second would give 1 but is held back, which
    // opens a span in which the list is reloading.
    if (*answers == 1)
      return LoopbackReply::json(200, R"({"conversations": [{"id": "a", "unreadCount": 2},
                                                                             {"id": "b", "unreadCount": 5}]})");
    return LoopbackReply::heldUntilReleased(
        LoopbackReply::json(200, R"({"conversations": [{"id": "a", "unreadCount": 1}]})"));
  });
  auto& c = h.container();
  auto watch = c.listen(
      app::chatUnreadCountProvider, [](auto, auto) {}, true);
  EXPECT_EQ(c.read(app::chatUnreadCountProvider), 0) << "0 before a list";
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return c.read(app::chatUnreadCountProvider) == 7; }));
  app::reloadConversations(c, "o1");
  // The second request has reached the server and its answer is held. The loop is drained so that
  // the loading state can get as far as the total; a 7 read earlier might just be a value not yet
  // computed again.
  ASSERT_TRUE(h.server.waitForRequests(2));
  drainLoop();
  EXPECT_EQ(c.read(app::chatUnreadCountProvider), 7) << "the last loaded list while the new one is on its way";
  h.server.releaseHeld();
  EXPECT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return c.read(app::chatUnreadCountProvider) == 1; }));
}

TEST_F(ChatStateTest, TheListKeepsItsLastCopyForAStartWithoutTheServer) {
  store_testing::TempDir dir;
  // The test owns the store and lends it to each container, so the copy outlasts dropContainer. It
  // is closed at the end, after the last container is gone.
  std::shared_ptr<app::AppDatabase> db(store_testing::openStore(dir.path()));
  h.extraOverrides.push_back(app::appDatabaseProvider.overrideWithValue(db));
  // Kept behind a pointer so that one handler can give a list, a dropped connection and a refusal
  // in turn. The list fills many optional fields, so that one lost in the stored copy would show
  // in the comparison.
  auto answer = std::make_shared<LoopbackReply>(LoopbackReply::json(200, R"({"conversations": [
      {"id": "a", "type": "group", "name": "Plant", "updatedAt": "2027-01-01T09:00:00Z", "unreadCount": 2,
       "members": [{"userId": "me", "email": "me@x.dz", "lastReadAt": "2027-01-01T08:00:00Z"}, {"userId": "u1"}],
       "lastMessageAt": "2027-01-01T10:00:00Z",
       "lastMessage": {"senderId": "u1", "senderName": "Lina", "type": "voice", "deleted": true}},
      {"id": "b", "updatedAt": "2027-01-01T11:00:00Z", "members": [{"userId": "u2", "email": "u2@x.dz"}],
       "lastMessage": {"preview": "On my way"}}]})"));
  h.server.on("GET", "/api/v1/conversations", [answer](const RecordedRequest&) { return *answer; });
  const auto list = app::conversationsProvider(std::string("o1"));
  // Loads the list in the current container and returns its state once loading has ended, with a
  // value or with an error.
  auto settled = [&] {
    auto watch = h.container().listen(
        list, [](auto, auto) {}, true);
    testsupport::LoopbackServer::waitUntil([&] { return !h.container().read(list).isLoading(); });
    return h.container().read(list);
  };
  const auto online = settled();
  ASSERT_TRUE(online.hasValue());
  ASSERT_EQ(online.requireValue().size(), 2u);

  *answer = LoopbackReply::dropped();
  // The next call of container() builds a new one, as a fresh start would; the store is what
  // carries the list across.
  h.dropContainer();
  const auto offline = settled();
  EXPECT_FALSE(offline.hasError()) << "a start without the server shows the list as it was";
  EXPECT_EQ(offline.valueOrNull(), online.valueOrNull());

  *answer = LoopbackReply::json(500, R"({"message": "Broken"})");
  // The copy stands in for a server that cannot be reached. A 500 is an answer, so its error must
  // be shown although the copy is still there.
  h.dropContainer();
  EXPECT_TRUE(settled().hasError()) << "an answer that refuses is not hidden by the copy";
  h.dropContainer();
  fw::runSync(db->close());
}

TEST_F(ChatStateTest, TheDirectoryNeedsAChatPermission) {
  h.server.on("GET", "/api/v1/communication/directory",
              LoopbackReply::json(200, R"({"members": [{"userId": "u1", "displayName": "Lina", "avatarUrl": "/l.png"},
                                                      {"userId": "u2"}]})"));
  // Replaces the fixture's permission, so the directory loads on this one alone.
  granted = {"communications.ptt.channels.manage"};
  auto& c = h.container();
  auto watch = c.listen(
      app::directoryNamesProvider, [](auto, auto) {}, true);
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return c.read(app::directoryNamesProvider).size() == 2; }));
  // Both people have an entry among the names, even u2 who has no display name, but a person
  // without a picture gets none among the avatars.
  EXPECT_EQ(c.read(app::directoryAvatarsProvider).size(), 1u);

  granted.clear();
  // Both are dropped by hand: the permission, because nothing watches the set, and the directory,
  // because its loaded people would otherwise stay.
  c.invalidate(app::hasOrgPermissionProvider);
  c.invalidate(app::conversationDirectoryProvider(std::string("o1")));
  drainLoop();
  const std::size_t asked = countOf("/api/v1/communication/directory");
  EXPECT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return c.read(app::directoryNamesProvider).empty(); }));
  EXPECT_EQ(countOf("/api/v1/communication/directory"), asked) << "no request without either permission";
}
