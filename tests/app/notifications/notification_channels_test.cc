/*
 * Checks the app's side of the notification channels: sounds and chat heads, the tapped alert,
 * push registration and the reading of call messages. A call goes from the app object through the
 * messenger to FakePlatform, if one is installed, and its answer is read back leniently. Without a
 * platform side the call takes a fallback and mostly leaves one line in the log, which LogCapture
 * collects. Token removal is seen on the loopback server instead, since it goes out as an HTTP
 * request.
 */
#include <async/run_sync.h>
#include <engine/messenger.h>
#include <gtest/gtest.h>
#include <log/debug_log.h>
#include <support/fake_secret_store.h>
#include <support/loopback_server.h>

#include "base/api/kavri_api.h"
#include "features/notifications/alert_tap.h"
#include "data/notifications/call_push.h"
#include "navigation/bubble/chat_alerts.h"
#include "navigation/bubble/notification_channels.h"
#include "features/notifications/push_notifications.h"
#include "features/notifications/push_provider.h"

using testsupport::LoopbackReply;
using testsupport::LoopbackServer;

namespace {

// Captures the log while it lives.
class LogCapture {
 public:
  LogCapture() {
    fw::setLogSink([this](const std::string& line) { lines.push_back(line); });
  }
  // Clears the sink because it holds a pointer to this object. It does not put back an earlier
  // sink, so two captures must not overlap.
  ~LogCapture() { fw::setLogSink(nullptr); }
  std::size_t countStartingWith(const std::string& prefix) const {
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); }));
  }
  std::vector<std::string> lines;
};

// A stand-in for a platform side of the notification channel: answers from a table and
// records every call.
struct FakePlatform {
  // The handler keeps this object's address, so the object must stay in place for as long as calls
  // are made on the channel.
  explicit FakePlatform(engine::Messenger& messenger, const char* channel) {
    messenger.setMethodHandler(channel, [this](const std::string& method, const nlohmann::json& args,
                                               engine::MethodReply reply) {
      calls.emplace_back(method, args);
      const auto it = answers.find(method);
      // A method missing from the table fails with an error. A method listed with nullptr succeeds
      // with a null answer, and the tests rely on this difference.
      if (it == answers.end()) return reply.error("failed", "no answer for " + method);
      reply.success(it->second);
    });
  }
  std::map<std::string, nlohmann::json> answers;
  std::vector<std::pair<std::string, nlohmann::json>> calls;
};

class NotificationChannelsTest : public ::testing::Test {
 public:
  // Declared first, so it collects log lines from the moment the other members are built until
  // after they are gone.
  LogCapture log;
  engine::Messenger messenger;
  testsupport::FakeSecretStore store{messenger};
  LoopbackServer server;
  app::KavriApi api{app::SessionStorage(fw::SecretStorageClient(messenger)), app::KavriApi::defaultOptions(server.baseUrl())};
};

// A missing platform side never throws here. Reads give an empty list, nullopt or a default
// status, the yes-or-no calls give false, and the rest simply return.
TEST_F(NotificationChannelsTest, WithoutAPlatformSideEveryCallTakesItsFallback) {
  app::PushNotifications push(api, messenger);
  app::ChatAlerts chat(messenger);
  EXPECT_TRUE(fw::runSync(push.channelSounds()).empty());
  EXPECT_EQ(fw::runSync(push.ringWhenSilent()), std::nullopt);
  fw::runSync(push.previewSound("calls", "bell"));
  fw::runSync(push.setRingWhenSilent(true));
  EXPECT_EQ(fw::runSync(chat.chatAlertStatus()), app::ChatAlertStatus{});
  EXPECT_FALSE(fw::runSync(chat.openChatBubbleSettings()));
  EXPECT_FALSE(fw::runSync(chat.openFloatingHeadSettings()));
  EXPECT_FALSE(fw::runSync(chat.showChatBubblePreview("c1", std::nullopt)));
  EXPECT_FALSE(fw::runSync(chat.setFloatingHeads(true)));
  fw::runSync(chat.setChatHeads(true));
  fw::runSync(chat.setChatThreadFocus("c1"));
  fw::runSync(chat.dismissChatHead("c1"));
  for (const char* prefix : {"push: listChannelSounds failed: ", "push: getRingWhenSilent failed: ",
                             "push: previewSound failed: ", "push: setRingWhenSilent failed: ", "chat alert status: ",
                             "chat bubble settings: ", "floating head settings: ", "chat bubble preview: ",
                             "floating heads: ", "chat heads: ", "chat thread focus: ", "chat head dismiss: "})
    EXPECT_EQ(log.countStartingWith(prefix), 1u) << prefix;
  // Twelve calls were made and twelve prefixes were each found once, so this total shows that
  // nothing else was logged.
  EXPECT_EQ(log.lines.size(), 12u);
}

TEST_F(NotificationChannelsTest, AnswersOfAPlatformSideAreRead) {
  FakePlatform platform(messenger, app::channels::kNotifications);
  // The third element has a number as key, which is read as the text "7", and its null label and
  // missing sound become empty texts. The element with an empty key and the one that is no object
  // are dropped, which leaves two sounds.
  platform.answers["listChannelSounds"] = nlohmann::json::parse(
      R"([{"key":"calls","label":"Calls","sound":"bell"},{"key":"","label":"x"},{"key":7,"label":null},"junk"])");
  platform.answers["getRingWhenSilent"] = true;
  platform.answers["setChannelSound"] = nullptr;
  platform.answers["previewSound"] = nullptr;
  // Only a real JSON true counts as true. The text "true" and the number 1 both read as false, as
  // do the members that are missing.
  platform.answers["bubbleStatus"] =
      nlohmann::json::parse(R"({"peek":true,"hasBubbles":"true","allowed":1,"wanted":true,"floatWanted":true})");
  platform.answers["setFloatHeads"] = true;
  platform.answers["previewChatBubble"] = nullptr;
  platform.answers["dismissChatHeads"] = nullptr;
  app::PushNotifications push(api, messenger);
  app::ChatAlerts chat(messenger);

  EXPECT_EQ(fw::runSync(push.channelSounds()),
            (std::vector<app::ChannelSound>{{"calls", "Calls", "bell"}, {"7", "", ""}}));
  EXPECT_EQ(fw::runSync(push.ringWhenSilent()), true);
  // A preview makes two calls in this order: setChannelSound stores the sound for the channel,
  // then previewSound plays by key alone.
  fw::runSync(push.previewSound("calls", "chime"));
  const auto status = fw::runSync(chat.chatAlertStatus());
  EXPECT_TRUE(status.peek && status.headsWanted && status.floatWanted);
  EXPECT_FALSE(status.hasBubbles || status.allowed || status.floatSupported || status.floatAllowed);
  // An argument of nullopt keeps the old value, so the heads are switched off while floatWanted
  // stays true.
  EXPECT_EQ(status.copyWith(false, std::nullopt).headsWanted, false);
  EXPECT_EQ(status.copyWith(false, std::nullopt).floatWanted, true);
  EXPECT_TRUE(fw::runSync(chat.setFloatingHeads(false)));
  EXPECT_FALSE(fw::runSync(chat.showChatBubblePreview("c1", std::nullopt)));  // an absent answer is false
  // An empty conversation id sends nothing. The only dismissChatHeads call recorded below is the
  // one for "c2".
  fw::runSync(chat.dismissChatHead(""));
  fw::runSync(chat.dismissChatHead("c2"));

  std::vector<std::string> methods;
  for (const auto& [method, args] : platform.calls) methods.push_back(method);
  EXPECT_EQ(methods, (std::vector<std::string>{"listChannelSounds", "getRingWhenSilent", "setChannelSound", "previewSound",
                                               "bubbleStatus", "setFloatHeads", "previewChatBubble", "dismissChatHeads"}));
  // The indexes follow the method list above, so a call added earlier in this test shifts them.
  EXPECT_EQ(platform.calls[2].second, nlohmann::json::parse(R"({"key":"calls","sound":"chime"})"));
  EXPECT_EQ(platform.calls[3].second, nlohmann::json::parse(R"({"key":"calls"})"));
  EXPECT_EQ(platform.calls[5].second, nlohmann::json::parse(R"({"wanted":false})"));
  // An absent sender is sent as an explicit null and not left out.
  EXPECT_EQ(platform.calls[6].second, nlohmann::json::parse(R"({"conversationId":"c1","senderId":null})"));
  EXPECT_EQ(platform.calls[7].second, nlohmann::json::parse(R"({"conversationId":"c2"})"));
  // Null answers are valid replies here, so none of them is logged as a failure.
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(NotificationChannelsTest, AlertTapIsTakenAsTextData) {
  app::AlertTap tap(messenger);
  EXPECT_EQ(fw::runSync(tap.takePending()), std::nullopt);  // no platform side

  FakePlatform platform(messenger, app::channels::kAlertTap);
  // Values that are not text are turned into text, so 42 becomes "42" and true becomes "true".
  platform.answers["takePending"] = nlohmann::json::parse(R"({"type":"gps.alert","alertId":42,"urgent":true})");
  EXPECT_EQ(fw::runSync(tap.takePending()),
            (app::NotificationData{{"type", "gps.alert"}, {"alertId", "42"}, {"urgent", "true"}}));
  platform.answers["takePending"] = "not a map";
  EXPECT_EQ(fw::runSync(tap.takePending()), std::nullopt);
  // With the answer gone, the platform side replies with an error. Unlike a missing platform side,
  // that error is passed on to the caller.
  platform.answers.erase("takePending");
  EXPECT_THROW(fw::runSync(tap.takePending()), engine::ChannelError);

  tap.stopListening();
  EXPECT_FALSE(messenger.hasMethodHandler(app::channels::kAlertTap));
}

// Without a token source the registration fails with one log line and no exception. With no token
// held, unregister has nothing to delete and sends no request.
TEST_F(NotificationChannelsTest, DesktopRegistrationHoldsNoToken) {
  app::PushNotifications push(api, messenger);
  fw::runSync(push.registerDevice());
  EXPECT_FALSE(push.token());
  EXPECT_EQ(log.countStartingWith("push: register failed: "), 1u);
  fw::runSync(push.unregister());
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(NotificationChannelsTest, UnregisterForgetsTheTokenAndDeletesIt) {
  server.on("DELETE", "/api/v1/push/tokens", LoopbackReply::json(204, ""));
  // The third argument supplies the token. Its space and slash must be encoded in the query, and
  // reading it back whole shows that they were.
  app::PushNotifications push(api, messenger, []() -> fw::Task<std::string> { co_return "tok en/1"; });
  fw::runSync(push.registerDevice());
  EXPECT_EQ(push.token(), "tok en/1");
  fw::runSync(push.unregister());
  EXPECT_FALSE(push.token());
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].queryValue("token"), "tok en/1");
  // The token was forgotten by the first unregister, so a second one sends nothing.
  fw::runSync(push.unregister());
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(NotificationChannelsTest, SignInRegistersAndSignOutUnregisters) {
  server.on("DELETE", "/api/v1/push/tokens", LoopbackReply::json(204, ""));
  // Counts how often a token is asked for, which tells a new registration from a status change
  // that does nothing.
  int asked = 0;
  auto push = std::make_shared<app::PushNotifications>(api, messenger, [&asked]() -> fw::Task<std::string> {
    ++asked;
    co_return "t1";
  });
  using S = app::AuthStatus;
  fw::runSync(app::followAuthForPush(push, std::nullopt, S::unauthenticated));
  EXPECT_EQ(asked, 0);
  fw::runSync(app::followAuthForPush(push, std::nullopt, S::authenticated));
  EXPECT_EQ(push->token(), "t1");
  // Going from authenticated to authenticated must not register again, so the count stays at 1.
  fw::runSync(app::followAuthForPush(push, S::authenticated, S::authenticated));
  EXPECT_EQ(asked, 1);
  fw::runSync(app::followAuthForPush(push, S::authenticated, S::unauthenticated));
  EXPECT_FALSE(push->token());
  EXPECT_EQ(server.countOf("DELETE", "/api/v1/push/tokens"), 1u);
  fw::runSync(app::followAuthForPush(push, S::unknown, S::authenticated));
  EXPECT_EQ(asked, 2);
  // A token is held at this point, yet nothing is deleted. Only a change from authenticated to
  // unauthenticated unregisters, so the request count stays at 1.
  fw::runSync(app::followAuthForPush(push, S::unknown, S::unauthenticated));
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(NotificationChannelsTest, PushStreamsEndWithoutEventsOnTheDesktop) {
  app::PushNotifications push(api, messenger);
  int events = 0;
  bool callsDone = false, cancelsDone = false;
  auto calls = push.callPushStream([&](const app::CallPush&) { ++events; }, [&] { callsDone = true; });
  auto cancels = push.callCancelledPushStream([&](const std::string&) { ++events; }, [&] { cancelsDone = true; });
  // The end of each stream may be reported after the call that opened it has returned, so the test
  // waits for both before it counts events.
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return callsDone && cancelsDone; }));
  EXPECT_EQ(events, 0);
  EXPECT_EQ(log.countStartingWith("push: call stream unavailable: "), 1u);
  EXPECT_EQ(log.countStartingWith("push: call-cancelled stream unavailable: "), 1u);
}

TEST(CallPushTest, MessagesAreReadFromTheirData) {
  // A flag is raised by "1", so invite stays false with "true". The consent flag compares with the
  // word "pending" instead. A missing kind reads as "staff" and a missing caller id as an empty
  // text.
  const auto push = app::CallPush::fromData({{"type", "call.incoming"}, {"callId", "c1"}, {"record", "1"},
                                             {"recordingConsent", "pending"}, {"invite", "true"}, {"transfer", "1"},
                                             {"callerName", "Ana"}});
  ASSERT_TRUE(push);
  EXPECT_EQ(push->callId, "c1");
  EXPECT_TRUE(push->record && push->recordingConsentPending && push->transfer);
  EXPECT_FALSE(push->invite);
  EXPECT_EQ(push->kind, "staff");
  EXPECT_EQ(push->callerName, "Ana");
  EXPECT_EQ(push->callerId, "");
  // An incoming call needs both the right type and a non-empty call id. The two readers share no
  // message: a cancelled call gives no CallPush, and an incoming one gives no cancelled id.
  EXPECT_FALSE(app::CallPush::fromData({{"type", "call.incoming"}, {"callId", ""}}));
  EXPECT_FALSE(app::CallPush::fromData({{"type", "call.cancelled"}, {"callId", "c1"}}));
  EXPECT_EQ(app::cancelledCallIdFrom({{"type", "call.cancelled"}, {"callId", "c1"}}), "c1");
  EXPECT_EQ(app::cancelledCallIdFrom({{"type", "call.incoming"}, {"callId", "c1"}}), std::nullopt);
}

}  // namespace
